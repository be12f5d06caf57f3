# GoogleTest from Debian's source copy, so the native, sanitizer and Windows builds all use
# the same framework built with the same compiler and flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(PIXELGRAM_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source folder")
if(EXISTS "${PIXELGRAM_GTEST_SOURCE}/CMakeLists.txt")
  add_subdirectory("${PIXELGRAM_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  set(PIXELGRAM_TESTS ON)
  # Tests, benchmarks and the framework keep only line tables in their debug information (a
  # backtrace still names every function and line): full debug information made compiling a
  # test file take about 60 % longer, and nobody steps through a test's variables in the
  # suite. The product's own libraries keep it whole, for the DLL's debug file.
  set(PIXELGRAM_TEST_DEBUG_INFO $<$<AND:$<CONFIG:RelWithDebInfo,Debug>,$<COMPILE_LANGUAGE:C,CXX>>:-g1>)
  # Test code and the framework are compiled with -Og where the build optimizes: the code under
  # test is the product's own libraries, which keep their optimization, and -O2 on the tests'
  # expanded assertions made a test file take about half as long again to compile (9.1 s
  # against 6.1 s for the heaviest). (Benchmarks keep -O2.)
  set(PIXELGRAM_TEST_COMPILE_OPTIONS ${PIXELGRAM_TEST_DEBUG_INFO}
      $<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:C,CXX>>:-Og>)
  foreach(framework gtest gtest_main gmock gmock_main)
    target_compile_options(${framework} PRIVATE ${PIXELGRAM_TEST_COMPILE_OPTIONS})
  endforeach()
  # The helpers that make and compare the tests' pictures do the tests' heavy work: they keep
  # the build's own optimization (at -Og the reader's tests ran about 40 % longer).
  set(PIXELGRAM_TEST_HELPER_OPTIMIZATION $<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:C,CXX>>:-O2>)
else()
  # Elsewhere (a Windows machine building just the DLL) the tests are left out.
  message(STATUS "GoogleTest source not found at ${PIXELGRAM_GTEST_SOURCE}: tests are not built")
  set(PIXELGRAM_TESTS OFF)
endif()

# Every test program writes a GoogleTest XML report, from which scripts/test counts the
# individual test cases.
# A Windows program reaches the Unix file system through Wine's drive Z:.
set(PIXELGRAM_TEST_RESULTS "${CMAKE_BINARY_DIR}/test-results")
if(WIN32)
  set(PIXELGRAM_TEST_RESULTS "Z:${PIXELGRAM_TEST_RESULTS}")
endif()

# The framework's headers and the standard ones that tests use, parsed once per build into a
# precompiled header that every test program's files start from: parsing them took about two
# seconds of every test file's compile. pixelgram_use_test_headers(<target>) gives a target
# that links GoogleTest that start (its files still include what they use, and build without it).
# On Windows the tests of the Windows folders (every folder but the portable ones, and their
# win/ halves) start from one that holds <windows.h> too; the portable ones stay without it.
function(pixelgram_use_test_headers target)
  set(headers pixelgram_test_headers)
  if(WIN32)
    get_target_property(folder ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${folder}")
    if(NOT folder MATCHES "^(base|qrcode|render|decode)(/|$)" OR folder MATCHES "(^|/)win(/|$)")
      set(headers pixelgram_windows_test_headers)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${headers})
endfunction()

# pixelgram_add_test(<target> <sources>... [LIBS <libs>...])
function(pixelgram_add_test target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  pixelgram_use_test_headers(${target})
  add_test(NAME ${target}
           COMMAND ${target} --gtest_output=xml:${PIXELGRAM_TEST_RESULTS}/${target}.xml)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "PIXELGRAM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# pixelgram_add_test_at_dpi(<target> <dpi>): runs a Windows test program in a Wine prefix made
# for the run whose screen has that resolution (96 dpi is 100 %, 144 dpi 150 %); the program
# finds the resolution it expects in PIXELGRAM_DPI.
function(pixelgram_add_test_at_dpi target dpi)
  set(name ${target}_${dpi}dpi)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run --fresh-prefix-in ${PIXELGRAM_WINE_RUNS}
                   --dpi ${dpi} $<TARGET_FILE:${target}>
                   --gtest_output=xml:${PIXELGRAM_TEST_RESULTS}/${name}.xml)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
                       "PIXELGRAM_SOURCE_DIR=${CMAKE_SOURCE_DIR};PIXELGRAM_DPI=${dpi}")
endfunction()

# pixelgram_add_test_on_screen(<target> <name> <dpi> <WxH>): runs a Windows test program on a
# display of its own of that size, in a Wine prefix made for the run with that resolution; the
# program finds both in PIXELGRAM_DPI and PIXELGRAM_SCREEN.
function(pixelgram_add_test_on_screen target name dpi screen)
  set(test ${target}_${name})
  add_test(NAME ${test}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run --fresh-prefix-in ${PIXELGRAM_WINE_RUNS}
                   --dpi ${dpi} --screen ${screen} $<TARGET_FILE:${target}>
                   --gtest_output=xml:${PIXELGRAM_TEST_RESULTS}/${test}.xml)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT
                       "PIXELGRAM_SOURCE_DIR=${CMAKE_SOURCE_DIR};PIXELGRAM_DPI=${dpi};PIXELGRAM_SCREEN=${screen}")
endfunction()
