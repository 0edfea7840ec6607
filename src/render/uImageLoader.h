#pragma once
// Turns a picture file into a bitmap of the picture's own size.
#include <string>

#include "render/formats/uImageFormat.h"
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

    // LoadFromFile followed by a Lanczos3 resampling to the size planner gives
    // for the picture's size (none: the picture is kept as it is). Formats
    // that can stream their rows are resampled while they decode, with less
    // memory and both cores; the result is the same to the byte. A missing
    // file leaves bitmap empty without asking planner; returns whether
    // planner was asked.
    bool LoadResampled(TBitmap& bitmap, const std::string& fileName, const TResamplePlanner& planner) const;

    // LoadFromFile, except that formats that can decode at a reduced scale
    // (JPEG) give a smaller picture that still holds minWidth x minHeight
    // (or the whole picture when that is smaller): for previews, which are
    // shrunk afterwards anyway.
    void LoadReduced(TBitmap& bitmap, const std::string& fileName, int minWidth, int minHeight) const;

private:
    struct TReduced {
        int MinWidth, MinHeight;
    };
    bool Load(TBitmap& bitmap, const std::string& fileName, const TResamplePlanner* planner,
              const TReduced* reduced = nullptr) const;
};

// The extension of a file name, without its dot; empty when there is none.
std::string ExtractExtension(const std::string& fileName);

}  // namespace qr
