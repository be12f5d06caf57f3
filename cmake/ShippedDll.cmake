# Pixelgram.dll as it ships: small, and the same bytes from every checkout of a commit.
#
# Small. The code that is not hot (base, the windows' layer, the host frame, the dialog, and the
# reader's own code over zbar with its picture sources: zbar does the reading, built for size
# by scripts/setup, which measured as fast as -O2) is compiled for size. The encoder and the
# drawing (qrcode, render and its halves) never are:
# they are the time a user waits for. Nor are the commands: compiled for size, the DLL crashed
# when a text too long to encode was refused (an access violation in the catch handler of
# TQrPlugin::EncodeSelection, reached by a rethrow in the same function; a register that held
# the dialog's pointer came back wrong). The DLL links libpng without its reading side
# (render/output/CMakeLists.txt); the libraries scripts/setup builds carry their own size
# options there. Unreferenced sections are dropped at the link.
foreach(target pixelgram_base pixelgram_base_win pixelgram_ui pixelgram_plugin_frame
               pixelgram_plugin_exports pixelgram_dialog pixelgram_decode pixelgram_decode_win)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:C,CXX>:-Os>)
endforeach()
# But for the reader's own passes over every pixel of a picture (the local threshold, the
# enlarged copies, the finder search): a screen's two million pixels go through them each time.
# With SSE2 in the 32-bit DLL too (the 64-bit one always has it), so that their loops become
# vector code there as well: Windows 8 and later run only on processors that have it.
set_source_files_properties("${CMAKE_SOURCE_DIR}/decode/PictureCopies.cpp"
                            "${CMAKE_SOURCE_DIR}/decode/FinderCandidates.cpp"
                            TARGET_DIRECTORY pixelgram_decode PROPERTIES COMPILE_OPTIONS "-O2;-msse2")
set_target_properties(Pixelgram PROPERTIES PIXELGRAM_PNG_WRITE_ONLY ON)
target_link_options(Pixelgram PRIVATE LINKER:--gc-sections)

# The same bytes from every checkout: no link time in the PE header and the export table (the
# debug file's copy is made with the same zero time, cmake/SplitDebugInfo.cmake), and paths in
# the debug information relative to the checkout (the root CMakeLists.txt maps them).
target_link_options(Pixelgram PRIVATE LINKER:--no-insert-timestamp)
