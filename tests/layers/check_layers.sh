#!/usr/bin/env bash
# Builds each layer check of tests/layers: a layer_X_own object must compile, a
# layer_X_above object must fail, and on its header not being found (not on anything
# else). Usage: check_layers.sh BUILD_DIR TARGET:HEADER...
set -uo pipefail
build=$1
shift
failed=0
for check in "$@"; do
  target=${check%%:*} header=${check#*:}
  output=$(cmake --build "$build" --target "$target" 2>&1)
  status=$?
  case $target in
    *_own)
      if [ $status -ne 0 ]; then
        echo "FAIL: $target: its own header $header does not build:"; echo "$output"; failed=1
      fi ;;
    *)
      # GCC: "HEADER: No such file or directory"; clang: "'HEADER' file not found".
      if [ $status -eq 0 ]; then
        echo "FAIL: $target: $header, a layer above or not linked, builds"; failed=1
      elif ! grep -Eq "$header(: No such file or directory|' file not found)" <<<"$output"; then
        echo "FAIL: $target failed, but not on $header:"; echo "$output"; failed=1
      else
        echo "ok: $target: $header not found"
      fi ;;
  esac
done
exit $failed
