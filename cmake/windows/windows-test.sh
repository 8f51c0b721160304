#!/usr/bin/env bash
# Builds the Windows preset and runs the module under Wine as Windows clients meet it: a
# fresh prefix, regsvr32 and the type library's registration, the suites, a C++ host and a
# script client, then unregistration, after which every creation must fail.
#   windows-test.sh [PRESET]     (windows, or ci-windows with warnings as errors)
# Any failing step fails the run; every Wine process is bounded by STEP_SECONDS.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
preset=${1:-windows}
build="$root/build/windows"
step_seconds=${STEP_SECONDS:-600}
cd "$root"

fail() { echo "windows-test: $*" >&2; exit 1; }
section() { printf '\n== %s\n' "$*"; }
bounded() { timeout --kill-after=10 "$step_seconds" "$@"; }

section "build ($preset)"
cmake --preset "$preset"
cmake --build --preset "$preset"

built() {
  local found
  found=$(find "$build" -path "$build/wine" -prune -o -name "$1" -type f -print | head -n 1)
  [ -n "$found" ] || fail "the build made no $1"
  echo "$found"
}
dll=$(built DADuvovo.dll)
typelib=$(built Orvelle.tlb)
typelib_tool=$(built duvovo-typelib.exe)
host=$(built windows_host.exe)
camera=$(built DADuvovoScriptCamera.dll)

section "exports of $(basename "$dll")"
x86_64-w64-mingw32-objdump -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p'

# A fresh prefix with no display; one wineserver for every Wine process of the run, so none
# waits for a server to shut down at its exit.
export WINEPREFIX="$build/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver -k 2>/dev/null || true  # a server an interrupted run left on this prefix
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
section "prefix"
bounded wineboot -i >/dev/null 2>&1 || fail "wineboot -i"

windows_path() { winepath -w "$1"; }

section "register"
bounded wine regsvr32 "$(windows_path "$dll")" || fail "regsvr32"
bounded wine "$typelib_tool" /register "$(windows_path "$typelib")" || fail "type library registration"
bounded wine regsvr32 "$(windows_path "$camera")" || fail "regsvr32 of the script client's camera"
for key in 'HKCR\DADuvovo.FlyRoute' 'HKCR\CLSID\{9D914B32-3DB3-48FA-B713-E74C1F9BD001}' \
           'HKCR\TypeLib\{DAB25014-15BF-4CB0-A932-861298F48342}'; do
  bounded wine reg query "$key" /s | tr -d '\r' || fail "reg query $key"
done

section "suites"
ctest --test-dir "$build" --output-on-failure --timeout "$step_seconds" -j "$(nproc)"

section "C++ host"
run="$build/host-run"
rm -rf "$run" && mkdir -p "$run"
(cd "$run" && bounded wine "$host") | tr -d '\r' || fail "the C++ host"
[ -f "$run/route-Ørsted-東京.xml" ] || fail "the route file is not on disk under its UTF-8 name"

# cscript reads an absolute Unix path as a switch, so the script is named relative to its
# folder; an uncaught script error exits 0, so the closing tally is checked too.
script_client() {
  local out
  out=$(cd "$root/tests/windows" && bounded wine cscript //nologo script_client.vbs "$@" | tr -d '\r') \
    || { echo "$out"; fail "the script client $*"; }
  echo "$out"
  echo "$out" | tail -n 1 | grep -Eq '^[1-9][0-9]* passed, 0 failed$' || fail "the script client $* did not finish"
}
section "script client"
script_client

section "unregister"
bounded wine regsvr32 /u "$(windows_path "$dll")" || fail "regsvr32 /u"
bounded wine "$typelib_tool" /unregister "$(windows_path "$typelib")" || fail "type library unregistration"
(cd "$run" && bounded wine "$host" --unregistered) | tr -d '\r' || fail "the C++ host after unregistration"
script_client unregistered
bounded wine regsvr32 /u "$(windows_path "$camera")" || fail "regsvr32 /u of the script client's camera"

echo
echo "windows-test: every step passed"
