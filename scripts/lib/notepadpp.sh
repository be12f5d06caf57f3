# Sourced by the scripts: the real Notepad++ that hosts the plugin in acceptance tests and in
# scripts/run, in two editions: x64 (64-bit) and x86 (32-bit), built from the same source.
# Every function takes the edition as its last argument, x64 when it is left out.
#
# pixelgram_npp_find [ARCH] sets pixelgram_npp_dir to a portable editor folder (one that holds
# notepad++.exe) and returns 0, or sets pixelgram_npp_missing to a one-line reason and
# returns 1. PIXELGRAM_NOTEPADPP (x64) or PIXELGRAM_NOTEPADPP_X86 names such a folder and wins
# over the built one.
# pixelgram_npp_build [ARCH] builds the editor from its pinned source into the cache once.
# pixelgram_npp_install DEST ZIP [PLUGIN_DLL...] lays out a fresh portable copy of the found
# editor in DEST with the package ZIP unpacked into plugins/Pixelgram/ and each further DLL in
# a plugin folder named after it; pixelgram_npp_package FOLDER [ARCH] prints the package zip
# of that edition built there.
pixelgram_npp_version=8.9.7
pixelgram_npp_archive_sha=0741ac227379f51ffdf77c1dfc264e7b0b0b2ca7174b58a99a327d58fe6274c2
pixelgram_npp_patch_sha=ab973e0778a18c19641739f512800a91cfcf28b4906aa1242cc99a643169be91
pixelgram_npp_cache="${XDG_CACHE_HOME:-$HOME/.cache}/pixelgram"
# The optimization the editor is compiled with. Its makefiles ask for -O3 and the released editor
# is built with MSVC's /O2; here it hosts the tests, and what it does for a plugin does not hang
# on how hard it was optimized. -O1 compiles it in about 80 % of the CPU time of -O2 (-O2 took
# about 80 % of -O3's).
pixelgram_npp_optimization=-O1
pixelgram_npp_built="$pixelgram_npp_cache/notepad++-$pixelgram_npp_version-${pixelgram_npp_patch_sha:0:12}$pixelgram_npp_optimization"
pixelgram_npp_built_x86="$pixelgram_npp_built-x86"

# The cache folder of an edition, and its compiler's target.
pixelgram_npp_built_dir() { if [ "${1:-x64}" = x86 ]; then echo "$pixelgram_npp_built_x86"; else echo "$pixelgram_npp_built"; fi; }
pixelgram_npp_target() { if [ "${1:-x64}" = x86 ]; then echo i686; else echo x86_64; fi; }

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

pixelgram_npp_find() { # [arch]
  local arch=${1:-x64} named built
  pixelgram_npp_dir="" pixelgram_npp_missing=""
  if [ "$arch" = x86 ]; then named=${PIXELGRAM_NOTEPADPP_X86:-}; else named=${PIXELGRAM_NOTEPADPP:-}; fi
  built=$(pixelgram_npp_built_dir "$arch")
  if [ -n "$named" ]; then
    if [ -f "$named/notepad++.exe" ]; then
      pixelgram_npp_dir=$(cd "$named" && pwd)
      return 0
    fi
    pixelgram_npp_missing="the $arch editor folder $named holds no notepad++.exe"
    return 1
  fi
  if [ -f "$built/notepad++.exe" ]; then
    pixelgram_npp_dir=$built
    return 0
  fi
  if pixelgram_npp_source >/dev/null; then
    pixelgram_npp_missing="Notepad++ ($arch) is not built yet (scripts/setup builds it into $built)"
  else
    pixelgram_npp_missing="no Notepad++: its source is not beside the repository and PIXELGRAM_NOTEPADPP is not set"
  fi
  return 1
}

