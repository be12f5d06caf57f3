# Sourced by the scripts: the real Notepad++ that hosts the plugin in acceptance tests and in
# scripts/run.
#
# pixelgram_npp_find sets pixelgram_npp_dir to a portable editor folder (one that holds
# notepad++.exe) and returns 0, or sets pixelgram_npp_missing to a one-line reason and
# returns 1. PIXELGRAM_NOTEPADPP names such a folder and wins over the built one.
# pixelgram_npp_build builds the editor from its pinned source into the cache once.
# pixelgram_npp_install DEST ZIP [PLUGIN_DLL...] lays out a fresh portable copy in DEST with
# the package ZIP unpacked into plugins/Pixelgram/ and each further DLL in a plugin folder
# named after it; pixelgram_npp_package FOLDER prints the package zip built there.
pixelgram_npp_version=8.9.7
pixelgram_npp_archive_sha=0741ac227379f51ffdf77c1dfc264e7b0b0b2ca7174b58a99a327d58fe6274c2
pixelgram_npp_patch_sha=ab973e0778a18c19641739f512800a91cfcf28b4906aa1242cc99a643169be91
pixelgram_npp_cache="${XDG_CACHE_HOME:-$HOME/.cache}/pixelgram"
pixelgram_npp_built="$pixelgram_npp_cache/notepad++-$pixelgram_npp_version-${pixelgram_npp_patch_sha:0:12}"

# The folder with the editor's source archive and patch: beside the repository, or named.
pixelgram_npp_source() {
  local root; root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  local dir
  for dir in ${PIXELGRAM_NOTEPADPP_SOURCE:-} "$root/../shared/notepad++" "$root/../../shared/notepad++"; do
    if [ -f "$dir/notepad-plus-plus-$pixelgram_npp_version.tar.xz" ]; then
      (cd "$dir" && pwd)
      return 0
    fi
  done
  return 1
}

pixelgram_npp_find() {
  pixelgram_npp_dir="" pixelgram_npp_missing=""
  if [ -n "${PIXELGRAM_NOTEPADPP:-}" ]; then
    if [ -f "$PIXELGRAM_NOTEPADPP/notepad++.exe" ]; then
      pixelgram_npp_dir=$(cd "$PIXELGRAM_NOTEPADPP" && pwd)
      return 0
    fi
    pixelgram_npp_missing="PIXELGRAM_NOTEPADPP=$PIXELGRAM_NOTEPADPP holds no notepad++.exe"
    return 1
  fi
  if [ -f "$pixelgram_npp_built/notepad++.exe" ]; then
    pixelgram_npp_dir=$pixelgram_npp_built
    return 0
  fi
  if pixelgram_npp_source >/dev/null; then
    pixelgram_npp_missing="Notepad++ is not built yet (scripts/setup builds it into $pixelgram_npp_built)"
  else
    pixelgram_npp_missing="no Notepad++: its source is not beside the repository and PIXELGRAM_NOTEPADPP is not set"
  fi
  return 1
}

# Builds into a private folder and moves the finished editor into place, under a lock, so
# that two setups at once build it once and nobody sees half an editor.
pixelgram_npp_build() {
  [ -f "$pixelgram_npp_built/notepad++.exe" ] && return 0
  local source; source=$(pixelgram_npp_source) || return 0  # nothing to build from
  mkdir -p "$pixelgram_npp_cache"
  (
    flock 9
    [ -f "$pixelgram_npp_built/notepad++.exe" ] && exit 0
    local archive="$source/notepad-plus-plus-$pixelgram_npp_version.tar.xz"
    local patch="$source/mingw-gcc12.patch"
    echo "$pixelgram_npp_archive_sha  $archive" | sha256sum --quiet -c - ||
      { echo "setup: $archive is not the pinned Notepad++ source" >&2; exit 1; }
    echo "$pixelgram_npp_patch_sha  $patch" | sha256sum --quiet -c - ||
      { echo "setup: $patch is not the pinned patch" >&2; exit 1; }
    echo "setup: building Notepad++ $pixelgram_npp_version for Windows (a few minutes, once)"
    local work="$pixelgram_npp_built.build-$$"
    rm -rf "$work" && mkdir -p "$work"
    trap 'rm -rf "$work"' EXIT
    local log="$pixelgram_npp_cache/notepad++-build.log"
    local started=$SECONDS
    if ! pixelgram_npp_compile "$archive" "$patch" "$work" >"$log" 2>&1; then
      tail -40 "$log"
      echo "setup: building Notepad++ failed, see $log" >&2
      exit 1
    fi
    local out="$work/src/PowerEditor/gcc/bin.gcc.x86_64"
    cp "$work/src/LICENSE" "$out/LICENSE"
    rm -rf "$pixelgram_npp_built.tmp" && mv "$out" "$pixelgram_npp_built.tmp"
    mv "$pixelgram_npp_built.tmp" "$pixelgram_npp_built"
    echo "setup: Notepad++ built in $((SECONDS - started)) s into $pixelgram_npp_built"
  ) 9>"$pixelgram_npp_cache/notepad++.lock"
}

