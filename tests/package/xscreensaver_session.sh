# shellcheck shell=bash disable=SC2034  # hack_pid is for the scripts that source this
# Debian's XScreenSaver daemon on a private Xvfb, running the hack the way a
# user's ~/.xscreensaver does. Sourced, not run.
#
# The daemon launches no hacks as root, so under root it runs as nobody, with a
# HOME of its own that holds ~/.xscreensaver and a copy of the hack (the build
# folder may not be readable by that user). Xvfb runs with -ac so that user may
# connect.
#   session_start DIR W H HACK   Xvfb at W x H, the fresh HOME, the hack copied in
#   session_config LINE...       ~/.xscreensaver with these programs lines
#   session_daemon               starts the daemon and waits until it answers
#   saver_command ARG...         xscreensaver-command as the daemon's user
#   session_stop                 ends the daemon and Xvfb, removes the HOME

if (( EUID == 0 )); then SAVER_UID=65534; else SAVER_UID=$EUID; fi
session_dir='' saver_home='' saver_hack='' daemon_pid='' xvfb_pid=''
hack_pid=''
SAVER_USER=$(id -un "$SAVER_UID" 2>/dev/null || echo "$SAVER_UID")

# as_saver CMD...: CMD as the daemon's user, in a clean environment.
as_saver() {
  local env=(env -i HOME="$saver_home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8)
  if (( EUID == 0 )); then
    setpriv --reuid="$SAVER_UID" --regid="$SAVER_UID" --clear-groups "${env[@]}" USER="$SAVER_USER" \
      LOGNAME="$SAVER_USER" "$@"
  else
    "${env[@]}" USER="$SAVER_USER" LOGNAME="$SAVER_USER" "$@"
  fi
}

session_start() {
  session_dir=$1
  local width=$2 height=$3 hack=$4
  rm -rf "$session_dir"
  mkdir -p "$session_dir"
  # Xvfb picks a free display number itself and reports it.
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -ac 3>"$session_dir/display" \
    >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local n=
  for _ in $(seq 100); do
    n=$(tr -dc 0-9 <"$session_dir/display")
    [[ -n $n ]] && break
    sleep 0.1
  done
  if [[ -z $n ]]; then
    echo "xscreensaver-session: Xvfb did not start: $(cat "$session_dir/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=:$n
  # The saver's home lives in the session folder, where the saver's user can
  # reach it; only a build folder that user cannot enter (under a private
  # home) sends it to the temporary folder.
  saver_home=$session_dir/saver-home
  rm -rf "$saver_home"
  mkdir -p "$saver_home"
  if (( EUID == 0 )) && ! setpriv --reuid="$SAVER_UID" --regid="$SAVER_UID" --clear-groups test -x "$saver_home"; then
    saver_home=$(mktemp -d /tmp/vorlith-saver-home.XXXXXX)
  fi
  chmod 755 "$saver_home"
  saver_hack=$saver_home/vorlith
  cp "$hack" "$saver_hack"
  chmod 755 "$saver_hack"
  if (( EUID == 0 )); then chown -R "$SAVER_UID:$SAVER_UID" "$saver_home"; fi
}

# No fading or splash screen, so the hack starts at once and owns the screen;
# no locking, which would need a password.
session_config() {
  {
    echo "mode: one"
    echo "selected: 0"
    echo "lock: False"
    echo "fade: False"
    echo "unfade: False"
    echo "splash: False"
    echo "dpmsEnabled: False"
    echo "timeout: 1:00:00"
    printf 'programs: \\\n'
    local line
    for line in "$@"; do printf '  %s \\n\\\n' "$line"; done
    echo
  } >"$saver_home/.xscreensaver"
  if (( EUID == 0 )); then chown "$SAVER_UID:$SAVER_UID" "$saver_home/.xscreensaver"; fi
}

saver_command() { as_saver xscreensaver-command "$@"; }

session_daemon() {
  as_saver xscreensaver --no-splash >"$session_dir/daemon.log" 2>&1 &
  daemon_pid=$!
  for _ in $(seq 100); do
    saver_command -time >/dev/null 2>&1 && return 0
    running "$daemon_pid" || break
    sleep 0.1
  done
  echo "xscreensaver-session: the daemon did not answer: $(cat "$session_dir/daemon.log")" >&2
  return 1
}

# hack_pids: the running processes of this session's copy of the hack.
hack_pids() {
  local pid
  for pid in $(pgrep -x vorlith); do
    [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$saver_hack" ]] && echo "$pid"
  done
  return 0
}

# wait_hack SECONDS: sets hack_pid to the one running hack, or fails.
wait_hack() {
  local deadline=$(( SECONDS + $1 )) pids
  while (( SECONDS < deadline )); do
    pids=$(hack_pids)
    if [[ -n $pids ]]; then
      sleep 0.2
      pids=$(hack_pids)
      if [[ $(wc -w <<<"$pids") -eq 1 ]]; then hack_pid=$pids; return 0; fi
    fi
    sleep 0.1
  done
  hack_pid=
  return 1
}

# running PID: process PID exists and is not a zombie. The daemon does not wait
# for the hacks it ends, so an ended hack may linger as a zombie of whatever
# process adopts it.
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]]
}

# wait_gone PID SECONDS: until process PID has ended.
wait_gone() {
  local deadline=$(( SECONDS + $2 ))
  while running "$1"; do
    (( SECONDS < deadline )) || return 1
    sleep 0.1
  done
}

# shm_of PID: shared-memory segments (ids) that process PID created.
shm_of() { ipcs -m -p | awk -v p="$1" '$1 ~ /^[0-9]+$/ && $3 == p {print $1}'; }

# shm_of_user: shared-memory segments (ids) the daemon's user created.
shm_of_user() {
  ipcs -m -c | awk -v u="$SAVER_UID" -v n="$SAVER_USER" '$1 ~ /^[0-9]+$/ && ($3 == n || $3 == u) {print $1}' | sort
}

# capture FORMAT:FILE: the whole screen (rgb:, png:, ...).
capture() { xwd -root -silent | "$CONVERT" xwd:- -depth 8 "$1"; }

session_stop() {
  if [[ -n ${daemon_pid:-} ]] && running "$daemon_pid"; then
    saver_command -exit >/dev/null 2>&1 || true
    wait_gone "$daemon_pid" 5 || kill "$daemon_pid" 2>/dev/null || true
  fi
  [[ -n ${daemon_pid:-} ]] && wait "$daemon_pid" 2>/dev/null
  local pid
  for pid in $(hack_pids); do kill "$pid" 2>/dev/null || true; done
  if [[ -n ${xvfb_pid:-} ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  if [[ -n ${saver_home:-} && -d $saver_home ]]; then rm -rf "$saver_home"; fi
  daemon_pid='' xvfb_pid='' saver_home=''
}
