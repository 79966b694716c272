#!/usr/bin/env bash
# Refreshes the README's pictures (docs/images/) from the main job's captures: the home
# screen, the furnished room and the offer, scaled down to 480 px wide. Run after
# tools/run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/run-output
for pair in home.png:home.png products.png:room.png offer.png:offer.png; do
  [ -f "$out/${pair%%:*}" ] || { echo "no $out/${pair%%:*}: run tools/run.sh first" >&2; exit 1; }
done
mkdir -p docs/images
python3 - "$out" docs/images <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "8-bit RGB(A) only"
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows

def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    chunk = lambda k, b: struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b))
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def scaled(w, h, bpp, rows, width=480):
    k = max(1, -(-w // width))  # a whole box of k x k pixels per output pixel
    ow, oh = w // k, h // k
    out = []
    for oy in range(oh):
        line = bytearray(ow * 3)
        for ox in range(ow):
            for ch in range(3):
                s = sum(rows[oy * k + dy][(ox * k + dx) * bpp + ch] for dy in range(k) for dx in range(k))
                line[ox * 3 + ch] = s // (k * k)
        out.append(line)
    return ow, oh, out

src, dst = sys.argv[1], sys.argv[2]
for name, target in (("home.png", "home.png"), ("products.png", "room.png"), ("offer.png", "offer.png")):
    w, h, bpp, rows = read_png(f"{src}/{name}")
    ow, oh, out = scaled(w, h, bpp, rows)
    write_png(f"{dst}/{target}", ow, oh, out)
    print(f"{dst}/{target}: {ow} x {oh} from {src}/{name}")
PY
