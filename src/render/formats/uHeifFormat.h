#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// HEIC/HEIF through libheif: the primary picture, with the rotation, mirror
// and crop properties applied by libheif.
class THeifFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "HEIF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
