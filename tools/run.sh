#!/usr/bin/env bash
# Builds Morvela and runs the main job: the local devserver with the demo seed and the
# demo content, and the application against it, driven by the demo scripts: the demo
# salesperson logs in through the login form, opens the project list, a project's rooms
# and a room's designs, each printed; in the designer an L-shaped room is sketched, shown
# in 3D and captured into build/run-output/room.png, which stays after the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target morvela devserver content
work=$(mktemp -d)
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data"
./build/tools/devserver --port 0 --seed tools/devserver/demo-seed.json --content build/content \
  >"$work/devserver.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  base=$(sed -n 's/^devserver listening on //p' "$work/devserver.log")
  [ -n "$base" ] && break
  sleep 0.1
done
[ -n "$base" ] || { cat "$work/devserver.log"; exit 1; }
echo "devserver at $base"
./build/app/main/morvela --data-dir "$work/data" --backend "$base" --content "$base/content" \
  --script tools/demo/login.script
# The design part starts in the design scene; it loads that scene itself for now.
out="$PWD/build/run-output"
mkdir -p "$out"
{ echo "load-scene Non_AR_Morvela"; grep -v '^quit$' tools/demo/design.script; cat tools/demo/furnish.script; } \
  >"$work/design.script"
OUT="$out" ./build/app/main/morvela --data-dir "$work/data" --backend "$base" --content "$base/content" \
  --script "$work/design.script"
# Saving and reopening a design: the reopened products must equal the saved ones.
OUT="$out" ./build/app/main/morvela --data-dir "$work/data" --backend "$base" --content "$base/content" \
  --script tools/demo/save.script
if ! diff -u "$out/saved-products.txt" "$out/reopened-products.txt"; then
  echo "the reopened design differs from the saved one" >&2
  exit 1
fi
echo "the reopened design has the saved products ($(wc -l <"$out/saved-products.txt") of them)"
echo "picture of the room: $out/room.png"
echo "picture of the furnished room: $out/products.png"
echo "picture of the reopened design: $out/design-reopened.png"
echo "requests the devserver answered:"
grep -E '^(GET|POST) ' "$work/devserver.log" || true
