#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// GIF through giflib: the first frame, drawn on the logical screen; parts it
// leaves uncovered and its transparent colour come out white.
class TGifFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "GIF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
