#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// WebP through libwebp: a still picture, or the first frame of an animation
// (composed on its canvas by the demux library), turned by its EXIF orientation.
class TWebpFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "WebP"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
