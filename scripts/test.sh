#!/usr/bin/env bash
# Builds Swivelton with AddressSanitizer and UndefinedBehaviorSanitizer (installing what is missing) and runs
# every test: unit, GUI (offscreen) and system tests (real processes on an X server of their own).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan "$@"