# Builds into a private folder and moves the finished editor into place, under a lock, so
# that two setups at once build it once and nobody sees half an editor.
pixelgram_npp_build() { # [arch]
  local arch=${1:-x64} built suffix=""
  built=$(pixelgram_npp_built_dir "$arch")
  [ "$arch" = x64 ] || suffix=-$arch  # the x64 edition keeps the names it always had
  [ -f "$built/notepad++.exe" ] && return 0
  local source; source=$(pixelgram_npp_source) || return 0  # nothing to build from
  mkdir -p "$pixelgram_npp_cache"
  (
    flock 9
    [ -f "$built/notepad++.exe" ] && exit 0
    local archive="$source/notepad-plus-plus-$pixelgram_npp_version.tar.xz"
    local patch="$source/mingw-gcc12.patch"
    echo "$pixelgram_npp_archive_sha  $archive" | sha256sum --quiet -c - ||
      { echo "setup: $archive is not the pinned Notepad++ source" >&2; exit 1; }
    echo "$pixelgram_npp_patch_sha  $patch" | sha256sum --quiet -c - ||
      { echo "setup: $patch is not the pinned patch" >&2; exit 1; }
    echo "setup: building Notepad++ $pixelgram_npp_version ($arch) for Windows (a few minutes, once)"
    local work="$built.build-$$"
    rm -rf "$work" && mkdir -p "$work"
    trap 'rm -rf "$work"' EXIT
    local log="$pixelgram_npp_cache/notepad++$suffix-build.log"
    local started=$SECONDS
    if ! pixelgram_npp_compile "$archive" "$patch" "$work" "$arch" >"$log" 2>&1; then
      tail -40 "$log"
      echo "setup: building Notepad++ ($arch) failed, see $log" >&2
      exit 1
    fi
    local out; out="$work/src/PowerEditor/gcc/bin.gcc.$(pixelgram_npp_target "$arch")"
    cp "$work/src/LICENSE" "$out/LICENSE"
    rm -rf "$built.tmp" && mv "$out" "$built.tmp"
    mv "$built.tmp" "$built"
    echo "setup: Notepad++ ($arch) built in $((SECONDS - started)) s into $built"
  ) 9>"$pixelgram_npp_cache/notepad++$suffix.lock"
}

