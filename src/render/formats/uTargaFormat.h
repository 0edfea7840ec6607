#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Truevision Targa: colour-mapped, true-colour and grey, raw and RLE, both origins.
class TTargaFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Targa"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
