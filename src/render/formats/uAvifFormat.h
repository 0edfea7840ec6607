#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// AVIF through libavif: the primary picture (the first of a sequence), turned
// by its rotation and mirror properties, which libavif reports but leaves to us.
class TAvifFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "AVIF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
