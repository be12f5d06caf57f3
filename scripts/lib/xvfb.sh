# Sourced by the scripts: a private X display for programs with windows.
# pixelgram_xvfb_start sets DISPLAY to a new Xvfb display unless one is already set and
# remembers whether it started one; pixelgram_xvfb_stop stops only what it started. The
# screen is 1280x1024 unless PIXELGRAM_SCREEN names another size (2560x1440).
pixelgram_xvfb_pid=""
pixelgram_xvfb_start() {
  [ -n "${DISPLAY:-}" ] && return 0
  local out; out=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${PIXELGRAM_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$out" >/dev/null 2>&1 &
  pixelgram_xvfb_pid=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$out" ] && break
    sleep 0.05
  done
  if [ ! -s "$out" ]; then
    echo "could not start Xvfb" >&2; rm -f "$out"; return 1
  fi
  export DISPLAY=":$(head -n1 "$out")"
  rm -f "$out"
}
pixelgram_xvfb_stop() {
  if [ -n "$pixelgram_xvfb_pid" ]; then
    kill "$pixelgram_xvfb_pid" 2>/dev/null
    wait "$pixelgram_xvfb_pid" 2>/dev/null
    pixelgram_xvfb_pid=""
    unset DISPLAY
  fi
}
