#pragma once
#include <optional>
#include <string>

#include "render/formats/uImageFormat.h"
#include "render/formats/uPalette.h"

namespace qr {

// Dr. Halo CUT, with the palette file beside it when present.
class THaloCutFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Dr. Halo CUT"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;

    // The colours of a Dr. Halo palette file; nothing when the data is not one
    // (other programs' .pal files) or is a hardware-specific palette.
    static std::optional<TPalette> ReadPalette(TBytes data);

private:
    // The palette file with the picture's name and the extension .pal in any
    // letter case, in the picture's folder; nothing when there is none.
    static std::optional<TPalette> CompanionPalette(const std::string& fileName);
};

}  // namespace qr
