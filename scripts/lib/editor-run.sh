# Sourced by the scripts that run the real Notepad++ under Wine (scripts/run and the
# acceptance tests).
# pixelgram_editor_prefix DIR [DPI] makes DIR a new Wine prefix of its own, whatever was there
# (see wine.sh; DPI its screen's resolution) with the crash dialog off, so a crash ends the
# process instead of waiting for a click. No Wine server runs in it yet: the first program's
# starts one, which inherits that program's CPU.
# pixelgram_editor_cpu prints the one CPU to pin the editor and its Wine server to: chosen
# from the CPUs this process may use, spread by process ID so parallel runs differ.
pixelgram_editor_prefix() {
  pixelgram_wine_fresh_prefix "$1" "${2:-}" editor
}

pixelgram_editor_cpu() {
  local cpus=() range from to cpu
  IFS=, read -ra ranges <<<"$(taskset -pc $$ | sed 's/.*: //')"
  for range in "${ranges[@]}"; do
    from=${range%-*} to=${range#*-}
    for ((cpu = from; cpu <= to; cpu++)); do cpus+=("$cpu"); done
  done
  echo "${cpus[$(($$ % ${#cpus[@]}))]}"
}
