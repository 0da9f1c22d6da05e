#!/usr/bin/env bash
# Runs every benchmark in build/bench in one run (medians of interleaved repetitions) and
# prints each pair's ratio: the program's side over the same work done plainly.
# BUILD_DIR (default build), REPS (default 8). The PostgreSQL pairs of bench_checkout and
# bench_reports, and bench_workstations, run when TAVORA_PG_HOST / TAVORA_PG_PORT /
# TAVORA_PG_USER name a server (scripts/pg-test-server.sh). REPORT_LINES: the sizes of
# bench_reports (default "10000 100000 300000 1000000"); WORKSTATION_REPS (default 3).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
reps=${REPS:-8}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for b in "$build"/bench/bench_*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  name=$(basename "$b")
  echo "running $name" >&2
  run() {
    "$b" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out_format=json "$@" >/dev/null
  }
  if [ "$name" = bench_checkout ]; then
    # One engine at a time: switching engines makes a new database.
    run --benchmark_filter='-Pg/' --benchmark_out="$out/$name.json"
    if [ -n "${TAVORA_PG_HOST:-}" ]; then run --benchmark_filter='Pg/' --benchmark_out="$out/$name-pg.json"; fi
  elif [ "$name" = bench_reports ]; then
    # One engine and size at a time, each with its own database (REPORT_LINES to choose sizes).
    engines=Sqlite
    if [ -n "${TAVORA_PG_HOST:-}" ]; then engines="Sqlite Pg"; fi
    for e in $engines; do
      for n in ${REPORT_LINES:-10000 100000 300000 1000000}; do
        run --benchmark_filter="^$e/$n/" --benchmark_out="$out/$name-$e-$n.json"
      done
    done
  elif [ "$name" = bench_workstations ]; then
    # Whole processes settling for seconds each: fewer repetitions, and only with a server.
    if [ -n "${TAVORA_PG_HOST:-}" ]; then
      "$b" --benchmark_repetitions="${WORKSTATION_REPS:-3}" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=json --benchmark_out_format=json \
        --benchmark_out="$out/$name.json" >/dev/null
    fi
  else
    run --benchmark_out="$out/$name.json"
  fi
done

python3 - "$out" <<'EOF'
import json, os, sys
# program side, plain side (as the benchmarks name them)
pairs = {
    "bench_checkout": [("BM_CheckoutSettle/5", "BM_PlainStatements/5"), ("BM_CheckoutSettle/50", "BM_PlainStatements/50"),
                       ("BM_CheckoutSettlePg/5", "BM_PlainStatementsPg/5"),
                       ("BM_CheckoutSettlePg/50", "BM_PlainStatementsPg/50")],
    "bench_dataset": [("BM_DatasetLayer", "BM_PlainQSqlQuery")],
    "bench_floor": [("BM_shuaxinmain", "BM_FloorQueriesAlone")],
    "bench_grid": [(f"BM_GridEdits/rows:{r}/one_transaction:{t}", f"BM_PlainQSqlQueryUpdates/rows:{r}/one_transaction:{t}")
                   for r in (5000, 50) for t in (0, 1)],
    "bench_income_expenses": [("BM_IncomeExpenseQuery", "BM_IncomeExpenseQueryPlain")],
    "bench_items": [("BM_ItemPage", "BM_ItemPagePlain"), ("BM_NumberUncoded", "BM_NumberUncodedPlain"),
                    ("BM_Import", "BM_ImportPlain")],
    "bench_purchasing": [("BM_StockSummaryWindow", "BM_StockSummaryPlain"),
                         ("BM_ReceiptLinesWindow", "BM_ReceiptLinesPlain"), ("BM_AccountsWindow", "BM_AccountsPlain")],
    "bench_queries": [(n + "/program", n + "/plain") for n in
                      ("BillList", "MonthItemLines", "ItemSummary", "DailyTotals", "CommissionSummary", "ShiftSums")],
    "bench_reminders": [("BM_BirthdayList", "BM_BirthdayListPlain"), ("BM_NoVisitList", "BM_NoVisitListPlain")],
    "bench_startup": [("BM_ProgramToLogin", "BM_MinimalDialog"), ("BM_ProgramToLogin200MB", "BM_ProgramToLogin")],
    "bench_workstations": [(f"BM_WorkstationsProgram/{n}", f"BM_WorkstationsPlain/{n}") for n in (1, 2, 4, 8)],
    "bench_takeout_list": [("BM_AllOrdersYear_Window", "BM_AllOrdersYear_ByHand"),
                           ("BM_TodaysOrders_Window", "BM_TodaysOrders_ByHand"),
                           ("BM_BatchPayment1000", "BM_BatchPayment1000_ByHand")],
}
out = sys.argv[1]
for f in sorted(os.listdir(out)):
    bench = f[:-5].removesuffix("-pg")
    if bench.startswith("bench_reports-"):
        bench = "bench_reports"
    rows = json.load(open(os.path.join(out, f)))["benchmarks"]
    median, counters = {}, {}
    for r in rows:
        if r.get("aggregate_name") != "median" or r.get("error_occurred"):
            continue
        name = r["run_name"]
        for suffix in ("/real_time", "/manual_time", "/iterations:1"):
            name = name.removesuffix(suffix)
        median[name] = r["real_time"]
        if "statements" in r:
            counters[name] = r["statements"]
    # The reports pair each program side with its plain side of the same engine and size.
    listed = pairs.get(bench, [(n, n.removesuffix("/program") + "/plain") for n in sorted(median)
                               if bench == "bench_reports" and n.endswith("/program")])
    for prog, plain in listed:
        if prog in median and plain in median:
            extra = f"  statements {counters[prog]:.0f}" if prog in counters else ""
            print(f"{bench:22} {prog:28} {median[prog]:9.2f} ms  {plain:28} {median[plain]:9.2f} ms  "
                  f"ratio {median[prog] / median[plain]:.2f}{extra}")
    named = {n for p in listed for n in p}
    for name in sorted(set(median) - named):
        print(f"{bench:22} {name:28} {median[name]:9.2f} ms  (not paired)")
EOF
