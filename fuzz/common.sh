# Shared by fuzz/run-campaign and fuzz/replay: the keys and the clang build.
fuzz_all_keys=(identify bmp ico wmf emf jpeg tga tiff eps pcx rla sgi psd pnm cel pcd cut psp png gif webp avif heif jxl slt qdl wallpsl)
fuzz_build=${QR_FUZZ_BUILD:-build-fuzz}

# Configures the fuzzing build once, then builds the targets of the keys given.
fuzz_build_targets() {
  if [ ! -f "$fuzz_build/build.ninja" ]; then
    cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DQR_FUZZ=ON -DQR_UI=OFF -DQR_BENCH=OFF ${QR_FUZZ_CMAKE_ARGS:-} >/dev/null
  fi
  local out
  if ! out=$(cmake --build "$fuzz_build" --target $(printf 'fuzz_%s ' "$@") 2>&1); then
    echo "$out" | grep -v '^\[' | tail -30
    return 1
  fi
}
