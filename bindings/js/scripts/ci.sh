#!/usr/bin/env bash
# CI for the JavaScript package: installs what a fresh machine lacks (Debian's wasm32 toolchain,
# Node and chromium), then npm ci, the build and the tests, the browser test included.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v clang++ >/dev/null || missing+=(clang)
command -v wasm-ld >/dev/null || missing+=(lld)
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v wasm-opt >/dev/null || missing+=(binaryen)
command -v chromium >/dev/null || missing+=(chromium)
[ -f /usr/lib/wasm32-wasi/libc.a ] || missing+=(wasi-libc)
[ -f /usr/lib/wasm32-wasi/libc++.a ] || missing+=(libc++-14-dev-wasm32)
[ -f /usr/lib/wasm32-wasi/libc++abi.a ] || missing+=(libc++abi-14-dev-wasm32)
if command -v clang++ >/dev/null; then
  [ -f "$(clang++ -print-resource-dir)/lib/wasi/libclang_rt.builtins-wasm32.a" ] ||
    missing+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev-wasm32")
else
  missing+=(libclang-rt-14-dev-wasm32)
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

npm ci --no-audit --no-fund
npm run build
npm test
