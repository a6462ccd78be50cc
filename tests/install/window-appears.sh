# Sourced by the installation checks: waits up to 30 seconds for the process
# $1 to show its main window, "Tarnwick", mapped on the X display; its output
# is in the file $2. Ends the process and returns 0 when the window appeared;
# returns 1 (after showing the output) when it did not or the process ended.
window_appears() {
  local pid=$1 output=$2 id
  for _ in $(seq 1 150); do
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$output" >&2
      echo "the application ended on its own" >&2
      return 1
    fi
    # The main window by its title and class (Qt's hidden helper windows carry
    # the name without a class), and mapped on the screen.
    id=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Tarnwick": ("tarnwick" "Tarnwick").*/\1/p' | head -n1)
    if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
      kill "$pid"
      wait "$pid" 2>/dev/null || true
      return 0
    fi
    sleep 0.2
  done
  cat "$output" >&2
  echo "no window named Tarnwick appeared within 30 seconds" >&2
  return 1
}
