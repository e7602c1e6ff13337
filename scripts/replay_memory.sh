#!/usr/bin/env bash
# Peak resident memory of a replay over many rounds: the script is generated on the fly
# and piped in, the trace goes to /dev/null. Flat memory means the peak barely grows
# with the number of rounds. Usage: replay_memory.sh NOUGHTS [ROUNDS...]
# (default 1000 10000 100000)
set -euo pipefail
noughts=$1
shift
rounds=("$@")
[ ${#rounds[@]} -eq 0 ] && rounds=(1000 10000 100000)

# Two players; player one wins the left column each round and so opens the next.
script() {
  printf 'wait 2.2\ntapd 384 300\nwait 0.6\n'
  for ((i = 0; i < $1; ++i)); do
    printf 'tapd 184 312\ntapd 384 312\ntapd 184 512\ntapd 584 312\ntapd 184 712\n'
    printf 'wait 2.0\ntapd 384 212\nwait 1.2\n'
  done
}

for n in "${rounds[@]}"; do
  report=$(mktemp)
  script "$n" | /usr/bin/time -f '%M %e' -o "$report" "$noughts" replay /dev/stdin >/dev/null
  read -r peak seconds <"$report"
  rm -f "$report"
  echo "$n rounds: peak resident $peak kB, $seconds s"
done
