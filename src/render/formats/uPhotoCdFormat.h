#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// Kodak Photo-CD image pacs: the 768 x 512 base image, turned upright as the
// pac's orientation says. The larger resolutions need Huffman-coded residuals
// and the smaller ones are thumbnails; neither is read.
class TPhotoCdFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "Photo-CD"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
};

}  // namespace qr
