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
case $build in /*) ;; *) build="$here/$build" ;; esac
cmake -S . -B "$build" -DTAVORA_TESTS=ON -DTAVORA_BENCH=ON -DTAVORA_WERROR=ON >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" || exit 1
# The same tests a second time under AddressSanitizer and UndefinedBehaviorSanitizer (with leak
# detection); TAVORA_NO_SANITIZE=1 skips that pass.
sanitize=${TAVORA_NO_SANITIZE:-}
asan="${build}-asan"
if [ -z "$sanitize" ]; then
  cmake -S . -B "$asan" -DTAVORA_TESTS=ON -DTAVORA_SANITIZE=ON -DTAVORA_WERROR=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
  cmake --build "$asan" -j"$(nproc)" || exit 1
fi

pgdir=$(mktemp -d /tmp/tavora-pg.XXXXXX)
pgzhdir=$(mktemp -d /tmp/tavora-pg-zh.XXXXXX)
cupsdir=$(mktemp -d /tmp/tavora-cups.XXXXXX)
cleanup() {
  bash "$here/scripts/pg-test-server.sh" stop "$pgdir"
  bash "$here/scripts/pg-test-server.sh" stop "$pgzhdir"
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
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@" || exit 1

# The connection-fault and start-up tests once more with the workstation and the server speaking
# Chinese (a second server whose messages are in zh_CN.UTF-8): no rule may rest on English words.
chinese_tests='ServerConnection\.|Faults\.|StartupChecks\.|StartupRace\.|DataModuleCreate\.'
if locale -a 2>/dev/null | grep -ix 'zh_CN\.utf-\?8' >/dev/null; then
  echo "== the connection-fault and start-up tests in Chinese"
  out=$(bash "$here/scripts/pg-test-server.sh" start "$pgzhdir" zh_CN.UTF-8) \
    || { echo "could not start the Chinese PostgreSQL"; cat "$pgzhdir"/*.log 2>/dev/null; exit 1; }
  (
    export TAVORA_PG_PORT=${out#PORT=} TAVORA_PG_LC_MESSAGES=zh_CN.UTF-8 LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
    ctest --output-on-failure -j"$(nproc)" --timeout 600 -R "$chinese_tests"
  ) || exit 1
elif [ "$(id -u)" = 0 ]; then
  echo "the zh_CN.UTF-8 locale is missing (scripts/deps.sh makes it)"; exit 1
else
  echo "no zh_CN.UTF-8 locale: the tests in Chinese skip (scripts/deps.sh makes it, as root)"
fi
if [ -z "$sanitize" ]; then
  echo "== the tests again under the sanitizers"
  cd "$asan"
  # Any report fails its test. The fuzz targets carry their own sanitizers and ran above.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$here/tests/support/lsan.supp
  # The outage test lets database errors reach the application's dispatch through Qt's own event
  # and signal frames, which are built without exception cleanup: the few hundred bytes of
  # temporaries those frames hold for that one event are not freed. Every other check applies.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --output-on-failure --timeout 900 -R 'ServerOutage' "$@" || exit 1
  ctest --output-on-failure -j"$(nproc)" --timeout 900 -E 'fuzz|ServerOutage' "$@" || exit 1
fi
