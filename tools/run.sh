#!/usr/bin/env bash
# Builds Morvela and runs the main job: the local devserver with the demo seed and the
# demo content, and the application against it, driven by the demo scripts: the demo
# salesperson logs in through the login form, opens the project list, a project's rooms
# and a room's designs, each printed; in the designer an L-shaped room is sketched, shown
# in 3D and captured into build/run-output/room.png, which stays after the run. Last, a
# showcase is opened from the showcase list, another one by showing the QR reader a QR
# picture of it (made here with qrencode), and a screenshot of it saved into the gallery.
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
echo "picture of the room: $out/room.png"
echo "picture of the furnished room: $out/products.png"
# Showcases: the QR picture holds the id of showcase 1.
qrencode -o "$work/qr.png" -s 8 -m 4 "1"
WORK="$work" OUT="$out" ./build/app/main/morvela --data-dir "$work/data" --backend "$base" --content "$base/content" \
  --script tools/demo/showcase.script
shot=$(find "$work/data/gallery/QuarlinScreenShot" -name 'My img *.png' | sort | tail -n 1)
[ -n "$shot" ] || { echo "no screenshot in the gallery"; exit 1; }
cp "$shot" "$out/screenshot.png"
echo "screenshot saved in the gallery: $shot (kept as $out/screenshot.png)"
echo "requests the devserver answered:"
grep -E '^(GET|POST) ' "$work/devserver.log" || true
