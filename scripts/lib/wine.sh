# Sourced by the scripts: Wine with a prefix of the project's own.
# pixelgram_wine_env <prefix> exports the environment. A prefix is made once per kind, as a
# template in ${XDG_CACHE_HOME:-~/.cache}/pixelgram/wine-prefixes (the first takes about 20 s,
# each other kind a few seconds), and every prefix the scripts use is a copy of one (a fifth
# of a second):
#   pixelgram_wine_prefix <prefix> [dpi] [editor]        makes <prefix> unless it exists
#   pixelgram_wine_fresh_prefix <prefix> [dpi] [editor]  replaces <prefix> by a new copy
# With a dpi the screen has that resolution (96 is 100 %, 144 is 150 %): one kind per
# resolution, since every program of a prefix reads it when it starts. "editor" also turns
# Wine's crash dialog off, so that a crash ends the process instead of waiting for a click.
# Every prefix runs 64-bit and 32-bit programs alike (the 32-bit ones as on 64-bit Windows,
# through its syswow64), so both widths use the same templates.
pixelgram_wine=/usr/lib/wine/wine64
pixelgram_wineserver=/usr/lib/wine/wineserver64
[ -x "$pixelgram_wineserver" ] || pixelgram_wineserver=/usr/lib/wine/wineserver
pixelgram_wine_templates="${XDG_CACHE_HOME:-$HOME/.cache}/pixelgram/wine-prefixes"
pixelgram_wine_env() {
  export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko download prompts: nothing here needs them.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}
# A new prefix holds a copy of every Wine DLL, 64-bit in system32 and 32-bit in syswow64:
# 1.3 GB. The copies that are the installed files byte for byte become links to them, which
# leaves about 140 MB, and a copy of the prefix keeps them as links.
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
# Makes the plain prefix from nothing. The text of these two functions is part of the
# templates' names, so that a change in them makes new templates.
pixelgram_wine_make() { # prefix
  pixelgram_wine_env "$1"
  "$pixelgram_wine" wineboot --init >/dev/null 2>&1
  # Wine's own Tahoma and Marlett (fonts-wine): the dialogs' font and the caption buttons.
  cp /usr/share/wine/fonts/*.ttf "$1/drive_c/windows/Fonts/" 2>/dev/null || true
  # Without a window manager, Wine waits 2 s for every window it hides unless its windows
  # are unmanaged.
  "$pixelgram_wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$pixelgram_wineserver" -w
  pixelgram_wine_share_dlls "$1"
  # Every program starts from here: without its 32-bit half no 32-bit one would.
  [ -f "$1/system.reg" ] && { [ ! -x /usr/lib/wine/wine ] ||
    [ -e "$1/drive_c/windows/syswow64/kernel32.dll" ]; }
}
# Makes a prefix of another kind from a copy of the plain one: its screen resolution, and
# for the editor no crash dialog.
pixelgram_wine_make_kind() { # prefix, plain prefix, dpi, editor
  cp -a "$2" "$1" || return 1
  pixelgram_wine_env "$1"
  if [ -n "$3" ]; then
    "$pixelgram_wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$3" /f >/dev/null 2>&1 || return 1
  fi
  if [ -n "$4" ]; then
    "$pixelgram_wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1 || return 1
  fi
  "$pixelgram_wineserver" -w
}
# Prints the template of a kind, made the first time. It is named by what makes templates
# differ: Wine's version, whether 32-bit Wine is there, the kind, and the recipe above.
pixelgram_wine_template() { # dpi, editor
  local version recipe key
  version=$("$pixelgram_wine" --version 2>/dev/null | tr -cs 'A-Za-z0-9.' - | sed 's/-*$//')
  recipe=$({ declare -f pixelgram_wine_make pixelgram_wine_make_kind pixelgram_wine_share_dlls
             [ -x /usr/lib/wine/wine ] && echo wow64; } | sha256sum)
  key="$version-dpi${1:-default}${2:+-$2}-${recipe:0:12}"
  local template="$pixelgram_wine_templates/$key"
  if [ ! -f "$template/system.reg" ]; then
    mkdir -p "$pixelgram_wine_templates" || return 1
    (
      flock 9
      if [ ! -f "$template/system.reg" ]; then
        # Made aside and renamed: a template that exists is whole.
        rm -rf "$template.new"
        if [ -z "${1:-}${2:-}" ]; then
          pixelgram_wine_make "$template.new"
        else
          plain=$(pixelgram_wine_template "" "") &&
            pixelgram_wine_make_kind "$template.new" "$plain" "${1:-}" "${2:-}"
        fi || { echo "could not make the Wine prefix $template" >&2; exit 1; }
        mv "$template.new" "$template"
      fi
    ) 9>"$template.lock" >&2 || return 1
  fi
  echo "$template"
}
pixelgram_wine_fresh_prefix() { # prefix, [dpi], [editor]
  local template
  template=$(pixelgram_wine_template "${2:-}" "${3:-}") || return 1
  if [ -e "$1" ]; then
    WINEPREFIX="$1" "$pixelgram_wineserver" -k 2>/dev/null || true
    rm -rf "$1"
  fi
  mkdir -p "$(dirname "$1")" && cp -a "$template" "$1" || return 1
  pixelgram_wine_env "$1"
}
pixelgram_wine_prefix() { # prefix, [dpi], [editor]
  if [ -f "$1/system.reg" ]; then
    pixelgram_wine_env "$1"
  else
    pixelgram_wine_fresh_prefix "$@"
  fi
}
