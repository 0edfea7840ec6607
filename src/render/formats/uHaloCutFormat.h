#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Dr. Halo CUT, with the palette file beside it when present.
class THaloCutFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Dr. Halo CUT"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
