#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Photoshop PSD/PDD (and the large-document PSB): the composite image, raw,
// PackBits or zip; bitmap, grey, duotone, multichannel, indexed, RGB, CMYK and
// Lab; 1, 8 and 16 bits per channel. 32-bit documents are refused.
class TPsdFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Photoshop"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
