#!/usr/bin/env bash
# Runs a command inside a private headless desktop session:
#   Xvfb display + session D-Bus (+ PulseAudio with a null sink when --audio is given).
# Usage: scripts/headless.sh [--audio] [--keep-runtime] -- command [args…]
# Every process it starts is ended by PID when the command returns.
set -uo pipefail

audio=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --audio) audio=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || { echo "usage: $0 [--audio] -- command…" >&2; exit 2; }

session_dir=$(mktemp -d -t tunevara-session.XXXXXX)
pids=()
cleanup() {
  local pid
  for ((i=${#pids[@]}-1; i>=0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null && { for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done; kill -9 "$pid" 2>/dev/null; }
  done
  rm -rf "$session_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# X server on the first free display number.
exec 3>"$session_dir/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$session_dir/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 1 100); do [[ -s "$session_dir/display" ]] && break; sleep 0.05; done
[[ -s "$session_dir/display" ]] || { echo "headless: Xvfb did not start" >&2; cat "$session_dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$session_dir/display")"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR_OVERRIDE:-$session_dir/runtime}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Session bus.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$session_dir/bus" >"$session_dir/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/bus"
for _ in $(seq 1 100); do [[ -S "$session_dir/bus" ]] && break; sleep 0.05; done

if ((audio)); then
  mkdir -p "$XDG_RUNTIME_DIR/pulse"
  cat >"$session_dir/pulse.pa" <<PA
load-module module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1
load-module module-null-sink sink_name=tunevara_null rate=48000 sink_properties=device.description=Tunevara-null
set-default-sink tunevara_null
set-default-source tunevara_null.monitor
PA
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n -F "$session_dir/pulse.pa" \
    --log-target=file:"$session_dir/pulse.log" --use-pid-file=no \
    --system=no 2>"$session_dir/pulse.err" &
  pids+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  for _ in $(seq 1 100); do [[ -S "$XDG_RUNTIME_DIR/pulse/native" ]] && break; sleep 0.05; done
  [[ -S "$XDG_RUNTIME_DIR/pulse/native" ]] || { echo "headless: PulseAudio did not start" >&2; cat "$session_dir/pulse.err" "$session_dir/pulse.log" >&2 2>/dev/null; exit 1; }
fi

"$@" &
child=$!
wait "$child"
exit $?
