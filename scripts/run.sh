#!/usr/bin/env bash
# Builds tavora and starts it in its program folder (build/bin) on the embedded SQLite
# databases, which it creates on the first start. Installs what it needs on a fresh Debian 12
# machine (as root).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

if [ "$(id -u)" = 0 ]; then bash scripts/deps.sh; fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target tavora quorvex tallobox tallobox-register

bin="$build/bin"
# The handheld link library must be registered before the program first starts.
"$bin/tallobox-register" /s "$(cd "$bin" && pwd)/libtallobox.so"

# Without a display the program runs on Qt's offscreen platform.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
cd "$bin"
exec ./tavora "$@"
