# Sourced by the scripts: a preset's build folder.
# The presets build with Ninja. pixelgram_preset_configured PRESET is true when build/PRESET
# is configured so; pixelgram_configure_preset PRESET configures it, and first empties a folder
# that an older checkout configured with Unix Makefiles, since CMake refuses to change the
# generator of a configured folder.
pixelgram_preset_configured() { # preset
  grep -qsx 'CMAKE_GENERATOR:INTERNAL=Ninja' "build/$1/CMakeCache.txt"
}
pixelgram_configure_preset() { # preset
  if [ -f "build/$1/CMakeCache.txt" ] && ! pixelgram_preset_configured "$1"; then
    rm -rf "build/$1"
  fi
  cmake --preset "$1"
}
