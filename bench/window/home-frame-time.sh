#!/usr/bin/env bash
# The window at catalogue scale: serves the sample catalogue grown to N movies (all of them on the home
# screen, 100 a row) with a generated poster each, warms the server (every poster made once, so that the run
# measures the app, not the poster generator), and runs the app in its window through a script:
#   - the load phase: from the home screen's opening until its first screen's posters show (the time taken),
#     and the frames until then and for 2 s after: mean, 95th percentile, worst, frames over 16.7 and 33 ms;
#   - the frame time at rest on the home screen (300 frames), here and with SMALL and LARGE movies;
#   - scrolling down through every row, with the peak resident memory;
#   - a search submit's main-thread time, here and with SEARCH_LARGE movies.
# Without a display it draws off screen (SDL's offscreen driver, software GL).
#   bench/window/home-frame-time.sh [MOVIES] [SMALL] [LARGE] [SEARCH_LARGE]
# With BEFORE=path/to/an/older/flickvane, that binary runs first on the same servers, measured from outside
# (its own frame-time report and /usr/bin/time's peak memory), since it may lack the script commands used here.
# With BEFORE_SCRIPTED=1 as well, the older binary knows them: it runs the same script as this one.
# ROUNDS (default 2) sets how many interleaved rounds the main size gets.
set -euo pipefail
cd "$(dirname "$0")/../.."
movies="${1:-5000}"
small="${2:-1000}"
large="${3:-20000}"
search_large="${4:-40000}"
app=build/tools/flickvane
[ -x "$app" ] || scripts/build >/dev/null
scripts/make-test-stream build/demo-stream >/dev/null

work=$(mktemp -d)
servers=()
trap 'for s in "${servers[@]}"; do kill "$s" 2>/dev/null || true; wait "$s" 2>/dev/null || true; done; rm -rf "$work"' EXIT
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export SDL_VIDEODRIVER=offscreen

# Starts a server for N movies, warms it (the posters the app asks for: the first 15 of every home row) and
# points the app's catalogue settings at it.
serve() {
  local n=$1 port="$work/port-$1"
  # Its complaints about clients that hang up are not the app's.
  python3 scripts/media-server.py data/sample-catalogue build/demo-stream "$port" --movies "$n" 2>/dev/null &
  servers+=($!)
  for _ in $(seq 400); do [ -s "$port" ] && break; sleep 0.05; done
  base="http://127.0.0.1:$(cat "$port")"
  [ "${2:-}" = nowarm ] || python3 - "$base" <<'PY'
import concurrent.futures, json, sys, urllib.request
base = sys.argv[1]
movies = {m["id"]: m for m in json.load(urllib.request.urlopen(base + "/movies.json"))}
rows = json.load(urllib.request.urlopen(base + "/home.json"))
urls = [movies[i]["data"]["thumbUrl"]["iv"] for row in rows for i in row["movies"][:15] if i in movies]
with concurrent.futures.ThreadPoolExecutor(8) as pool:
    list(pool.map(lambda u: urllib.request.urlopen(u).read(), urls))
PY
  for file in MOVIES PERSONS HOME; do
    name=$(echo "$file" | tr '[:upper:]' '[:lower:]').json
    export "FLICKVANE_${file}_URL=$base/$name" "FLICKVANE_${file}_BACKUP_URL=$base/backup/$name"
  done
  export FLICKVANE_PROBE_URL="$base/probe.png"
}

# The script of one run: LABEL and what to measure: all (load, rest, scroll, search), rest or search.
script() {
  local label=$1 what=$2
  echo "wait-ready"
  echo "frame-times $label-start"
  if [ "$what" != search ]; then
    echo "wait-pictures 3000"
    echo "seconds 2"
    echo "frame-times $label-load"
    echo "frames 300"
    echo "frame-times $label-rest"
  fi
  if [ "$what" = all ]; then
    for _ in $(seq 120); do echo "scroll 2"; echo "frames 4"; done
    echo "frames 30"
    echo "frame-times $label-scroll"
  fi
  if [ "$what" != rest ]; then
    echo "tap SearchTab"
    echo "frames 5"
    # The first search builds the screen's search index; the second is the submit measured.
    echo "type Query comedy"
    echo "time \"submit Query\""
    echo "type Query drama"
    echo "time \"submit Query\""
    echo "frames 30"
    echo "frame-times $label-search"
  fi
}

# Runs BINARY (this build's by default) through the script, printed with LABEL.
run_scripted() {
  local n=$1 what=$2 binary=${3:-$app} label=${4:-after }
  script "$n" "$what" > "$work/script-$n"
  rm -rf "$work/data-$n"
  "$binary" --data-dir "$work/data-$n" --script "$work/script-$n" 2>/dev/null |
    grep -E "frames,|pictures shown|submit Query" | sed "s/^/$label $n movies: /"
}

run_after() { run_scripted "$1" "$2"; }

run_before() {
  local n=$1
  if [ -n "${BEFORE_SCRIPTED:-}" ]; then
    run_scripted "$n" "${2:-rest}" "$BEFORE" before
    return
  fi
  /usr/bin/time -f "peak RSS %M kB" "$BEFORE" --data-dir "$work/before-$n" --frames 1200 2>&1 |
    grep -E "^mean frame time|^peak RSS" | sed "s/^/before $n movies: /"
}

serve "$movies"
echo "== $movies movies (rounds interleaved: before, after, before, after)"
for round in $(seq "${ROUNDS:-2}"); do
  [ -n "${BEFORE:-}" ] && run_before "$movies" all
  run_after "$movies" all
done
for n in "$small" "$large"; do
  serve "$n"
  echo "== $n movies"
  [ -n "${BEFORE:-}" ] && run_before "$n"
  run_after "$n" rest
done
serve "$search_large" nowarm
echo "== $search_large movies (search)"
run_after "$search_large" search
