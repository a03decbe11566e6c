# Sourced by the scripts that run programs on a test display.
# start_xvfb: starts a private Xvfb (1280x1024x24) on a display it picks itself (so that
# displays started at the same time never collide); sets xvfb_display and xvfb_pid.
start_xvfb() {
  local file n
  file=$(mktemp) || return 1
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$file" >/dev/null 2>&1 7>&- 8>&- 9>&- &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  n=$(tr -dc 0-9 <"$file")
  rm -f "$file"
  if [ -z "$n" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null
    return 1
  fi
  xvfb_display=:$n
}
