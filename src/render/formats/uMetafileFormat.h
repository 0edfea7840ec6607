#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Windows metafiles (.wmf, with or without the placeable header), rendered at their own size.
class TWmfFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "WMF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

// Enhanced metafiles (.emf), rendered at their own size.
class TEmfFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "EMF"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
