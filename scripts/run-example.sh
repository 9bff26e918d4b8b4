#!/usr/bin/env bash
# Builds Swivelton (installing what is missing) and runs it on the bundled example configuration, which starts
# and closes only the demo program built alongside.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/swivelton bundled-example
