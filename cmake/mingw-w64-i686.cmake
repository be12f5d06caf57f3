# Cross-compiles for 32-bit Windows (i686) with mingw-w64 (posix threads model).
set(PIXELGRAM_MINGW_PROCESSOR i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
