#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Encapsulated PostScript, read through the TIFF preview it embeds.
class TEpsFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "EPS"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
