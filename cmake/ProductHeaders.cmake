# The headers that the product's files read again and again, parsed once per build into
# precompiled headers that its libraries start from: the standard library's common headers for
# every library, and with them <windows.h> and the common controls for the Windows ones.
# Parsing <windows.h> alone took about 1.2 s of a Windows file's 3, in some fifty files per
# width. A file still includes what it uses and compiles to the same code without them (the
# DLL's code is the same byte for byte); GCC takes a precompiled header only where the file's
# options are those it was made with, and otherwise reads the headers themselves.
#
# pixelgram_use_product_headers(PORTABLE <targets>... WINDOWS <targets>...), once every
# target's options are set: a library compiled for size starts from headers made so too.
set(PIXELGRAM_STD_HEADERS
    <algorithm> <array> <cstddef> <cstdint> <cstring> <functional> <map> <memory> <optional>
    <stdexcept> <string> <string_view> <utility> <vector>)
set(pixelgram_product_headers_source "${CMAKE_BINARY_DIR}/product-headers.cpp")
file(GENERATE OUTPUT "${pixelgram_product_headers_source}"
     CONTENT "// Compiled only for the precompiled headers that it starts from.\n")

# The library that precompiles one kind of headers, made the first time it is asked for.
function(pixelgram_product_headers_library kind small out)
  set(name pixelgram_${kind}_headers${small})
  if(NOT TARGET ${name})
    add_library(${name} OBJECT "${pixelgram_product_headers_source}")
    set(headers ${PIXELGRAM_STD_HEADERS})
    if(kind STREQUAL "windows")
      list(APPEND headers <windows.h> <commctrl.h>)
    endif()
    target_precompile_headers(${name} PRIVATE ${headers})
    if(small)
      target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Os>)
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(pixelgram_use_product_headers)
  # Not with clang (the fuzz build): its precompiled header holds the build folder's path, so
  # ccache found none of the files that start from one in another clone (a warm fuzz build
  # took 106 s on two cores instead of 6).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "PORTABLE;WINDOWS" ${ARGN})
  foreach(kind portable windows)
    string(TOUPPER ${kind} list)
    foreach(target ${ARG_${list}})
      get_target_property(options ${target} COMPILE_OPTIONS)
      set(small "")
      if(options MATCHES "-Os")
        set(small _small)
      endif()
      pixelgram_product_headers_library(${kind} "${small}" library)
      target_precompile_headers(${target} REUSE_FROM ${library})
      # The headers are C++: a C file among the sources reads its own, and so does a file with
      # options of its own (GCC refuses a header made with others, and -Werror makes that fatal).
      get_target_property(sources ${target} SOURCES)
      get_target_property(folder ${target} SOURCE_DIR)
      foreach(source ${sources})
        if(NOT IS_ABSOLUTE "${source}")
          set(source "${folder}/${source}")
        endif()
        get_source_file_property(own ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        if(source MATCHES "\\.c$" OR own)
          set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
