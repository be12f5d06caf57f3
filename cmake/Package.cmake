# The plugin package (zip + plugin-list entry), built with the DLL.

# The link leaves a map of what went into the DLL; the package's licence files follow it.
set(PIXELGRAM_LINK_MAP "$<TARGET_FILE:Pixelgram>.map")
if(CMAKE_GENERATOR MATCHES "Ninja")
  set(PIXELGRAM_LINK_DIR "${CMAKE_BINARY_DIR}")
else()
  set(PIXELGRAM_LINK_DIR "$<TARGET_PROPERTY:Pixelgram,BINARY_DIR>")
endif()
target_link_options(Pixelgram PRIVATE "LINKER:-Map=${PIXELGRAM_LINK_MAP}")

set(PIXELGRAM_REPOSITORY
    "https://github.com/pixelgram-plugin/pixelgram/releases/download/v{version}/Pixelgram-{version}-{arch}.zip"
    CACHE STRING "Download address of the package; {version} stands for the DLL's version, {arch} for x64 or x86")
set(PIXELGRAM_PACKAGE_DIR "${CMAKE_BINARY_DIR}/package")
file(GLOB PIXELGRAM_GUIDE CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/guide/*")
list(TRANSFORM PIXELGRAM_GUIDE PREPEND "--guide=" OUTPUT_VARIABLE pixelgram_guide_args)
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_FOUND)
  message(STATUS "No Python: the plugin package is not built")
  return()
endif()
add_custom_target(pixelgram_package ALL
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/scripts/lib/make_package.py"
          --dll "$<TARGET_FILE:Pixelgram>"
          --arch "${PIXELGRAM_ARCH}"
          --license "${CMAKE_SOURCE_DIR}/LICENSE"
          --link-map "${PIXELGRAM_LINK_MAP}" --link-dir "${PIXELGRAM_LINK_DIR}"
          --build-dir "${CMAKE_BINARY_DIR}"
          --runtime-licenses "${PIXELGRAM_CACHE_DIR}/runtime-licenses"
          ${pixelgram_guide_args}
          --out "${PIXELGRAM_PACKAGE_DIR}"
          --repository "${PIXELGRAM_REPOSITORY}"
          --homepage "${PIXELGRAM_HOMEPAGE}"
  COMMAND_EXPAND_LISTS
  DEPENDS Pixelgram ${PIXELGRAM_GUIDE} "${CMAKE_SOURCE_DIR}/LICENSE"
          "${CMAKE_SOURCE_DIR}/scripts/lib/make_package.py"
          "${CMAKE_SOURCE_DIR}/scripts/lib/linked_licenses.py"
  COMMENT "Packaging Pixelgram.dll")
