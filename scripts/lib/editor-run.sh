# Sourced by the scripts that run the real Notepad++ under Wine (scripts/run and the
# acceptance tests).
# pixelgram_editor_prefix DIR [DPI] makes DIR a Wine prefix of its own (see wine.sh; DPI its
# screen's resolution) with the crash dialog off, so a crash ends the process instead of
# waiting for a click.
# pixelgram_editor_cpu prints the one CPU to pin the editor and its Wine server to: chosen
# from the CPUs this process may use, spread by process ID so parallel runs differ.
pixelgram_editor_prefix() {
  pixelgram_wine_prefix "$1" "${2:-}" || return 1
  if ! grep -q '"ShowCrashDialog"=dword:00000000' "$1/user.reg" 2>/dev/null; then
    "$pixelgram_wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1 || return 1
  fi
  # The Wine server that the next program starts inherits its CPU; not this one's.
  WINEPREFIX="$1" "$pixelgram_wineserver" -k 2>/dev/null || true
  return 0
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
