#!/usr/bin/env bash
# The run command as a user gives it for one width (run_command_test.sh ROOT ARCH), with the
# stand-in editor: a bare --save name is reported under the extension the dialog gave it (and
# that file decodes), and a message box that comes instead of the dialog is reported with its
# caption and text at once, with exit code 1; --settings starts from that Pixelgram.ini. For
# x86 also in the real editor: --arch x86 runs the 32-bit Notepad++ with the x86 package, and
# --settings gives it its settings file.
set -u
root=$1 arch=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$("$root/scripts/run" --arch "$arch" --host stand-in --save "$work/qr" 'Hello, run' 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "a bare --save name ended with $code: $out"
grep -qxF "saved: $work/qr.bmp" <<<"$out" || fail "no 'saved: $work/qr.bmp' line in: $out"
[ "$(zbarimg -q --raw "$work/qr.bmp" 2>/dev/null)" = "Hello, run" ] || fail "qr.bmp does not decode"
[ ! -e "$work/qr" ] || fail "a file was written under the bare name as well"

# --settings: the dialog starts from that Pixelgram.ini (dot size 3, quiet zone 1: version 1
# is 23 modules, 69 pixels square).
printf '[QR Code]\r\nDotSize=3\r\nQuietZone=1\r\n' >"$work/Pixelgram.ini"
out=$("$root/scripts/run" --arch "$arch" --host stand-in --settings "$work/Pixelgram.ini" \
  --save "$work/set.bmp" 'Hello, settings' 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "--settings ended with $code: $out"
[ "$(identify -format %wx%h "$work/set.bmp" 2>/dev/null)" = 69x69 ] ||
  fail "set.bmp is not 69x69 pixels: $(identify "$work/set.bmp" 2>&1)"
[ "$(zbarimg -q --raw "$work/set.bmp" 2>/dev/null)" = "Hello, settings" ] || fail "set.bmp does not decode"
out=$("$root/scripts/run" --arch "$arch" --host stand-in --settings "$work/missing.ini" 'x' 2>&1)
[ $? -eq 2 ] || fail "a missing --settings file was not refused: $out"

# Only spaces selected: the plugin's message box instead of the dialog. Before, the command
# waited 60 s for a dialog that never came.
start=$(date +%s)
out=$("$root/scripts/run" --arch "$arch" --host stand-in --save "$work/none.bmp" '   ' 2>&1)
code=$?
took=$(($(date +%s) - start))
[ "$code" -eq 1 ] || fail "a message box instead of the dialog ended with $code: $out"
grep -qF '"Pixelgram": Please, select text before using' <<<"$out" ||
  fail "the box's caption and text are not in: $out"
[ "$took" -lt 40 ] || fail "the message box was reported after $took s"
[ ! -e "$work/none.bmp" ] || fail "a file was written without a dialog"
echo "message box reported in $took s (the whole run command, build check included)"

if [ "$arch" = x86 ]; then
  . "$root/scripts/lib/notepadpp.sh"
  if pixelgram_npp_find x86; then
    out=$("$root/scripts/run" --arch x86 --save "$work/npp.png" 'Hello, 32 bits' 2>&1)
    code=$?
    [ "$code" -eq 0 ] || fail "--arch x86 in Notepad++ ended with $code: $out"
    [ "$(zbarimg -q --raw "$work/npp.png" 2>/dev/null)" = "Hello, 32 bits" ] || fail "npp.png does not decode"
    # The editor's own settings file: dot size 100 from the command line.
    printf '[QR Code]\r\nDotSize=100\r\n' >"$work/Pixelgram.ini"
    out=$("$root/scripts/run" --arch x86 --settings "$work/Pixelgram.ini" --save "$work/npp100.jpg" \
      'Hello, 32 bits' 2>&1)
    code=$?
    [ "$code" -eq 0 ] || fail "--settings in Notepad++ ended with $code: $out"
    [ "$(identify -format %wx%h "$work/npp100.jpg" 2>/dev/null)" = 2900x2900 ] ||
      fail "npp100.jpg is not 2900x2900 pixels: $(identify "$work/npp100.jpg" 2>&1)"
    copy="$root/build/win32/run-notepad++"
    i686-w64-mingw32-objdump -f "$copy/notepad++.exe" | grep -q 'file format pei-i386' ||
      fail "the editor that ran is not the 32-bit one"
    i686-w64-mingw32-objdump -f "$copy/plugins/Pixelgram/Pixelgram.dll" | grep -q 'file format pei-i386' ||
      fail "the plugin that ran is not the x86 one"
  else
    echo "the 32-bit editor part is left out: $pixelgram_npp_missing"
  fi
fi

[ "$failures" -eq 0 ]