# The editor's own makefile with the cross compiler. Its pre-build step (a Windows batch
# file) and the comctl32 entry points that mingw-w64's import library lacks are supplied here;
# for x86 also the sensapi import library that mingw-w64 has for x86_64 only, which the
# makefile makes itself from a SensApi.dll under WIN_DIR (Wine's own serves).
pixelgram_npp_compile() { # archive, patch, work folder, arch
  local archive=$1 patch=$2 work=$3 arch=$4
  local tool; tool="$(pixelgram_npp_target "$arch")-w64-mingw32"
  mkdir -p "$work/src"
  tar -xJf "$archive" -C "$work/src" --strip-components=1
  (cd "$work/src" && patch -p1 --binary -s <"$patch")
  sed -i "s/^CXXFLAGS += -O3/CXXFLAGS += $pixelgram_npp_optimization/" "$work/src/PowerEditor/gcc/makefile"
  sed -i "s/^BASE_FLAGS += \$(if \$(DEBUG),-g,-O3)/BASE_FLAGS += \$(if \$(DEBUG),-g,$pixelgram_npp_optimization)/" \
    "$work/src/scintilla/win32/makefile" "$work/src/lexilla/src/makefile"
  ! grep -q -- '-O3' "$work/src/PowerEditor/gcc/makefile" "$work/src/scintilla/win32/makefile" \
    "$work/src/lexilla/src/makefile" || { echo "the editor's makefiles still ask for -O3" >&2; return 1; }
  local src="$work/src"
  local version_of
  version_of() { sed -n "s/^#define $1 \"\(.*\)\".*/\1/p" "$2" | head -n1; }
  {
    echo "#pragma once"
    echo "#define NPP_SCINTILLA_VERSION \"$(version_of VERSION_SCINTILLA "$src/scintilla/win32/ScintRes.rc")\""
    echo "#define NPP_LEXILLA_VERSION \"$(version_of VERSION_LEXILLA "$src/lexilla/src/LexillaVersion.rc")\""
    echo "#define NPP_BOOST_REGEX_VERSION \"$(version_of BOOST_LIB_VERSION "$src/boostregex/boost/version.hpp")\""
  } >"$work/NppLibsVersion.h"

  # On x86 the imports are decorated with their argument bytes (__stdcall): the .def lists
  # them so, and -k makes the library import the plain names the DLL exports.
  local lib="$work/lib" missing=(LoadIconWithScaleDown GetWindowSubclass) kill=() imp=__imp_
  [ "$arch" = x86 ] && missing=(LoadIconWithScaleDown@20 GetWindowSubclass@16) kill=(-k) imp=__imp__
  mkdir -p "$lib"
  local mingw_comctl; mingw_comctl=$("$tool-g++-posix" -print-file-name=libcomctl32.a)
  {
    echo "LIBRARY COMCTL32.dll"
    echo "EXPORTS"
    { "$tool-nm" "$mingw_comctl" | sed -n "s/.* I $imp//p"
      printf '%s\n' "${missing[@]}"; } | sort -u
  } >"$lib/comctl32.def"
  "$tool-dlltool" "${kill[@]}" -d "$lib/comctl32.def" -l "$lib/libcomctl32.a"

  local extra=()
  if [ "$arch" = x86 ]; then
    local windir="$work/windir" tools="$work/tools"
    mkdir -p "$windir/system32" "$tools"
    cp /usr/lib/i386-linux-gnu/wine/i386-windows/sensapi.dll "$windir/system32/SensApi.dll"
    # The makefile calls plain dlltool, which must use the cross assembler.
    printf '#!/bin/sh\nexec %s --as=%s "$@"\n' "$tool-dlltool" "$tool-as" >"$tools/dlltool"
    chmod +x "$tools/dlltool"
    export PATH="$tools:$PATH"
    # A WIN_DIR switches the makefile to its Windows commands: give it the Unix ones back.
    extra=(WIN_DIR="$windir" MKDIR="mkdir -p" CPDIR="cp -r" RMDIR="rm -rf" CP=cp RM="rm -f"
           'normalize-path=$1')
  fi

  local jobs; jobs=$(nproc)
  ((jobs > 8)) && jobs=8  # the machine is shared
  local cxx="$tool-g++-posix"
  local make_vars=(CXX="$cxx" LD="$cxx -L$lib" RC="$tool-windres" WINDRES="$tool-windres"
                   AR="$tool-ar" RANLIB="$tool-ranlib" "${extra[@]}")
  pixelgram_npp_precompile "$src" "$work" "$cxx" "${make_vars[@]}"
  make -C "$src/PowerEditor/gcc" -j"$jobs" NUMBER_OF_PROCESSORS="$jobs" "${make_vars[@]}" \
    PREBUILD_EVENT_CMD="cp $work/NppLibsVersion.h $src/PowerEditor/src/NppLibsVersion.h"
}

# Parsing the same headers again was most of each file's compile time, in the editor's own files
# and in Scintilla's and Lexilla's alike. pixelgram_npp_pch makes a precompiled header with the
# options of one makefile's files, from a text that includes the given headers, and is true when
# GCC takes it for the header those files start from. GCC takes a .gch only when it was made
# with the options of the file at hand, and otherwise reads the plain header, so at worst a part
# builds as it would without it.
pixelgram_npp_pch() { # compiler, folder the files compile in, their options, header, its .gch, text, includes...
  local cxx=$1 dir=$2 flags=$3 header=$4 gch=$5 text=$6; shift 6
  printf '#include %s\n' "$@" >"$text"
  # shellcheck disable=SC2086  # the makefile's options, one word each
  (cd "$dir" && "$cxx" $flags -x c++-header -o "$gch" "$text") &&
    (cd "$dir" && echo | "$cxx" $flags -include "$header" -x c++ -fsyntax-only -H - 2>&1) |
      grep -q "^! .*${gch##*/}" && return 0
  rm -f "$gch"
  return 1
}
# The options that a makefile compiles its C++ files with, less the -include a .gch stands for.
pixelgram_npp_flags() { # makefile folder, make expression, make arguments...
  local dir=$1 expression=$2; shift 2
  make -s -C "$dir" "$@" --eval "pixelgram-flags: ; @echo $expression" pixelgram-flags |
    sed 's|-include [^ ]*gcc-fixes\.h||'
}
# Scintilla's and Lexilla's files start from a header of the standard ones they use, which
# their makefile's BASE_FLAGS are given with -include (not <windows.h>: some of their files set
# its macros first).
pixelgram_npp_library_pch() { # name, compiler, makefile folder, their options, header, includes...
  local name=$1 cxx=$2 dir=$3 flags=$4 header=$5; shift 5
  pixelgram_npp_pch "$cxx" "$dir" "$flags" "$header" "$header.gch" "$header" "$@" || return 0
  echo "BASE_FLAGS += -include $header" >>"$dir/makefile"
  echo "$name's files start from a precompiled header"
}

