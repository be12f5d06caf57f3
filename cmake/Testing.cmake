# GoogleTest from Debian's source copy, so the native, sanitizer and Windows builds all use
# the same framework built with the same compiler and flags.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# Every test program writes a GoogleTest XML report, from which scripts/test counts the
# individual test cases.
# A Windows program reaches the Unix file system through Wine's drive Z:.
set(PIXELGRAM_TEST_RESULTS "${CMAKE_BINARY_DIR}/test-results")
if(WIN32)
  set(PIXELGRAM_TEST_RESULTS "Z:${PIXELGRAM_TEST_RESULTS}")
endif()

# pixelgram_add_test(<target> <sources>... [LIBS <libs>...])
function(pixelgram_add_test target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${target} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  add_test(NAME ${target}
           COMMAND ${target} --gtest_output=xml:${PIXELGRAM_TEST_RESULTS}/${target}.xml)
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "PIXELGRAM_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
