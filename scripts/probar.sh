#!/usr/bin/env bash
# Installs what is missing, builds the game in a normal and a sanitizer (ASan + UBSan)
# configuration, and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh
JOBS="$(nproc 2>/dev/null || echo 4)"

export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"

run_config() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
  (cd "$dir" && ctest --output-on-failure -j"$JOBS")
}

run_config build
run_config build-asan -DEVA_SANITIZE=ON -DEVA_BENCH=OFF
echo "todas las pruebas pasaron"
