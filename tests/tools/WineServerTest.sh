#!/usr/bin/env bash
# The scripts' Wine server handling, with the Wine commands replaced by recorders: a
# server found running is used and left running, only a server the script started is
# ended, and a command that takes the caller's prefix runs there. Windows are left
# unmanaged on any display without a window manager, where Wine waits for one at each
# hidden window, and managed where one runs.
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the scripts' library beside a recording tools/wine-exec, and a recording wineserver.
mkdir -p "$work/tree/tools/lib" "$work/bin"
cp "$source_dir/tools/lib/common.sh" "$work/tree/tools/lib/"
cat > "$work/tree/tools/wine-exec" <<'STUB'
#!/usr/bin/env bash
echo "wine-exec $WINEPREFIX $*" >> "$BRX_TEST_CALLS"
STUB
cat > "$work/bin/wineserver" <<'STUB'
#!/usr/bin/env bash
echo "wineserver $WINEPREFIX $*" >> "$BRX_TEST_CALLS"
[ "$1" = -p ] && exit "$BRX_TEST_SERVER_STATUS"
exit 0
STUB
# xprop of a display with a window manager (its check window, on the root and on itself),
# or of a bare one, as BRX_TEST_WM says.
cat > "$work/bin/xprop" <<'STUB'
#!/usr/bin/env bash
if [ -n "${BRX_TEST_WM:-}" ]; then
	echo "_NET_SUPPORTING_WM_CHECK(WINDOW) 0x200001"
else
	echo "_NET_SUPPORTING_WM_CHECK:  not found."
fi
STUB
chmod +x "$work/tree/tools/wine-exec" "$work/bin/wineserver" "$work/bin/xprop"

passed=0
failed=0
# check NAME CALLER_PREFIX SERVER_STATUS USE_CALLERS EXPECTED_PREFIX EXPECT_KILL
check() {
	local name=$1 caller=$2 status=$3 use_callers=$4 expected=$5 expect_kill=$6
	local calls=$work/$name.calls
	: > "$calls"
	(
		export PATH="$work/bin:$PATH" BRX_TEST_CALLS=$calls BRX_TEST_SERVER_STATUS=$status
		export BRX_ARCH=x86_64 BRX_BUILD_DIR=$work/build
		if [ -n "$caller" ]; then export WINEPREFIX=$caller; else unset WINEPREFIX; fi
		. "$work/tree/tools/lib/common.sh"
		[ -z "$use_callers" ] || brx_use_callers_wineprefix
		brx_start_wineserver
		brx_stop_started
	)
	local problems=
	grep -q "^wineserver $expected -p" "$calls" || problems+=" no server started in $expected;"
	if grep -v "^[a-z-]* $expected " "$calls" | grep -q .; then
		problems+=" a call outside $expected;"
	fi
	if [ -n "$expect_kill" ]; then
		grep -q "^wineserver $expected -k" "$calls" || problems+=" the server it started was left running;"
	else
		! grep -q -- " -k" "$calls" || problems+=" ended a server it did not start;"
	fi
	if [ -z "$problems" ]; then
		passed=$((passed + 1))
	else
		failed=$((failed + 1))
		echo "FAILED $name:$problems" >&2
		sed 's/^/    /' "$calls" >&2
	fi
}

own=$work/build/wine/prefix
check started_here "" 0 "" "$own" kill
check already_running "" 2 "" "$own" ""
check callers_prefix_ignored_by_default /tmp/callers 0 "" "$own" kill
check callers_prefix_taken /tmp/callers 0 1 /tmp/callers kill
check callers_server_left_running /tmp/callers 2 1 /tmp/callers ""
check no_caller_prefix_to_take "" 0 1 "$own" kill

# check_windows NAME WINDOW_MANAGER STARTED_XVFB PREFIX_UNMANAGED EXPECTED (add, delete or none)
check_windows() {
	local name=$1 wm=$2 started=$3 unmanaged=$4 expected=$5
	local calls=$work/$name.calls prefix=$work/$name/prefix
	: > "$calls"
	mkdir -p "$prefix"
	if [ -n "$unmanaged" ]; then
		printf '[Software\\\\Wine\\\\X11 Driver] 1\n"Managed"="N"\n\n' > "$prefix/user.reg"
	else
		: > "$prefix/user.reg"
	fi
	(
		export PATH="$work/bin:$PATH" BRX_TEST_CALLS=$calls BRX_TEST_WM=$wm
		export BRX_ARCH=x86_64 BRX_BUILD_DIR=$work/build DISPLAY=:99
		. "$work/tree/tools/lib/common.sh"
		export WINEPREFIX=$prefix
		started_xvfb=$started
		brx_window_management
	)
	local got=none
	grep -q "reg add .* /v Managed /t REG_SZ /d N" "$calls" && got=add
	grep -q "reg delete .* /v Managed" "$calls" && got=delete
	if [ "$got" = "$expected" ]; then
		passed=$((passed + 1))
	else
		failed=$((failed + 1))
		echo "FAILED $name: the Managed setting: $got, expected $expected" >&2
		sed 's/^/    /' "$calls" >&2
	fi
}

check_windows our_bare_display "" 4242 "" add
check_windows our_bare_display_already_set "" 4242 1 none
check_windows callers_bare_display "" "" "" add
check_windows callers_bare_display_already_set "" "" 1 none
check_windows callers_desktop 1 "" "" none
check_windows callers_desktop_after_a_bare_one 1 "" 1 delete

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
