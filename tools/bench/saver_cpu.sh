#!/usr/bin/env bash
# What the Linux savers cost: CPU-seconds per second and frames per second of
# the X11 saver (on a private Xvfb, drawing into its root window) and of
# vorlith-wayland --saver (under a private headless sway), at 1920x1080 and
# 3840x2160, with the default threads beside --threads 1, legs alternating in
# one run; and a setting one thread cannot hold at 60 frames a second (model 7,
# 255 iterations, zoom 100, 4K). Not a test: it prints a table.
#
#   tools/bench/saver_cpu.sh [BUILD_DIR] [SECONDS]
#
# BUILD_DIR defaults to build/native; each leg warms up 2 s, then measures
# SECONDS (default 6). As root, sway runs as uid 65534 (it refuses root).
set -euo pipefail
build=$(realpath "${1:-build/native}")
seconds=${2:-6}
hack=$build/x11/vorlith
client=$build/wayland/vorlith-wayland
for program in "$hack" "$client"; do
  [[ -x $program ]] || { echo "saver_cpu: $program is not built" >&2; exit 2; }
done
for tool in Xvfb sway setpriv; do
  command -v "$tool" >/dev/null || { echo "saver_cpu: $tool is missing" >&2; exit 2; }
done

# A short private folder for sockets and copies (a Unix socket's path holds
# 107 bytes), removed at exit with everything started here.
work=$(mktemp -d /tmp/vorlith-bench-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$client" "$work/vorlith-wayland"
chmod 755 "$work/vorlith-wayland"

ticks=$(getconf CLK_TCK)
# utime + stime of every thread of the process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

as_session_user=()
if [[ $(id -u) -eq 0 ]]; then as_session_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi

start_xvfb() {  # SIZE -> sets xdisplay
  local fifo=$work/xvfb.fd
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$fifo" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  xvfb_pid=$!
  read -r number <"$fifo"
  xdisplay=:$number
}

start_sway() {  # SIZE -> sets wayland_env
  local run=$work/run-$1 home=$work/home-$1
  mkdir -p "$run" "$home"
  chmod 700 "$run" "$home"
  [[ $(id -u) -eq 0 ]] && chown 65534:65534 "$run" "$home"
  printf 'output HEADLESS-1 mode %s@60Hz position 0 0\n' "$1" >"$work/sway-$1.config"
  chmod 644 "$work/sway-$1.config"
  "${as_session_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway-$1.config" >"$work/sway-$1.log" 2>&1 &
  pids+=($!)
  sway_pid=$!
  for _ in $(seq 100); do
    socket=$(cd "$run" && ls wayland-[0-9] 2>/dev/null | head -n1 || true)
    [[ -n $socket ]] && break
    sleep 0.1
  done
  [[ -n $socket ]] || { echo "saver_cpu: sway did not start: $(cat "$work/sway-$1.log")" >&2; exit 1; }
  wayland_env=(env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$run"
               WAYLAND_DISPLAY="$socket")
}

# One leg: the program started, warmed up, measured; prints "cpu fps".
measure() {  # LOG COMMAND...
  local log=$1
  shift
  "$@" 2>"$log" &
  local pid=$!
  sleep 2
  # setpriv and env exec the saver: the same process.
  local saver=$pid
  local before after t0 t1
  before=$(cpu_ticks "$saver")
  t0=$(date +%s.%N)
  sleep "$seconds"
  after=$(cpu_ticks "$saver")
  t1=$(date +%s.%N)
  kill -TERM "$saver"
  wait "$pid" 2>/dev/null || true
  # Frames a second over the whole run, warm-up included.
  read -r frames total < <(sed -nE 's/.*: ([0-9]+) frames in ([0-9.]+) s/\1 \2/p' "$log")
  awk -v b="$before" -v a="$after" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v f="$frames" -v s="$total" \
    'BEGIN { printf "%.3f %.1f\n", (a - b) / hz / (t1 - t0), f / s }'
}

sizes=(1920x1080 3840x2160)
printf '%-9s %-10s %-26s %10s %6s\n' saver size settings cpu-s/s fps
for size in "${sizes[@]}"; do
  start_xvfb "$size"
  start_sway "$size"
  settings_list=("default" "heavy")
  [[ $size == 1920x1080 ]] && settings_list=("default")
  for settings in "${settings_list[@]}"; do
    extra=()
    [[ $settings == heavy ]] && extra=(--model 7 --iterations 255 --zoom 100)
    for threads in default 1; do
      threads_args=()
      [[ $threads == 1 ]] && threads_args=(--threads 1)
      label="$settings, threads $threads"
      # XDG_CONFIG_HOME in the work folder: no user's settings file.
      read -r cpu fps < <(measure "$work/x11.log" env XDG_CONFIG_HOME="$work/none" DISPLAY="$xdisplay" \
        "$hack" --root --report-frames "${extra[@]}" "${threads_args[@]}")
      printf '%-9s %-10s %-26s %10s %6s\n' x11 "$size" "$label" "$cpu" "$fps"
      read -r cpu fps < <(measure "$work/wayland.log" "${as_session_user[@]}" "${wayland_env[@]}" \
        "$work/vorlith-wayland" --saver --report-frames "${extra[@]}" "${threads_args[@]}")
      printf '%-9s %-10s %-26s %10s %6s\n' wayland "$size" "$label" "$cpu" "$fps"
    done
  done
  kill "$xvfb_pid" "$sway_pid" 2>/dev/null || true
  wait "$xvfb_pid" "$sway_pid" 2>/dev/null || true
done
echo "($(nproc) cores; cpu-s/s: CPU-seconds of the saver's process per second; fps: frames it drew a second)"
