#pragma once
// The benchmarks' photo: a 6000 x 4000 picture made in memory that compresses
// about as a photograph does, and its JPEG file.
#include <cstdint>
#include <string>
#include <vector>

namespace qr::bench {

constexpr int Width = 6000;
constexpr int Height = 4000;

// R,G,B rows, top-down, Width * 3 bytes each.
std::vector<std::uint8_t> MakePicture();
// Quality 90, 4:2:0, as a camera writes it.
void WriteJpeg(const std::vector<std::uint8_t>& rgb, const std::string& path);

}  // namespace qr::bench
