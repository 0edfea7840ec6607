#!/usr/bin/env bash
# What decoding a picture of each kind of the formats with their own
# libraries (WebP, AVIF, HEIF, JPEG XL) costs in memory: the least address
# space (prlimit --as) in which quindle-render decodes a SIZE x SIZE picture,
# less that of a 16 x 16 one of the same kind, in bytes a pixel. The
# decoders' counts (CheckDecodeBytes) must stay above these figures.
#   bench/decode-memory.sh [BUILD [SIZE]]     (default: build 2048)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
size=${2:-2048}
render="$PWD/$build/bin/quindle-render"
[ -x "$render" ] || { echo "no $render: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A gradient with a fine texture, so that no coder finds it trivially small.
python3 - "$work" "$size" <<'PY'
import sys
work, size = sys.argv[1], int(sys.argv[2])
for name, n in (("big", size), ("small", 16)):
    for alpha in (False, True):
        channels = 4 if alpha else 3
        rows = []
        for y in range(n):
            row = bytearray()
            for x in range(n):
                pixel = ((x * 255 // n) ^ (y & 15), (y * 255 // n) ^ (x & 7), (x + y) & 255, (x * 7 + y * 3) & 255)
                row += bytes(pixel[:channels])
            rows.append(bytes(row))
        if alpha:
            header = b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (n, n)
        else:
            header = b"P6\n%d %d\n255\n" % (n, n)
        open(f"{work}/{name}{'a' if alpha else ''}.p{'a' if alpha else 'p'}m", "wb").write(header + b"".join(rows))
PY
for s in big small; do
  convert "$work/$s.ppm" "PNG24:$work/$s.png"
  convert "$work/${s}a.pam" "PNG32:$work/${s}a.png"
  cwebp -quiet -q 90 "$work/$s.png" -o "$work/$s-webp-lossy.webp"
  cwebp -quiet -q 90 "$work/${s}a.png" -o "$work/$s-webp-lossy-alpha.webp"
  cwebp -quiet -lossless "$work/$s.png" -o "$work/$s-webp-lossless.webp"
  cwebp -quiet -lossless "$work/${s}a.png" -o "$work/$s-webp-lossless-alpha.webp"
  avifenc -j 2 -s 10 "$work/$s.png" "$work/$s-avif-420.avif" >/dev/null
  avifenc -j 2 -s 10 -y 444 -d 10 "$work/$s.png" "$work/$s-avif-444-10bit.avif" >/dev/null
  avifenc -j 2 -s 10 "$work/${s}a.png" "$work/$s-avif-420-alpha.avif" >/dev/null
  heif-enc -q 80 "$work/$s.png" -o "$work/$s-heif-420.heic" >/dev/null
  heif-enc -q 80 "$work/${s}a.png" -o "$work/$s-heif-420-alpha.heic" >/dev/null
  cjxl --quiet -d 1 -e 3 "$work/$s.png" "$work/$s-jxl-lossy.jxl"
  cjxl --quiet -d 0 -e 1 "$work/$s.png" "$work/$s-jxl-lossless.jxl"
  cjxl --quiet -d 0 -e 1 "$work/${s}a.png" "$work/$s-jxl-lossless-alpha.jxl"
done

# The least limit in MB under which the picture decodes.
least() {
  local lo=16 hi=8192 mid
  ok() { timeout 60 prlimit --as=$(($1 * 1048576)) "$render" --screen 8x8 --box 8x8 "$2" "$work/out.bmp" >/dev/null 2>&1; }
  ok $hi "$1" || { echo 0; return; }
  while [ $((hi - lo)) -gt 2 ]; do
    mid=$(((lo + hi) / 2))
    if ok $mid "$1"; then hi=$mid; else lo=$mid; fi
  done
  echo $hi
}

printf '%-22s %8s %8s %12s\n' kind "MB" "16x16 MB" "bytes/pixel"
for big in "$work"/big-*; do
  kind=$(basename "$big"); kind=${kind#big-}; kind=${kind%.*}
  a=$(least "$big")
  b=$(least "${big/big-/small-}")
  awk -v k="$kind" -v a="$a" -v b="$b" -v n="$size" \
    'BEGIN { printf "%-22s %8d %8d %12.1f\n", k, a, b, (a - b) * 1048576 / (n * n) }'
done
