#!/usr/bin/env bash
# Builds Morvela and runs the main job: the local devserver with the demo seed, a token
# request against it, and the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target morvela devserver
work=$(mktemp -d)
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/content" "$work/data"
./build/tools/devserver --port 0 --seed tools/devserver/demo-seed.json --content "$work/content" \
  >"$work/devserver.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  base=$(sed -n 's/^devserver listening on //p' "$work/devserver.log")
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { cat "$work/devserver.log"; exit 1; }
echo "devserver at $base"
echo "token request for the demo salesperson:"
curl -sS "$base/token" -H 'Method: POST' \
  --data-urlencode 'Content-Type=application/x-www-form-urlencoded' -d grant_type=password \
  --data-urlencode 'username=satis@morvela.test' --data-urlencode 'password=Satis-Demo-2024' |
  sed -E 's/"access_token":"[^"]*"/"access_token":"<hidden>"/'
echo
./build/app/main/morvela --data-dir "$work/data" --frames 3
