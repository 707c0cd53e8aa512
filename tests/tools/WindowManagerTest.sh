#!/usr/bin/env bash
# The scripts' window-manager check on a real virtual display: only a live window manager
# counts, not the property one that died left on the root, and a missing xprop is said.
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
xvfb=
wm=
cleanup() {
	[ -z "$wm" ] || kill "$wm" 2>/dev/null
	[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
	wait 2>/dev/null
	rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; it keeps the root's properties when its last client goes, as a
# desktop does while anything else is connected.
exec 8>"$work/display"
Xvfb -displayfd 8 -screen 0 320x240x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
exec 8>&-
for _ in $(seq 1 100); do
	[ -s "$work/display" ] && break
	sleep 0.1
done
[ -s "$work/display" ] || { echo "could not start Xvfb" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

# A window manager as the desktop conventions have it: a check window named on the root,
# naming itself (or, as "stale", a window that does not). It stays until killed; the
# server then destroys its windows and the root keeps the property.
cat > "$work/wm.py" <<'PY'
import ctypes, sys, time
c = ctypes
x = c.CDLL("libX11.so.6")
x.XOpenDisplay.restype = c.c_void_p
x.XOpenDisplay.argtypes = [c.c_char_p]
x.XDefaultRootWindow.restype = c.c_ulong
x.XDefaultRootWindow.argtypes = [c.c_void_p]
x.XCreateSimpleWindow.restype = c.c_ulong
x.XCreateSimpleWindow.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_int, c.c_uint, c.c_uint, c.c_uint, c.c_ulong, c.c_ulong]
x.XInternAtom.restype = c.c_ulong
x.XInternAtom.argtypes = [c.c_void_p, c.c_char_p, c.c_int]
x.XChangeProperty.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_ulong, c.c_int, c.c_int, c.c_void_p, c.c_int]
x.XSync.argtypes = [c.c_void_p, c.c_int]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
window = x.XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0)
check = x.XInternAtom(d, b"_NET_SUPPORTING_WM_CHECK", 0)
value = c.c_ulong(window)
XA_WINDOW = 33
if sys.argv[1] != "stale":
    x.XChangeProperty(d, window, check, XA_WINDOW, 32, 0, c.byref(value), 1)
x.XChangeProperty(d, root, check, XA_WINDOW, 32, 0, c.byref(value), 1)
x.XSync(d, 0)
print("ready", flush=True)
while True:
    time.sleep(60)
PY

start_wm() {
	: > "$work/wm.out"
	python3 "$work/wm.py" "$1" > "$work/wm.out" &
	wm=$!
	for _ in $(seq 1 100); do
		grep -q ready "$work/wm.out" && return 0
		sleep 0.1
	done
	echo "the stand-in window manager did not start" >&2
	exit 1
}

stop_wm() {
	kill "$wm" 2>/dev/null
	wait "$wm" 2>/dev/null
	wm=
}

# The check as the scripts run it: "yes", "no", or what it said when it stopped.
has_wm() {
	(
		export BRX_ARCH=x86_64 BRX_BUILD_DIR=$work/build
		. "$source_dir/tools/lib/common.sh"
		if brx_display_has_window_manager; then echo yes; else echo no; fi
	) 2>&1
}

passed=0
failed=0
expect() {
	local name=$1 expected=$2 got
	got=$(has_wm)
	if [ "$got" = "$expected" ]; then
		passed=$((passed + 1))
	else
		failed=$((failed + 1))
		echo "FAILED $name: got '$got', expected '$expected'" >&2
	fi
}

expect bare_display no
start_wm live
expect live_window_manager yes
stop_wm
expect window_manager_died no
start_wm stale
expect root_names_a_window_that_does_not_name_itself no
stop_wm

# Without xprop the check cannot tell, and says so instead of taking "no window manager".
mkdir -p "$work/bin"
for tool in dirname awk grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
got=$(PATH=$work/bin has_wm)
case $got in
	*xprop*missing*) passed=$((passed + 1)) ;;
	*)
		failed=$((failed + 1))
		echo "FAILED missing_xprop: got '$got', expected a word that xprop is missing" >&2 ;;
esac

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
