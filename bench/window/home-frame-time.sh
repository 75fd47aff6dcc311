#!/usr/bin/env bash
# The window's frame time on the home screen of a large catalogue: serves the sample catalogue grown to N
# movies (default 5000, all of them on the home screen, 100 a row) with a generated poster each, runs the app
# in its window for FRAMES frames (default 1200, 20 s at 60 frames per second) and prints its frame-time
# report: the mean over every frame (the catalogue and its posters loading included) and over the last 300.
# Without a display it draws off screen (SDL's offscreen driver, software GL).
#   bench/window/home-frame-time.sh [MOVIES] [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/../.."
movies="${1:-5000}"
frames="${2:-1200}"
scripts/build >/dev/null
scripts/make-test-stream build/demo-stream

work=$(mktemp -d)
python3 scripts/media-server.py data/sample-catalogue build/demo-stream "$work/port" --movies "$movies" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 200); do [ -s "$work/port" ] && break; sleep 0.05; done
base="http://127.0.0.1:$(cat "$work/port")"
for file in MOVIES PERSONS HOME; do
  name=$(echo "$file" | tr '[:upper:]' '[:lower:]').json
  export "FLICKVANE_${file}_URL=$base/$name" "FLICKVANE_${file}_BACKUP_URL=$base/backup/$name"
done
export FLICKVANE_PROBE_URL="$base/probe.png"
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen

build/tools/flickvane --data-dir "$work/data" --frames "$frames" 2>&1 | grep -E "^mean frame time|lists for home"
