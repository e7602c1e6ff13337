#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) into build-fuzz/ and
# runs each for a while on its corpus: fuzz.sh [--seconds N] [TARGET...]
#   --seconds N  per target (default 600); the targets run one after another
#   TARGET       store, replay_script, particle_file, font_tables, picture, damage_merge
#                (default: all)
# Each corpus, build-fuzz/corpus/TARGET/, starts from the seeds (resources/, the tests'
# fixtures, tests/fuzz/seeds/) and keeps what the runs find between runs. A crash, a leak,
# undefined behaviour, a slow input (over 10 s) or one that takes more than 512 MB stops
# its target: the input is kept in build-fuzz/findings/TARGET/ and the script fails.
# Prints the executions of each target. NOUGHTS_JOBS caps the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(store replay_script particle_file font_tables picture damage_merge)

scripts/setup.sh fuzz
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOUGHTS_FUZZ=ON \
  -DBUILD_TESTING=OFF -DNOUGHTS_DESKTOP=OFF -DNOUGHTS_JVM=OFF -DNOUGHTS_BENCH=OFF >/dev/null
cmake --build "$build" -j"${NOUGHTS_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# seeds TARGET: the files its corpus starts from.
seeds() {
  case $1 in
    store) ls tests/fuzz/seeds/store/* ;;
    replay_script) ls tests/replay/*.replay tests/replay/bad/* docs/screenshots/*.script ;;
    particle_file) ls resources/*.plist ;;
    font_tables) ls resources/*.ttf tests/fuzz/seeds/font/* ;;
    picture) ls resources/*.png tests/fuzz/seeds/picture/* ;;
    damage_merge) ls tests/fuzz/seeds/damage/* ;;
    *) echo "fuzz.sh: no target '$1'" >&2; return 2 ;;
  esac
}

failed=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  files=$(seeds "$target")
  # shellcheck disable=SC2086 # one file name a line, none with spaces
  cp -n $files "$corpus/"
  log=$build/$target.log
  if ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1" "$build/tests/fuzz/fuzz_$target" "$corpus" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 -max_len=1048576 \
      -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    status=ok
  else
    status="FAILED (input and report: $findings/, $log)"
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz $target: ${runs:-?} executions in $seconds s, corpus $(ls "$corpus" | wc -l) files: $status"
done
exit $failed
