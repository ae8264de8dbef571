#!/usr/bin/env bash
# A libFuzzer campaign on nubocheck's fuzz targets (lookup, lint, convert,
# calendar), built with AddressSanitizer and UndefinedBehaviorSanitizer:
#
#   tests/check/fuzz/campaign.sh [SECONDS [WORKERS [TARGET...]]]
#
# Each target runs SECONDS (default 1200) on WORKERS processes (default: the
# machine's cores shared among the targets), all targets at once, from seeds
# near nubo's 10240-byte limit and with the dictionary of keys (nubo.dict).
# The corpus grows in build/fuzz/corpus/TARGET; findings land in
# build/fuzz/findings/TARGET. At the end a table says executions, executions
# a second per worker, coverage and findings; the exit code is 1 when
# anything was found. CI runs it for a few seconds a target.
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds=${1:-1200}
targets=("${@:3}")
[ ${#targets[@]} -gt 0 ] || targets=(lookup lint convert calendar)
workers=${2:-$(( $(nproc) / ${#targets[@]} > 0 ? $(nproc) / ${#targets[@]} : 1 ))}
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DNUBO_SANITIZE=ON -DNUBOCHECK_LIBFUZZER=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/nubocheck_fuzz_}" >/dev/null

# Seeds: the example around the 10240-byte boundary, a key just before it,
# on it and just behind it; and the example as it is.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
python3 - "$seeds" <<'PY'
import sys
folder = sys.argv[1]
example = open("examples/NUBO.DAT", "rb").read()
body = example[:example.index(b"\x1a")]
open(f"{folder}/example", "wb").write(example)
for size in (10200, 10238, 10240, 10242, 10300):
    filler = b"' " + b"p" * (size - len(body) - 5) + b"\r\n"
    open(f"{folder}/end-{size}", "wb").write(body + filler + b"\x1a")
for at in (10230, 10236, 10238, 10240):  # where "\r\n-E" begins
    filler = b"' " + b"p" * (at - len(b"t\r\n") - 4) + b"\r\n"
    text = b"t\r\n" + filler[:-2] + b"\r\n-E\r\nECHO late\r\n\x1a"
    open(f"{folder}/key-{at}", "wb").write(text)
PY

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs/$t"
  rm -f "$build/logs/$t"/fuzz-*.log
  (cd "$build/logs/$t" &&
    "../../tests/check/nubocheck_fuzz_$t" -jobs="$workers" -workers="$workers" -max_total_time="$seconds" \
      -max_len=11000 -len_control=0 -entropic=0 -use_cmp=0 -dict=../../../../tests/check/fuzz/nubo.dict \
      -print_final_stats=1 \
      -artifact_prefix="../../findings/$t/" "../../corpus/$t" "../../seeds" >/dev/null 2>&1) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

found=0
printf '%-9s %8s %14s %14s %9s %9s\n' target workers executions 'exec/s/worker' coverage findings
for t in "${targets[@]}"; do
  logs=("$build/logs/$t"/fuzz-*.log)
  runs=$(cat "${logs[@]}" | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  rate=$(cat "${logs[@]}" | sed -n 's/^stat::average_exec_per_sec: *//p' | awk '{s += $1; n++} END {print n ? int(s / n) : 0}')
  cov=$(cat "${logs[@]}" | grep -o 'cov: [0-9]*' | awk '{if ($2 > m) m = $2} END {print m + 0}')
  n=$(find "$build/findings/$t" -type f | wc -l)
  found=$((found + n))
  printf '%-9s %8s %14s %14s %9s %9s\n' "$t" "$workers" "$runs" "$rate" "$cov" "$n"
done
[ "$found" -eq 0 ]
