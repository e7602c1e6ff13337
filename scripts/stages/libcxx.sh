#!/usr/bin/env bash
# The portable part with clang and libc++, the C++ library of phones and browsers, and
# every test in it, plain and under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Below the native stages, whose window test plays in real time beside these builds.
renice -n 10 -p $$ >/dev/null
jobs=${NOUGHTS_JOBS:-$(nproc)}
export CC=clang CXX=clang++
for variant in plain sanitize; do
  dir=build-libcxx
  options=()
  if [ "$variant" = sanitize ]; then
    dir=build-libcxx-sanitize
    options=(-DNOUGHTS_SANITIZE=ON)
    export ASAN_OPTIONS=detect_stack_use_after_return=1
  fi
  rm -rf "$dir"
  echo "== libc++ ($variant): configure, build, test"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
    -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DNOUGHTS_DESKTOP=OFF -DNOUGHTS_JVM=OFF -DNOUGHTS_BENCH=OFF \
    "${options[@]}" | grep '^-- noughts'
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
