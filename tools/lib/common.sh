# Shared by tools/test and tools/run: set-up, configure and build, and the
# display and Wine server that running the program needs.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The 32-bit loader (Debian's libc6:i386, which 32-bit Wine needs) is itself a
# 32-bit program: it starts only where the kernel runs 32-bit programs.
brx_runs_32bit_programs() {
	[ -x /lib/ld-linux.so.2 ] && /lib/ld-linux.so.2 --version >/dev/null 2>&1
}

# The 32-bit build runs what it builds under 32-bit Wine: the packer, the content
# generator, the texture drawer and the shader compiler make the run folder, and the
# tests and the game run so. Refused before anything is built where that cannot work;
# until the 32-bit loader is installed (tools/setup installs it) this cannot be told.
brx_require_32bit_programs() {
	[ "$BRX_ARCH" = i686 ] && [ -e /lib/ld-linux.so.2 ] || return 0
	brx_runs_32bit_programs && return 0
	cat >&2 <<'MSG'
error: this machine cannot run 32-bit programs (its kernel has no 32-bit support), so
the 32-bit build (BRX_ARCH=i686) can be neither made nor run here: its build runs the
tools it makes, and its tests and the game run, as 32-bit programs under Wine. Build it
on a machine whose kernel runs 32-bit programs; here, leave BRX_ARCH unset (or set it
to x86_64) to build and run the 64-bit program.
MSG
	exit 1
}

# The product is the 32-bit program. A kernel without 32-bit support (some
# virtual machines) cannot run it, so there the same code is built and run as a
# 64-bit program instead; BRX_ARCH overrides the choice.
if [ -z "${BRX_ARCH:-}" ]; then
	if brx_runs_32bit_programs; then
		BRX_ARCH=i686
	else
		BRX_ARCH=x86_64
		echo "note: this machine cannot run 32-bit programs; building and running the 64-bit program" >&2
	fi
fi
export BRX_ARCH
brx_require_32bit_programs
build=${BRX_BUILD_DIR:-$repo/build/$BRX_ARCH}
# The build's private prefix; a command meant to run in the caller's Wine takes this back.
callers_wineprefix=${WINEPREFIX:-}
export WINEPREFIX=$build/wine/prefix
export BRX_WINE_HOME=$build/wine/home

started_xvfb=
started_wineserver=
using_callers_wineprefix=

brx_setup_and_configure() {
	local prefix
	prefix=$("$repo/tools/setup" | tail -n 1)
	if [ ! -d "$prefix" ]; then
		echo "setup did not produce the library prefix ('$prefix')" >&2
		exit 1
	fi
	local generator=()
	[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
	cmake "${generator[@]}" -S "$repo" -B "$build" -DBRX_ARCH="$BRX_ARCH" -DBRX_DEPS_PREFIX="$prefix" >/dev/null
}

brx_build() {
	cmake --build "$build" --parallel "$(nproc)" "$@"
}

# A virtual display when there is none: Direct3D needs an X display under Wine.
brx_ensure_display() {
	if [ -n "${DISPLAY:-}" ]; then
		return
	fi
	local n
	for n in $(seq 90 140); do
		if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
			Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
			started_xvfb=$!
			export DISPLAY=":$n"
			local i
			for i in $(seq 1 100); do
				[ -e "/tmp/.X11-unix/X$n" ] && return
				kill -0 "$started_xvfb" 2>/dev/null || break
				sleep 0.1
			done
			kill "$started_xvfb" 2>/dev/null || true
			started_xvfb=
		fi
	done
	echo "could not start a virtual display (Xvfb)" >&2
	exit 1
}

# One Wine server for the whole run saves its start-up in every test process.
# Wine's background services are started here, away from ctest's output pipes:
# started by a test they would inherit its pipes and, kept alive by the
# persistent server, make ctest wait for ever.
# A server already running in the prefix (tests beside this run, the caller's own Wine)
# is used as it is, and left running at the end.
brx_start_wineserver() {
	"$repo/tools/wine-exec"
	local status=0
	wineserver -p </dev/null >/dev/null 2>&1 || status=$?
	case $status in
		0) started_wineserver=1 ;;
		2) ;;
		*) echo "could not start the Wine server (status $status)" >&2; exit 1 ;;
	esac
	brx_window_management
	"$repo/tools/wine-exec" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

# Runs in the caller's prefix when one is set, instead of the build's.
brx_use_callers_wineprefix() {
	if [ -n "$callers_wineprefix" ]; then
		export WINEPREFIX=$callers_wineprefix
		using_callers_wineprefix=1
	fi
}

# A display with no window manager (a bare Xvfb, ours or the caller's) makes Wine's X11
# driver wait 2 s for one each time a managed window is hidden (the splash, the main
# window at shutdown). There the private prefix's driver leaves windows unmanaged, so
# nothing waits; no window manager is started, since one would move, decorate and focus
# the windows tests look at. On a display with a window manager windows are managed as
# usual. The prefix's registry is changed only when the setting must change.
brx_window_management() {
	# The caller's own prefix keeps its settings.
	[ -z "$using_callers_wineprefix" ] || return 0
	local key='HKCU\Software\Wine\X11 Driver'
	local unmanaged=
	if awk '/^\[Software\\\\Wine\\\\X11 Driver\]/ { inside = 1; next } /^\[/ { inside = 0 } inside && /^"Managed"="N"/ { found = 1 } END { exit !found }' \
		"$WINEPREFIX/user.reg" 2>/dev/null; then
		unmanaged=1
	fi
	local managed=
	if [ -z "$started_xvfb" ] && brx_display_has_window_manager; then
		managed=1
	fi
	if [ -z "$managed" ] && [ -z "$unmanaged" ]; then
		"$repo/tools/wine-exec" reg add "$key" /v Managed /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 || true
	elif [ -n "$managed" ] && [ -n "$unmanaged" ]; then
		"$repo/tools/wine-exec" reg delete "$key" /v Managed /f </dev/null >/dev/null 2>&1 || true
	fi
}

# A window manager that follows the desktop conventions names a window of its own on the
# root, and that window names itself. One that died leaves the root's property behind,
# naming a window that is gone (or, once its id is reused, another client's window).
brx_display_has_window_manager() {
	if ! command -v xprop >/dev/null 2>&1; then
		echo "xprop (Debian package x11-utils; tools/setup installs it) is missing: cannot tell whether the display ${DISPLAY:-} has a window manager" >&2
		exit 1
	fi
	local window
	window=$(brx_wm_check_window -root) || return 1
	[ "$(brx_wm_check_window -id "$window" 2>/dev/null)" = "$window" ]
}

# The window that a window's _NET_SUPPORTING_WM_CHECK names, if it names one.
brx_wm_check_window() {
	xprop -display "${DISPLAY:-}" "$@" -f _NET_SUPPORTING_WM_CHECK 32x ' $0\n' _NET_SUPPORTING_WM_CHECK |
		awk '$1 == "_NET_SUPPORTING_WM_CHECK(WINDOW)" && $2 ~ /^0x[0-9a-f]+$/ { print $2; found = 1 } END { exit !found }'
}

# Ends only what this script started.
brx_stop_started() {
	if [ -n "$started_wineserver" ]; then
		wineserver -k 2>/dev/null || true
		wineserver -w 2>/dev/null || true
	fi
	if [ -n "$started_xvfb" ]; then
		kill "$started_xvfb" 2>/dev/null || true
		wait "$started_xvfb" 2>/dev/null || true
	fi
}
