# Compiles through ccache where the machine has it, with one cache for every checkout: a fresh
# clone of a commit built before compiles nothing again. The checkout's own path is taken out
# of what ccache compares (CCACHE_BASEDIR turns it into relative paths; the file prefix map
# keeps it out of __FILE__ and the debug information), so two clones of one commit share
# every object. PIXELGRAM_CCACHE=OFF builds without it.
find_program(PIXELGRAM_CCACHE_PROGRAM ccache)
option(PIXELGRAM_CCACHE "Compile through ccache when it is installed" ON)
if(PIXELGRAM_CCACHE AND PIXELGRAM_CCACHE_PROGRAM)
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(pixelgram_user_cache "$ENV{XDG_CACHE_HOME}")
  else()
    set(pixelgram_user_cache "$ENV{HOME}/.cache")
  endif()
  set(PIXELGRAM_CCACHE_DIR "${pixelgram_user_cache}/pixelgram/ccache" CACHE PATH
      "Where the compiler cache keeps its objects")
  # No checkout path in the hash (NOHASHDIR), and a cache large enough for every preset of a
  # few commits; "sloppiness" lets a header's time stamp, which a fresh clone always changes,
  # not matter when its contents are the same, and lets ccache keep the tests' precompiled
  # header (pch_defines): the files that start from it are then found again too. On a miss, the
  # compiler's own dependency file (Ninja asks for one) names the headers to remember (DEPEND),
  # instead of a second pass through the preprocessor: a win64 build with an empty cache took
  # 613 s of CPU so, against 687 s. A file's hash is kept by its inode and times (INODECACHE),
  # so that the precompiled headers (60 to 170 MB each) are read once, not once per file that
  # starts from one: with an empty cache a win64 build took 367 s of CPU so, against 395 s (and
  # 349 s without the cache at all).
  set(pixelgram_launcher
      ${CMAKE_COMMAND} -E env
      "CCACHE_DIR=${PIXELGRAM_CCACHE_DIR}" "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1 CCACHE_INODECACHE=1
      CCACHE_MAXSIZE=5G "CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros,pch_defines"
      ${PIXELGRAM_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${pixelgram_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${pixelgram_launcher})
endif()
