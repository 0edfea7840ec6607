#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// ZSoft Paintbrush, 1 to 24 bits (also .pcc and Word .scr captures).
class TPcxFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "PCX"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
