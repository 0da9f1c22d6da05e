#!/usr/bin/env bash
# Builds everything and runs every test, with a private PostgreSQL server for the
# network-edition tests and (as root) a private CUPS server for the print-queue tests.
# Installs what it needs on a fresh Debian 12 machine (as root).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

if [ "$(id -u)" = 0 ]; then bash scripts/deps.sh || exit 1; fi

# The code keeps one format (.clang-format).
if ! find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror; then
  echo "clang-format finds unformatted code (run: clang-format -i on the files above)"; exit 1
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DTAVORA_TESTS=ON -DTAVORA_BENCH=ON -DTAVORA_WERROR=ON >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" || exit 1

pgdir=$(mktemp -d /tmp/tavora-pg.XXXXXX)
cupsdir=$(mktemp -d /tmp/tavora-cups.XXXXXX)
cleanup() {
  bash "$here/scripts/pg-test-server.sh" stop "$pgdir"
  bash "$here/scripts/cups-test-server.sh" stop "$cupsdir"
}
trap cleanup EXIT
out=$(bash "$here/scripts/pg-test-server.sh" start "$pgdir") || { echo "could not start PostgreSQL"; cat "$pgdir"/*.log 2>/dev/null; exit 1; }
export TAVORA_PG_HOST=127.0.0.1 TAVORA_PG_PORT=${out#PORT=} TAVORA_PG_USER=postgres TAVORA_PG_REQUIRED=1
if [ "$(id -u)" = 0 ]; then
  out=$(bash "$here/scripts/cups-test-server.sh" start "$cupsdir") \
    || { echo "could not start cupsd"; cat "$cupsdir"/log/* 2>/dev/null; exit 1; }
  export TAVORA_CUPS_SERVER=$(sed -n 's/^CUPS_SERVER=//p' <<<"$out")
  export TAVORA_CUPS_PDF=$(sed -n 's/^PDF=//p' <<<"$out")
  export TAVORA_CUPS_DEVICE=$(sed -n 's/^DEVICE=//p' <<<"$out")
  export TAVORA_CUPS_REQUIRED=1
else
  echo "not root: no private cupsd, the print-queue tests skip"
fi
export QT_QPA_PLATFORM=offscreen

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
