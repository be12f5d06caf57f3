# Sourced by the scripts: Wine with a prefix of the project's own.
# pixelgram_wine_env <prefix> exports the environment; pixelgram_wine_prefix <prefix> [dpi]
# also creates the prefix the first time (about 10 s) and leaves an existing one alone. With a
# dpi the new prefix's screen has that resolution (96 is 100 %, 144 is 150 %): one prefix per
# resolution, since every program of a prefix reads it when it starts. Every prefix runs 64-bit
# and 32-bit programs alike (the 32-bit ones as on 64-bit Windows, through its syswow64).
pixelgram_wine=/usr/lib/wine/wine64
pixelgram_wineserver=/usr/lib/wine/wineserver64
[ -x "$pixelgram_wineserver" ] || pixelgram_wineserver=/usr/lib/wine/wineserver
pixelgram_wine_env() {
  export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko download prompts: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
# A new prefix holds a copy of every Wine DLL, 64-bit in system32 and 32-bit in syswow64:
# 1.3 GB, and each test width makes several prefixes. The copies that are the installed files
# byte for byte become links to them, which leaves about 100 MB.
pixelgram_wine_share_dlls() { # prefix
  local windows="$1/drive_c/windows" pair dir lib file name
  for pair in system32:/usr/lib/x86_64-linux-gnu/wine/x86_64-windows \
              syswow64:/usr/lib/i386-linux-gnu/wine/i386-windows; do
    dir="$windows/${pair%%:*}" lib=${pair#*:}
    [ -d "$dir" ] && [ -d "$lib" ] || continue
    for file in "$dir"/*; do
      name=${file##*/}
      [ -f "$file" ] && [ ! -L "$file" ] && [ -f "$lib/$name" ] && cmp -s "$file" "$lib/$name" &&
        ln -sf "$lib/$name" "$file"
    done
  done
}
pixelgram_wine_prefix() {
  pixelgram_wine_env "$1"
  mkdir -p "$(dirname "$1")"
  (
    flock 9
    # A prefix made before 32-bit Wine was installed has an empty syswow64, in which no 32-bit
    # program starts; wineboot does not fill it in, so it is made afresh.
    if [ -f "$1/system.reg" ] && [ -x /usr/lib/wine/wine ] &&
       [ ! -f "$1/drive_c/windows/syswow64/kernel32.dll" ]; then
      "$pixelgram_wineserver" -k 2>/dev/null
      rm -rf "$1"
    fi
    if [ ! -f "$1/system.reg" ]; then
      "$pixelgram_wine" wineboot --init >/dev/null 2>&1
      # Without a window manager, Wine waits 2 s for every window it hides unless its
      # windows are unmanaged.
      # Wine's own Tahoma and Marlett (fonts-wine): the dialogs' font and the caption buttons.
      cp /usr/share/wine/fonts/*.ttf "$1/drive_c/windows/Fonts/" 2>/dev/null || true
      "$pixelgram_wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      if [ -n "${2:-}" ]; then
        "$pixelgram_wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
          /d "$2" /f >/dev/null 2>&1
      fi
      "$pixelgram_wineserver" -w
    fi
    # Prefixes made before their DLLs were shared are shared once.
    if [ -f "$1/drive_c/windows/system32/kernel32.dll" ] && [ ! -L "$1/drive_c/windows/system32/kernel32.dll" ]; then
      pixelgram_wine_share_dlls "$1"
    fi
  ) 9>"$1.lock"
}
