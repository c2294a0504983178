#!/usr/bin/env bash
# Runs one shard of a Qt Test program: the program lists its test functions and data
# rows (-datatags), and shard <n> of <count> runs every count-th of them from the n-th
# on, in their order. Together the shards run every row once, rows added later included.
#     tests/shard.sh <n> <count> <program>
set -euo pipefail
shard=$1
count=$2
program=$3

listing=$("$program" -datatags)
selected=()
index=0
while IFS= read -r line; do
  # "<class> <function>" or "<class> <function> <tag>"; a tag may hold spaces.
  rest=${line#* }
  function=${rest%% *}
  [ -n "$function" ] && [ "$rest" != "$line" ] || continue
  if [ $((index % count)) -eq $((shard - 1)) ]; then
    if [ "$rest" = "$function" ]; then
      selected+=("$function")
    else
      selected+=("$function:${rest#* }")
    fi
  fi
  index=$((index + 1))
done <<<"$listing"

if [ ${#selected[@]} -eq 0 ]; then
  echo "shard.sh: shard $shard of $count of $program has no test function to run" >&2
  exit 1
fi
exec "$program" "${selected[@]}"
