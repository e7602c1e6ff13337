# shellcheck shell=bash
# Sourced by the tests that play with something other than a file at a resource's name,
# once they have set `resources` (the game's resources folder): a scratch folder removed
# at exit, and for each run a folder of its own and a store beside it.

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0 run=0

# bad_resource_run FILE [MAKE...]: the next run's $folder holds a link to each resource,
# FILE replaced by what MAKE makes at its path (nothing without MAKE); $store is its
# store's path, not made.
bad_resource_run() {
  local file=$1
  shift
  run=$((run + 1))
  folder=$scratch/$run store=$scratch/$run.store
  mkdir "$folder"
  # shellcheck disable=SC2154 # set by the script that sources this one
  for f in "$resources"/*; do ln -s "$f" "$folder/"; done
  rm "$folder/$file"
  [ $# -eq 0 ] || "$@" "$folder/$file"
}

# stored LINE: whether the run's store holds the line.
stored() { grep -qx "$1" "$store" 2>/dev/null; }

# store_text: the run's store on one line, for a failure's message.
store_text() { tr '\n' ' ' <"$store" 2>/dev/null; }

# run_failed FILE REASON WHAT: says what went wrong in the run with FILE replaced.
run_failed() {
  echo "FAIL: $1 ($2): $3"
  failed=1
}

# runs_done MESSAGE: says MESSAGE when every run passed, and exits with their status.
runs_done() {
  [ $failed -eq 0 ] && echo "$1"
  exit $failed
}
