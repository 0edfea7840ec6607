#!/usr/bin/env bash
# The whole wallpaper job on a 6000 x 4000 JPEG photo: decode, Lanczos3 to
# exactly 1920 x 1080, write a BMP. quindle-render against ImageMagick,
# GraphicsMagick, libvips and Pillow in the same run, interleaved; prints each
# program's median wall time and peak memory, and the ratios.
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
declare -A command=(
  [quindle-render]="$build/bin/quindle-render --screen 1920x1080 --style 2 $photo $work/quindle.bmp"
  [imagemagick]="/usr/bin/convert $photo -filter Lanczos -resize 1920x1080! BMP3:$work/im.bmp"
  [graphicsmagick]="gm convert $photo -filter Lanczos -resize 1920x1080! BMP3:$work/gm.bmp"
  [libvips]="vips resize $photo $work/vips.bmp 0.32 --vscale 0.27 --kernel lanczos3"
  [libvips-ppm]="vips resize $photo $work/vips.ppm 0.32 --vscale 0.27 --kernel lanczos3"
  [pillow]="$python -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).resize((1920, 1080), Image.LANCZOS).save(sys.argv[2])' $photo $work/pillow.bmp"
)
order=(quindle-render imagemagick graphicsmagick libvips libvips-ppm pillow)

for name in "${order[@]}"; do
  if ! eval "${command[$name]}" >/dev/null 2>"$work/err"; then
    echo "$name failed: $(head -c 300 "$work/err")" >&2
    exit 1
  fi
  : >"$work/$name.times"
  : >"$work/$name.rss"
done

for ((run = 0; run < runs; run++)); do
  for name in "${order[@]}"; do
    start=$(date +%s%N)
    eval "/usr/bin/time -f %M -o $work/rss.one ${command[$name]}" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 )) >>"$work/$name.times"
    cat "$work/rss.one" >>"$work/$name.rss"
  done
done

median() { sort -n "$1" | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
declare -A time_us rss_kb
for name in "${order[@]}"; do
  time_us[$name]=$(median "$work/$name.times")
  rss_kb[$name]=$(median "$work/$name.rss")
done

echo "6000x4000 JPEG -> Lanczos3 1920x1080 -> BMP, median of $runs runs, $(nproc) cores"
printf "%-16s %10s %10s %12s %14s\n" program "time (s)" "peak (MB)" "vs vips-ppm" "quindle vs it"
for name in "${order[@]}"; do
  awk -v n="$name" -v t="${time_us[$name]}" -v m="${rss_kb[$name]}" \
      -v v="${time_us[libvips-ppm]}" -v q="${time_us[quindle-render]}" \
      'BEGIN { printf "%-16s %10.3f %10.1f %12.2f %14.2f\n", n, t / 1e6, m / 1024, t / v, q / t }'
done
