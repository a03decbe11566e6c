# Sourced by the scripts that run programs on a test display.
# start_xvfb [detached]: starts a private Xvfb (1280x1024x24) on a display it picks itself
# (so that displays started at the same time never collide); sets xvfb_display and
# xvfb_pid. A detached server is not a child of the caller: one that several programs share
# is not taken down with the caller's process tree when CTest stops a test that ran too long.
start_xvfb() {
  local file n
  file=$(mktemp) || return 1
  if [ "${1:-}" = detached ]; then
    (Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$file" >/dev/null 2>&1 6>&- 7>&- 8>&- 9>&- &
     echo $! >"$file.pid")
    xvfb_pid=$(cat "$file.pid")
    rm -f "$file.pid"
  else
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$file" >/dev/null 2>&1 6>&- 7>&- 8>&- 9>&- &
    xvfb_pid=$!
  fi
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

# xvfb_recorded FILE: true when FILE names a display ("DISPLAY PID") whose Xvfb still runs;
# sets xvfb_display and xvfb_pid.
xvfb_recorded() {
  local cmd=""
  [ -f "$1" ] || return 1
  read -r xvfb_display xvfb_pid <"$1" || return 1
  [ -n "${xvfb_pid:-}" ] || return 1
  read -r -d '' cmd 2>/dev/null <"/proc/$xvfb_pid/cmdline"
  [ "${cmd##*/}" = Xvfb ]
}
