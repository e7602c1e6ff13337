#!/usr/bin/env bash
# Every replay script in the project, run with --exact on x86-64, aarch64, armhf and
# wasm32 (the two ARM builds under qemu-user, the browser's processor under node with
# the store in memory): the traces, exit statuses and messages must be byte-identical.
# Each processor gets a build of the program alone, from scratch.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Below the native stages, whose window test plays in real time beside these builds.
renice -n 10 -p $$ >/dev/null
jobs=${NOUGHTS_JOBS:-$(nproc)}
# name, and the toolchain file (none: this machine's own compiler; wasm32: emscripten's)
builds=("x86-64:" "aarch64:aarch64-linux-gnu" "armhf:arm-linux-gnueabihf" "wasm32:emscripten")

mapfile -t scripts < <(find tests docs bench -type f \( -name '*.replay' -o -name '*.script' \) | sort)
echo "== ${#scripts[@]} scripts"

build_and_run() {
  local name=$1 triple=$2 dir=build-exact-$1
  local options=(-DBUILD_TESTING=OFF -DNOUGHTS_DESKTOP=OFF -DNOUGHTS_JVM=OFF -DNOUGHTS_BENCH=OFF)
  local configure=(cmake) program=("$dir/noughts")
  if [ "$triple" = emscripten ]; then
    configure=(emcmake cmake)
    options+=(-DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node)
    program=(node "$dir/noughts.js")
  elif [ -n "$triple" ]; then
    options+=(-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$triple.cmake)
    program=("qemu-${triple%%-*}" -L "/usr/$triple" "$dir/noughts")  # qemu-aarch64, qemu-arm
  fi
  rm -rf "$dir"
  "${configure[@]}" -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs" --target noughts >/dev/null
  mkdir -p "$dir/traces"
  for script in "${scripts[@]}"; do
    local out=$dir/traces/${script//\//_}
    local status=0
    "${program[@]}" replay "$script" --exact >"$out" 2>"$out.err" || status=$?
    echo "exit $status" >>"$out.err"
  done
}

pids=()
for b in "${builds[@]}"; do build_and_run "${b%%:*}" "${b#*:}" & pids+=($!); done
for pid in "${pids[@]}"; do wait "$pid"; done

failed=0
for b in "${builds[@]:1}"; do
  name=${b%%:*}
  if diff -r build-exact-x86-64/traces "build-exact-$name/traces" >"build-exact-$name/traces.diff"; then
    echo "$name: every trace byte-identical to x86-64"
  else
    echo "$name: traces differ from x86-64:"
    head -n 40 "build-exact-$name/traces.diff"
    failed=1
  fi
done
lines=$(cat build-exact-x86-64/traces/* | wc -l)
echo "compared ${#scripts[@]} scripts, $lines lines each way"
exit $failed
