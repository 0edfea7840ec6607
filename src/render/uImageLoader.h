#pragma once
// Turns a picture file into a bitmap of the picture's own size.
#include <string>

#include "render/uBitmap.h"

namespace qr {

class TImageLoader {
public:
    // A missing file, or a folder, leaves bitmap empty and reports nothing.
    // Otherwise the format is chosen by content first, by extension second,
    // and the decoded picture replaces bitmap's contents. Errors (EImageError:
    // file not openable, unregistered extension, damaged or unsupported data,
    // picture too large) name the file and leave bitmap untouched.
    void LoadFromFile(TBitmap& bitmap, const std::string& fileName) const;
};

// The extension of a file name, without its dot; empty when there is none.
std::string ExtractExtension(const std::string& fileName);

}  // namespace qr
