#pragma once
// The texts of an entry that the list of the Control Panel shows.
#include <cstdint>
#include <string>

#include "collection/uWallpaperImageList.h"

namespace qr {

// "1023 bytes", "1.0 KB", "2.5 MB", "1.0 GB" with the user's decimal
// separator; "-1 bytes" for a missing file. Never fails: empty on an error.
std::string SizeText(std::int32_t fileSize);
std::string SizeText(const TImageData& entry);
// The type name of the entry's extension (TypeNameOfExtension).
std::string TypeText(const TImageData& entry);

}  // namespace qr
