#pragma once
// zlib's deflate data, as Photoshop and Paint Shop Pro store channels.
#include <cstdint>
#include <span>
#include <string_view>

#include "render/formats/uImageFormat.h"

namespace qr {

// Inflates src into exactly dst.size() bytes. Corrupt data, or data that ends
// before dst is full, raises EImageDamaged at srcOffset plus the place in src.
// Bytes after dst is full are not read.
void InflateExactly(TBytes src, std::span<std::uint8_t> dst, std::string_view format, std::uint64_t srcOffset);

}  // namespace qr
