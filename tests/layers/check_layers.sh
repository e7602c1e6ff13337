#!/usr/bin/env bash
# Builds the layer checks of tests/layers: every layer_X_own object must compile (all in
# one build), and each layer_X_above object must fail, on its header not being found
# (not on anything else). Usage: check_layers.sh BUILD_DIR TARGET:HEADER...
set -uo pipefail
build=$1
shift
failed=0
own=()
for check in "$@"; do
  [[ $check == *_own:* ]] && own+=("${check%%:*}")
done
if ! output=$(cmake --build "$build" --target "${own[@]}" 2>&1); then
  echo "FAIL: a layer's own header does not build:"; echo "$output"; failed=1
fi
for check in "$@"; do
  target=${check%%:*} header=${check#*:}
  [[ $target == *_above ]] || continue
  output=$(cmake --build "$build" --target "$target" 2>&1)
  status=$?
  # GCC: "HEADER: No such file or directory"; clang: "'HEADER' file not found".
  if [ $status -eq 0 ]; then
    echo "FAIL: $target: $header, a layer above or not linked, builds"; failed=1
  elif ! grep -Eq "$header(: No such file or directory|' file not found)" <<<"$output"; then
    echo "FAIL: $target failed, but not on $header:"; echo "$output"; failed=1
  else
    echo "ok: $target: $header not found"
  fi
done
exit $failed
