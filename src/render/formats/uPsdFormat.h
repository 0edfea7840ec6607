#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Photoshop PSD/PDD: the composite image, raw and RLE, RGB, grey, indexed, CMYK, 8 and 16 bits.
class TPsdFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Photoshop"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
