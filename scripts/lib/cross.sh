#!/usr/bin/env bash
# Cross-builds the portable part from scratch for one processor with the toolchain file
# cmake/toolchains/TRIPLE.cmake and runs its tests under qemu-user, then does the same
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: cross.sh TRIPLE NAME [compiler flags for the sanitizer build...]
set -euo pipefail
cd "$(dirname "$0")/../.."
# Below the native stages, whose window test plays in real time beside these builds.
renice -n 10 -p $$ >/dev/null
triple=$1 name=$2
shift 2
sanitizer_flags="$*"
jobs=${NOUGHTS_JOBS:-$(nproc)}
toolchain=-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/$triple.cmake

# LeakSanitizer cannot run under qemu-user; GoogleTest's test discovery runs the test
# programs during the build, so the build needs this too.
export ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1

for variant in plain sanitize; do
  dir=build-$name
  options=()
  if [ "$variant" = sanitize ]; then
    dir=build-$name-sanitize
    options=(-DNOUGHTS_SANITIZE=ON "-DCMAKE_CXX_FLAGS=$sanitizer_flags" "-DCMAKE_C_FLAGS=$sanitizer_flags")
  fi
  rm -rf "$dir"
  echo "== $name ($variant): configure, build, test"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$toolchain" "${options[@]}" | grep '^-- noughts'
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