# The editor's own makefile with the cross compiler. Its pre-build step (a Windows batch
# file) and two comctl32 entry points that mingw-w64's import library lacks are supplied here.
pixelgram_npp_compile() { # archive, patch, work folder
  local archive=$1 patch=$2 work=$3
  mkdir -p "$work/src"
  tar -xJf "$archive" -C "$work/src" --strip-components=1
  (cd "$work/src" && patch -p1 --binary -s <"$patch")
  local src="$work/src"
  local version_of
  version_of() { sed -n "s/^#define $1 \"\(.*\)\".*/\1/p" "$2" | head -n1; }
  {
    echo "#pragma once"
    echo "#define NPP_SCINTILLA_VERSION \"$(version_of VERSION_SCINTILLA "$src/scintilla/win32/ScintRes.rc")\""
    echo "#define NPP_LEXILLA_VERSION \"$(version_of VERSION_LEXILLA "$src/lexilla/src/LexillaVersion.rc")\""
    echo "#define NPP_BOOST_REGEX_VERSION \"$(version_of BOOST_LIB_VERSION "$src/boostregex/boost/version.hpp")\""
  } >"$work/NppLibsVersion.h"

  local lib="$work/lib"
  mkdir -p "$lib"
  local mingw_comctl; mingw_comctl=$(x86_64-w64-mingw32-g++-posix -print-file-name=libcomctl32.a)
  {
    echo "LIBRARY COMCTL32.dll"
    echo "EXPORTS"
    { x86_64-w64-mingw32-nm "$mingw_comctl" | sed -n 's/.* I __imp_//p'
      echo LoadIconWithScaleDown; echo GetWindowSubclass; } | sort -u
  } >"$lib/comctl32.def"
  x86_64-w64-mingw32-dlltool -d "$lib/comctl32.def" -l "$lib/libcomctl32.a"

  local jobs; jobs=$(nproc)
  ((jobs > 8)) && jobs=8  # the machine is shared
  local cxx=x86_64-w64-mingw32-g++-posix
  make -C "$src/PowerEditor/gcc" -j"$jobs" NUMBER_OF_PROCESSORS="$jobs" \
    CXX="$cxx" LD="$cxx -L$lib" RC=x86_64-w64-mingw32-windres WINDRES=x86_64-w64-mingw32-windres \
    AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
    PREBUILD_EVENT_CMD="cp $work/NppLibsVersion.h $src/PowerEditor/src/NppLibsVersion.h"
}

pixelgram_npp_install() { # dest, package zip, extra plugin DLLs...
  local dest=$1 zip=$2; shift 2
  rm -rf "$dest" && mkdir -p "$(dirname "$dest")" &&
    cp -r "$pixelgram_npp_dir" "$dest" &&
    rm -f "$dest/config.xml" "$dest/session.xml" &&
    : >"$dest/doLocalConf.xml" &&
    mkdir -p "$dest/plugins/Pixelgram" &&
    unzip -q -o "$zip" -d "$dest/plugins/Pixelgram" || return 1
  local dll name
  for dll in "$@"; do
    name=$(basename "$dll" .dll)
    mkdir -p "$dest/plugins/$name" && cp "$dll" "$dest/plugins/$name/" || return 1
  done
}

# The package zip that the build made in its package folder.
pixelgram_npp_package() { # package folder
  local zips=("$1"/Pixelgram-*-x64.zip)
  if [ ! -f "${zips[0]}" ] || ((${#zips[@]} != 1)); then
    echo "no single Pixelgram-*-x64.zip in $1" >&2
    return 1
  fi
  echo "${zips[0]}"
}
