#!/usr/bin/env bash
# Times bench/vtt2srt against `cp` of the same generated WebVTT file (about 21 MB; the anchor: the goal is at most
# 3x) and against ffmpeg's conversion, all as whole processes run in interleaved rounds, and prints the medians
# and the ratios (min / median over the rounds). Not part of CI: it installs ffmpeg when that is missing.
#
#   bench/vtt_vs_ffmpeg.sh            uses $FLICKVANE_BUILD_DIR, else the default build folder (build/)
#   RUNS=9 SIZE_MB=50 bench/vtt_vs_ffmpeg.sh
#   FFMPEG=0 VTT2SRT=OLD/bench/vtt2srt/vtt2srt bench/vtt_vs_ffmpeg.sh    another converter, without ffmpeg
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build="${FLICKVANE_BUILD_DIR:-$repo/build}"
runs="${RUNS:-5}"
size_mb="${SIZE_MB:-20}"
with_ffmpeg="${FFMPEG:-1}"

if [ "$with_ffmpeg" = 1 ] && ! command -v ffmpeg >/dev/null 2>&1; then
  echo "Installing ffmpeg..."
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends ffmpeg >/dev/null
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  if [ -n "${FLICKVANE_BUILD_DIR:-}" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  else
    (cd "$repo" && cmake --preset default >/dev/null)
  fi
fi
cmake --build "$build" --target vtt2srt >/dev/null
ours="${VTT2SRT:-$build/bench/vtt2srt/vtt2srt}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/ffmpeg" "$work/cp"

# Cues 250 ms apart stay inside one day at this size. About a third carry identifiers, a quarter cue settings,
# half two or three lines of text; cues in the first hour alternate with short-form timecodes; a few notes.
# No STYLE block: ffmpeg writes an empty file for input that has one, which would flatter it.
awk -v limit=$((size_mb * 1024 * 1024)) '
function stamp(ms, short,   h, m, s, f) {
  h = int(ms / 3600000); m = int(ms / 60000) % 60; s = int(ms / 1000) % 60; f = ms % 1000
  return short ? sprintf("%02d:%02d.%03d", m, s, f) : sprintf("%02d:%02d:%02d.%03d", h, m, s, f)
}
BEGIN {
  out = "WEBVTT - generated\n\n"
  printf "%s", out; total = length(out)
  split("align:start position:10%|line:0 size:50%|position:90%,line-right align:end|vertical:rl", settings, "|")
  for (i = 0; total < limit; i++) {
    start = i * 250; end = start + 240
    block = ""
    if (i % 500 == 0) block = block "NOTE block " i " of the generated file\n\n"
    if (i % 3 == 0) block = block (i % 2 ? "cue-" i : i + 1) "\n"
    short = end < 3600000 && i % 2
    block = block stamp(start, short) " --> " stamp(end, short)
    if (i % 4 == 1) block = block " " settings[int(i / 4) % 4 + 1]
    block = block "\n<v Speaker " i % 7 ">Line " i " of the captions, with some words to read.\n"
    if (i % 2 == 0) block = block "A second line - with a dash and <i>markup</i>.\n"
    if (i % 10 == 0) block = block "And a third one, because \"quotes\" happen too.\n"
    block = block "\n"
    printf "%s", block; total += length(block)
  }
}' > "$work/in.vtt"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_ns() { date +%s%N; }

run_ours() { "$ours" "$work/in.vtt" "$work/ours"; }
run_ffmpeg() { [ "$with_ffmpeg" = 1 ] || return 0; ffmpeg -nostdin -loglevel error -y -i "$work/in.vtt" "$work/ffmpeg/in.srt"; }
run_cp() { cp "$work/in.vtt" "$work/cp/in.vtt"; }

echo "input: $(du -h "$work/in.vtt" | cut -f1), $(grep -c -- '-->' "$work/in.vtt") cues; $runs runs each"
run_ours; run_ffmpeg; run_cp   # warm the file cache and check that they work

: > "$work/ours.times"; : > "$work/ffmpeg.times"; : > "$work/cp.times"
for _ in $(seq "$runs"); do   # interleaved, so all see the same machine load
  t0=$(now_ns); run_ours; t1=$(now_ns); run_cp; t2=$(now_ns); run_ffmpeg; t3=$(now_ns)
  echo $(( (t1 - t0) / 1000 )) >> "$work/ours.times"     # microseconds
  echo $(( (t2 - t1) / 1000 )) >> "$work/cp.times"
  echo $(( (t3 - t2) / 1000 )) >> "$work/ffmpeg.times"
done
ours_ms=$(median < "$work/ours.times" | awk '{ printf "%.1f", $1 / 1000 }')
cp_ms=$(median < "$work/cp.times" | awk '{ printf "%.1f", $1 / 1000 }')
ffmpeg_ms=$(median < "$work/ffmpeg.times" | awk '{ printf "%.1f", $1 / 1000 }')
# The ratio to cp round by round, so that each compares runs made under the same load.
cp_ratios=$(paste "$work/ours.times" "$work/cp.times" | awk '{ printf "%.3f\n", $1 / $2 }')
cp_min=$(echo "$cp_ratios" | sort -n | head -1)
cp_median=$(echo "$cp_ratios" | median)

printf 'vtt2srt median: %s ms\ncp      median: %s ms\n' "$ours_ms" "$cp_ms"
printf 'ratio to cp (vtt2srt / cp): %.2fx min, %.2fx median (goal at most 3x)\n' "$cp_min" "$cp_median"
[ "$with_ffmpeg" = 1 ] || exit 0
ours_cues=$(grep -c -- '-->' "$work/ours/in.srt" || true)
ffmpeg_cues=$(grep -c -- '-->' "$work/ffmpeg/in.srt" || true)
echo "cues written: vtt2srt $ours_cues, ffmpeg $ffmpeg_cues"
[ "$ours_cues" = "$ffmpeg_cues" ] || echo "warning: the two outputs differ in cue count, so the times are not comparable" >&2
printf 'ffmpeg  median: %s ms\n' "$ffmpeg_ms"
awk -v a="$ours_ms" -v b="$ffmpeg_ms" 'BEGIN { printf "ratio (ffmpeg / vtt2srt): %.1fx\n", b / a }'
