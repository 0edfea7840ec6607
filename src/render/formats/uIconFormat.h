#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Windows icons: the largest image of the file, with a BMP or PNG payload.
class TIconFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "icon"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
