# Starts a private PulseAudio server with one null sink ("test") for the tests, and stops it.
# Source this file, call start_sound_server, and stop_sound_server when done.

start_sound_server() {
  SONARITH_PULSE_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR=$SONARITH_PULSE_DIR
  export PULSE_SERVER=unix:$SONARITH_PULSE_DIR/pulse/native
  pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
    --use-pid-file=yes --log-target=file:"$SONARITH_PULSE_DIR/pulse.log" \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=test sink_properties=device.description=Test-Sink"
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the private sound server did not start; its log:" >&2
  cat "$SONARITH_PULSE_DIR/pulse.log" >&2 || true
  return 1
}

stop_sound_server() {
  [ -n "${SONARITH_PULSE_DIR:-}" ] || return 0
  local pid
  pid=$(cat "$SONARITH_PULSE_DIR/pulse/pid" 2>/dev/null || true)
  pulseaudio --kill 2>/dev/null || true
  # The server removes its own files as it exits; wait for it before removing the folder.
  for _ in $(seq 50); do
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -rf "$SONARITH_PULSE_DIR"
  SONARITH_PULSE_DIR=
}
