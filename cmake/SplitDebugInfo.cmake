# pixelgram_split_debug_info(<target>)
# Ships the library without debug information: after each link its debug sections move to
# <file>.debug beside it, tied back by name and checksum (a .gnu_debuglink section) so that
# debuggers and addr2line still turn crash addresses into source lines. Both files get a zero
# time in their PE headers (objcopy would write the current one), so a build is repeatable.
function(pixelgram_split_debug_info target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0 "${CMAKE_OBJCOPY}" --only-keep-debug "$<TARGET_FILE_NAME:${target}>"
            "$<TARGET_FILE_NAME:${target}>.debug"
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0 "${CMAKE_OBJCOPY}" --strip-all
            "--add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug" "$<TARGET_FILE_NAME:${target}>"
    WORKING_DIRECTORY "$<TARGET_FILE_DIR:${target}>"
    COMMENT "Moving the debug information of ${target} to a file beside it")
endfunction()
