#!/usr/bin/env bash
# Start-up and memory of the program on a generated database of the benchmarks' size (the store of
# bench_statements: 5,000 products and EDOKRON_BENCH_LOTS lots, 100,000 unless set).
#  - time to a usable main window: the program's own start-up trace ("main window ready"), from the
#    program's start with the waits for the splash and the password left out, and the whole time from
#    launch to that line as this script saw it;
#  - the peak resident memory of the program (/usr/bin/time -v) up to a second after that line, when
#    the script ends the program.
# Usage: bench/startup.sh [build folder] (default: build). Runs without a display (QT_QPA_PLATFORM
# offscreen unless set; under xvfb-run set QT_QPA_PLATFORM=xcb). No goal is set for these figures:
# they are printed. The main window alone is measured here; the openings of the 5,000-row lists and the
# memory with them open are measured by bench/bench_windows, which starts the program the same way
# inside its own process and opens the lists by their menu items.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
program="$build/src/edokron"
generator="$build/bench/bench_statements"
for file in "$program" "$generator" /usr/bin/time; do
    [[ -x $file ]] || { echo "missing: $file (build the program and bench_statements)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The database: generated once by the statements benchmark, which keeps its file where it is told.
echo "generating the database..." >&2
EDOKRON_BENCH_FILE="$work/bench.db" "$generator" --benchmark_filter='^BM_BalancesAtDate' >/dev/null 2>&1
home="$work/home"
mkdir -p "$home"
# The database the program opens when its settings name none.
cp "$work/bench.db" "$home/zmt.db"

log="$work/program.log"
started=$(date +%s%N)
EDOKRON_HOME="$home" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" QT_LOGGING_RULES="edokron.startup.info=true" \
    /usr/bin/time -v -o "$work/time.txt" "$program" 2>"$log" &
timer=$!
ready=""
for _ in $(seq 1 1200); do
    if grep -q "main window ready" "$log"; then
        ready=$(date +%s%N)
        break
    fi
    kill -0 "$timer" 2>/dev/null || break
    sleep 0.05
done
sleep 1
# The program is the child of /usr/bin/time; ending it lets time report.
child=$(pgrep -P "$timer" || true)
[[ -n $child ]] && kill -TERM "$child" 2>/dev/null || true
wait "$timer" 2>/dev/null || true

if [[ -z $ready ]]; then
    echo "the main window was not shown; the program said:" >&2
    cat "$log" >&2
    exit 1
fi
lots=$(sqlite3 "$work/bench.db" "SELECT count(*) FROM storage" 2>/dev/null || echo "?")
products=$(sqlite3 "$work/bench.db" "SELECT count(*) FROM products" 2>/dev/null || echo "?")
trace=$(grep "main window ready" "$log" | head -1)
own=$(sed -n 's/.*, \([0-9]*\) ms after the program started.*/\1/p' <<<"$trace")
waited=$(sed -n 's/.*leaving out \([0-9]*\) ms of waiting.*/\1/p' <<<"$trace")
rss=$(sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p' "$work/time.txt")
echo "database: $products products, $lots lots, $(($(stat -c %s "$work/bench.db") / 1048576)) MB"
grep -E "database open in|main window built" "$log" | sed 's/^.*edokron.startup: //; s/^/  trace: /' || true
echo "start-up to a usable main window: ${own} ms (program's trace, ${waited} ms of splash and password waits left out)"
echo "launch to the ready line, as seen here: $(((ready - started) / 1000000)) ms"
echo "peak resident memory: $((rss / 1024)) MB"
echo "the 5,000-row lists opened and the memory with them open: $build/bench/bench_windows"
