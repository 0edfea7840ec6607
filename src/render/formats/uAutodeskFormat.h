#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Autodesk Animator CEL/PIC images: the original Animator's single-picture
// files (32-byte header, 6-bit palette, raw indices) and Animator Pro's PIC
// files (64-byte header, then blocks holding an 8-bit palette and the indices).
class TAutodeskFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Autodesk CEL"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
