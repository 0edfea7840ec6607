#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Autodesk Animator CEL/PIC images.
class TAutodeskFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Autodesk CEL"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
