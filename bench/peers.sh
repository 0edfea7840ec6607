#!/usr/bin/env bash
# The whole wallpaper job on a 6000 x 4000 photo: decode, Lanczos3 to exactly
# 1920 x 1080, write a BMP. quindle-render against ImageMagick, GraphicsMagick,
# libvips and Pillow in the same run, interleaved; prints each program's median
# wall time and peak memory, and the ratios. The photo is a JPEG first, then
# the same picture as WebP (cwebp, quality 90), AVIF (avifenc, speed 8) and
# HEIC (heif-enc, quality 90), each against ImageMagick and libvips (the peers
# that read all three).
#
# libvips has no BMP writer of its own: "libvips" writes the BMP through its
# ImageMagick saver, "libvips-ppm" writes a PPM with its own writer instead
# (the fairest figure for it, and the one the ratios are taken against).
#
# usage: bench/peers.sh [RUNS]   (default 7; builds a Release tree in build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
build=${QR_BENCH_BUILD:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQR_UI=OFF >/dev/null
ninja -C "$build" quindle-render bench_photo >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photo=$work/photo.jpg
"$build/bench/bench_photo" "$photo"

python=/usr/bin/python3  # the system's, which has Pillow

# One table: the whole job on one input, by each of the named programs.
bench_input() {
  local label=$1 photo=$2; shift 2
  local order=("$@")
  declare -A command=(
    [quindle-render]="$build/bin/quindle-render --screen 1920x1080 --style 2 $photo $work/quindle.bmp"
    [imagemagick]="/usr/bin/convert $photo -filter Lanczos -resize 1920x1080! BMP3:$work/im.bmp"
    [graphicsmagick]="gm convert $photo -filter Lanczos -resize 1920x1080! BMP3:$work/gm.bmp"
    [libvips]="vips resize $photo $work/vips.bmp 0.32 --vscale 0.27 --kernel lanczos3"
    [libvips-ppm]="vips resize $photo $work/vips.ppm 0.32 --vscale 0.27 --kernel lanczos3"
    [pillow]="$python -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).resize((1920, 1080), Image.LANCZOS).save(sys.argv[2])' $photo $work/pillow.bmp"
  )
  local name run start end
  for name in "${order[@]}"; do
    if ! eval "${command[$name]}" >/dev/null 2>"$work/err"; then
      echo "$name failed on $label: $(head -c 300 "$work/err")" >&2
      exit 1
    fi
    : >"$work/$name.times"
    : >"$work/$name.rss"
  done

  for ((run = 0; run < runs; run++)); do
    for name in "${order[@]}"; do
      start=$(date +%s%N)
      eval "/usr/bin/time -f %M -o $work/rss.one ${command[$name]}" >/dev/null 2>&1
      end=$(date +%s%N)
      echo $(( (end - start) / 1000 )) >>"$work/$name.times"
      cat "$work/rss.one" >>"$work/$name.rss"
    done
  done

  declare -A time_us rss_kb
  for name in "${order[@]}"; do
    time_us[$name]=$(median "$work/$name.times")
    rss_kb[$name]=$(median "$work/$name.rss")
  done

  echo "6000x4000 $label -> Lanczos3 1920x1080 -> BMP, median of $runs runs, $(nproc) cores"
  printf "%-16s %10s %10s %12s %14s %14s\n" program "time (s)" "peak (MB)" "vs vips-ppm" "quindle vs it" "quindle mem"
  for name in "${order[@]}"; do
    awk -v n="$name" -v t="${time_us[$name]}" -v m="${rss_kb[$name]}" \
        -v v="${time_us[libvips-ppm]}" -v q="${time_us[quindle-render]}" -v qm="${rss_kb[quindle-render]}" \
        'BEGIN { printf "%-16s %10.3f %10.1f %12.2f %14.2f %14.2f\n", n, t / 1e6, m / 1024, t / v, q / t, qm / m }'
  done
  echo
}

median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

bench_input JPEG "$photo" quindle-render imagemagick graphicsmagick libvips libvips-ppm pillow

# The same photo in the formats of today's phones and web pages.
convert "$photo" "PNG24:$work/photo.png"
cwebp -quiet -q 90 "$work/photo.png" -o "$work/photo.webp"
avifenc -j 2 -s 8 "$work/photo.png" "$work/photo.avif" >/dev/null
heif-enc -q 90 "$work/photo.png" -o "$work/photo.heic" >/dev/null
rm -f "$work/photo.png"
for format in webp avif heic; do
  bench_input "${format^^}" "$work/photo.$format" quindle-render imagemagick libvips libvips-ppm
done
