# Sourced by the scripts that start displays, Wine sessions or servers, so that a run stops
# everything it started: when it ends, when it fails and when it is interrupted.
#
# A run is marked by QXM_RUN_DIR, a folder of its own: every process started in the run
# inherits the variable, so the run's processes are found by it in /proc wherever they went
# (a Wine session's server and services, and the displays kept for it, leave the process
# tree). The outermost script that calls run_begin makes the folder and owns the run; the
# scripts it calls take part in it. What a run keeps for reuse (the display and the Wine
# session of a prefix) is listed in the folder and stopped by the owner at the end; any other
# process of the run still alive then was left behind by mistake: it is named and stopped,
# and the run fails.

. "${BASH_SOURCE[0]%/*}/xvfb.sh"

# run_begin: takes part in the run going on, or begins one (run_owner=1).
run_begin() {
  run_signal=""
  run_fg_pid=""
  if [ -n "${QXM_RUN_DIR:-}" ] && [ -d "$QXM_RUN_DIR" ]; then
    run_owner=0
    return 0
  fi
  QXM_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/qxm-run.XXXXXX") || exit 1
  export QXM_RUN_DIR
  run_owner=1
}

# run_pids: the run's live processes, one pid a line. grep runs without the variable, so it
# does not find itself; the owner's own forks show the environment it was started with.
run_pids() {
  local files f
  files=$(env -u QXM_RUN_DIR grep -lszxF -- "QXM_RUN_DIR=$QXM_RUN_DIR" /proc/[0-9]*/environ) || true
  for f in $files; do
    f=${f#/proc/}
    f=${f%/environ}
    [ "$f" = $$ ] || [ "$f" = "$BASHPID" ] || echo "$f"
  done
}

# run_alive PID...: true while one of them runs (a zombie has ended).
run_alive() {
  local p stat
  for p; do
    stat=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    [ "${stat%% *}" = Z ] || return 0
  done
  return 1
}

# run_stop PID...: asks them to end, forces those that have not after 5 s, and returns when
# they are gone.
run_stop() {
  [ $# -gt 0 ] || return 0
  local _
  kill -TERM "$@" 2>/dev/null
  for _ in $(seq 1 50); do run_alive "$@" || return 0; sleep 0.1; done
  kill -KILL "$@" 2>/dev/null
  for _ in $(seq 1 50); do run_alive "$@" || return 0; sleep 0.1; done
}

# run_describe PID...: one line for each of them.
run_describe() {
  local p
  for p; do ps -o pid=,args= -p "$p" 2>/dev/null | sed 's/^ */    /'; done
}

# run_keep_prefix PREFIX: the run uses that Wine prefix (its session, its kept display).
run_keep_prefix() {
  printf '%s\n' "$1" >>"$QXM_RUN_DIR/wine-prefixes"
}

# run_stop_prefix PREFIX: stops the Wine session of PREFIX and the display wine-run keeps
# for it (PREFIX.display: the display and the pid of its server).
run_stop_prefix() {
  local prefix=$1
  if [ -f "$prefix/system.reg" ]; then
    WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null
    WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -w 2>/dev/null
  fi
  if xvfb_recorded "$prefix.display"; then run_stop "$xvfb_pid"; fi
  rm -f "$prefix.display"
}

# run_fg COMMAND...: runs a command as the script's foreground step, in a way that lets an
# interrupt reach the script at once (a trap waits for a foreground command to end).
run_fg() {
  "$@" <&0 &
  run_fg_wait
}

# run_fg_to FILE COMMAND...: the same with the command's output added to FILE. (A redirection
# of the call itself would also take the messages of a trap that runs meanwhile.)
run_fg_to() {
  local file=$1
  shift
  "$@" <&0 >>"$file" 2>&1 &
  run_fg_wait
}

run_fg_wait() {
  run_fg_pid=$!
  local status=0
  wait "$run_fg_pid" || status=$?
  run_fg_pid=""
  return $status
}

# run_traps: the owner's (and a taking part script's) handling of the end: on INT, TERM or
# HUP the script exits with 128 + the signal's number; at every exit its own background jobs
# are stopped, the function run_cleanup is called when the script defines one, and the owner
# ends the run. A run with processes left behind at a normal end fails.
run_traps() {
  trap 'run_signal=INT; exit 130' INT
  trap 'run_signal=TERM; exit 143' TERM
  trap 'run_signal=HUP; exit 129' HUP
  trap run_exit EXIT
}

run_exit() {
  local status=$? jobs_left
  trap '' INT TERM HUP
  set +e
  if [ -n "$run_signal" ]; then
    echo "=== interrupted ($run_signal): stopping what the run started" >&2
    jobs_left=$(jobs -p)
    # shellcheck disable=SC2086
    [ -z "$jobs_left$run_fg_pid" ] || kill -TERM $jobs_left $run_fg_pid 2>/dev/null
  fi
  if declare -F run_cleanup >/dev/null; then run_cleanup || status=1; fi
  run_end || status=1
  exit $status
}

# run_end: the owner's end of the run (the others return at once): stops what the run kept
# and then whatever else of it is still alive. After an interrupt that is simply done; at a
# normal end a process still alive is a fault, and the run fails.
run_end() {
  [ "${run_owner:-0}" = 1 ] || return 0
  local status=0 prefix pids _
  if [ -n "$run_signal" ]; then
    # Stop the run's processes first, so that none goes on starting others.
    for _ in 1 2 3; do
      pids=$(run_pids)
      [ -n "$pids" ] || break
      # shellcheck disable=SC2086
      run_stop $pids
    done
  fi
  if [ -f "$QXM_RUN_DIR/wine-prefixes" ]; then
    while read -r prefix; do run_stop_prefix "$prefix"; done < <(sort -u "$QXM_RUN_DIR/wine-prefixes")
  fi
  # A program whose display or Wine session has just been stopped gets a few seconds to end.
  for _ in $(seq 1 50); do
    pids=$(run_pids)
    [ -n "$pids" ] || break
    sleep 0.2
  done
  if [ -n "$pids" ]; then
    if [ -z "$run_signal" ]; then
      echo "=== processes this run started were still running at its end (now stopped):" >&2
      # shellcheck disable=SC2086
      run_describe $pids >&2
      status=1
    fi
    for _ in 1 2 3; do
      # shellcheck disable=SC2086
      run_stop $pids
      pids=$(run_pids)
      [ -n "$pids" ] || break
    done
  fi
  rm -rf "$QXM_RUN_DIR"
  return $status
}
