#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// TIFF through libtiff, also Macintosh TIFF and fax images.
class TTiffFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "TIFF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
