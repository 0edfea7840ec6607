#pragma once
// The seventeen sample pictures of the first start, painted from scratch.
#include <string>

namespace qr::content {

// Paints every picture and writes it into folder as a JPEG of quality 85;
// false when a file cannot be written.
bool WriteSamplePictures(const std::string& folder);

}  // namespace qr::content