# Every file of the editor itself starts from gcc-fixes.h, which its makefile puts first with
# -include: a gcc-fixes.h.gch beside it holds that header followed by <windows.h> and the
# standard headers those files use. A part that cannot take its .gch is compiled as before.
pixelgram_npp_precompile() { # source folder, work folder, compiler, make variables...
  local src=$1 work=$2 cxx=$3; shift 3
  local dir="$src/PowerEditor/gcc" flags
  flags=$(pixelgram_npp_flags "$dir" '$(CXXFLAGS) $(addprefix -I,$(CPP_PATH)) $(addprefix -D,$(CPP_DEFINE))' "$@")
  if pixelgram_npp_pch "$cxx" "$dir" "$flags" ../gcc/gcc-fixes.h "$dir/gcc-fixes.h.gch" "$work/editor-headers.h" \
       "\"$dir/gcc-fixes.h\"" '<'{windows.h,shlwapi.h,commctrl.h,algorithm,array,cassert,cstdint,cstdio}'>' \
       '<'{cstring,cwchar,locale,map,memory,stdexcept,string,unordered_set,utility,vector}'>'; then
    echo "the editor's files start from a precompiled gcc-fixes.h.gch"
  else
    echo "the editor's files are compiled without a precompiled header"
  fi

  dir="$src/scintilla/win32"
  pixelgram_npp_library_pch Scintilla "$cxx" "$dir" \
    "$(pixelgram_npp_flags "$dir" '$(CXX_ALL_FLAGS) $(CXXFLAGS)' -f makefile -f ../../boostregex/nppSpecifics_mingw.mak "$@")" \
    "$work/scintilla-headers.h" \
    '<'{cstddef,cstdlib,cstdint,cassert,cstring,cstdio,cmath,climits,cstdarg,stdexcept,string}'>' \
    '<'{string_view,vector,map,set,optional,algorithm,iterator,memory,utility,array,mutex}'>' \
    '<'{chrono,forward_list}'>'
  dir="$src/lexilla/src"
  pixelgram_npp_library_pch Lexilla "$cxx" "$dir" \
    "$(pixelgram_npp_flags "$dir" '$(DEFINES) $(INCLUDES) $(BASE_FLAGS) $(CPPFLAGS) $(CXXFLAGS)' "$@")" \
    "$work/lexilla-headers.h" \
    '<'{cstdlib,cassert,cstring,cstdio,cctype,cstdarg,string,string_view,vector,map}'>' \
    '<'{functional,algorithm}'>'
}

pixelgram_npp_install() { # dest, package zip, extra plugin DLLs...
  local dest=$1 zip=$2; shift 2
  # The folder's contents: were it a link, a copy of the folder would be the link, and what
  # follows would change the editor itself.
  rm -rf "$dest" && mkdir -p "$dest" &&
    cp -r "$pixelgram_npp_dir/." "$dest" &&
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

# The package zip of an edition that the build made in its package folder.
pixelgram_npp_package() { # package folder, [arch]
  local arch=${2:-x64}
  local zips=("$1"/Pixelgram-*-"$arch".zip)
  if [ ! -f "${zips[0]}" ] || ((${#zips[@]} != 1)); then
    echo "no single Pixelgram-*-$arch.zip in $1" >&2
    return 1
  fi
  echo "${zips[0]}"
}
