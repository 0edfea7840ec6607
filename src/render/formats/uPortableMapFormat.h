#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Portable bit, grey and pixel maps P1 to P6, maxval up to 65535; the first
// picture of a file. PAM (P7) is refused.
class TPortableMapFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "portable map"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
