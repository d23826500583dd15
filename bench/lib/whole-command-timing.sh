# Whole-command timing for the bench scripts: two commands run in turn, A B A B ..., RUNS times
# each (default 7), and the median wall time of each and the median of the pairs' ratios
# printed. Taking the ratio pair by pair keeps it fair when the shared machine's speed drifts.

# The wall time of one run of "$@", in seconds; its output is thrown away.
wall_seconds() {
  local t
  t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
  echo "$t"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# compare_in_turn NAME_A NAME_B ARRAY_A ARRAY_B: the two commands, given as the names of arrays.
compare_in_turn() {
  local -n a=$3 b=$4
  local runs=${RUNS:-7} ta tb i times_a="" times_b="" ratios=""
  "${a[@]}" >/dev/null 2>&1; "${b[@]}" >/dev/null 2>&1  # warm the caches
  for i in $(seq "$runs"); do
    ta=$(wall_seconds "${a[@]}")
    tb=$(wall_seconds "${b[@]}")
    times_a+="$ta"$'\n'; times_b+="$tb"$'\n'
    ratios+=$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f", a / b }')$'\n'
  done
  printf '%-28s median %s s\n' "$1:" "$(printf '%s' "$times_a" | median)"
  printf '%-28s median %s s\n' "$2:" "$(printf '%s' "$times_b" | median)"
  printf '%-28s median %s (of %d pairs)\n' "ratio:" "$(printf '%s' "$ratios" | median)" "$runs"
}
