#!/usr/bin/env bash
# Builds the fuzz harnesses with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each for SECONDS seconds
# on a work corpus that starts from its seeds (build-fuzz/corpus/<target>).
# Prints executions, crashes and corpus size (inputs/bytes as libFuzzer keeps
# them, and files in the work corpus) per target; exits non-zero when
# anything crashed. Crash inputs land in build-fuzz/crashes/<target>/.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     default 60 seconds, all targets
#
# A crash input is replayed with build-fuzz/fuzz/<target> <file>, or with the
# ordinary build's seed runner: build-fz/fuzz/<target> <file>.
set -euo pipefail

seconds=${1:-60}
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
jobs=${JOBS:-2}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (tools/setup.sh installs clang and libclang-rt-14-dev)" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGO_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_all

declare -a targets=()
declare -A seeds=()
while read -r target dirs; do
  [ -n "$target" ] || continue
  targets+=("$target")
  seeds[$target]="$dirs"
done <"$build/fuzz/seeds.txt"
if [ $# -gt 0 ]; then
  for t in "$@"; do
    if [ -z "${seeds[$t]+x}" ]; then
      echo "fuzz: unknown target $t (known: ${targets[*]})" >&2
      exit 2
    fi
  done
  targets=("$@")
fi

# fuzz_text_value reads numbers under a decimal-comma locale when one is here.
if [ -d "$build/locale" ]; then export LOCPATH="$build/locale"; fi

mkdir -p "$build/logs"
failed=0
declare -a rows=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  for dir in ${seeds[$t]}; do
    for f in "$dir"/*; do
      [ -f "$f" ] && cp -n "$f" "$corpus/seed-$(basename "$dir")-$(basename "$f")"
    done
  done
  dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=("-dict=$root/fuzz/$t.dict")
  before=$(find "$crashes" -type f | wc -l)
  log="$build/logs/$t.log"
  echo "fuzz: $t for ${seconds}s (log $log)"
  set +e
  "$build/fuzz/$t" "$corpus" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" >"$log" 2>&1
  status=$?
  set -e
  after=$(find "$crashes" -type f | wc -l)
  found=$((after - before))
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then found=1; fi
  [ "$found" -gt 0 ] && failed=1
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # libFuzzer's own count of the inputs it keeps, and the files on disk
  # (which also hold inputs it has since replaced by smaller ones).
  kept=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1 | sed 's/corp: //')
  files=$(find "$corpus" -type f | wc -l)
  rows+=("$(printf '%-16s %12s %8s %14s %8s' "$t" "${execs:-?}" "$found" "${kept:-?}" "$files")")
  if [ "$found" -gt 0 ]; then
    grep -m1 -E 'ERROR: |runtime error|property failed|SUMMARY' "$log" | sed 's/^/  /' || true
  fi
done

echo
printf '%-16s %12s %8s %14s %8s\n' target executions crashes corpus files
for r in "${rows[@]}"; do echo "$r"; done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: crashes found; inputs in $build/crashes/, logs in $build/logs/" >&2
  exit 1
fi
