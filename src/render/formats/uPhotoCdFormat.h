#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Kodak Photo-CD: the base image.
class TPhotoCdFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Photo-CD"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
