#pragma once
#include "render/formats/uImageFormat.h"

namespace qr {

// JPEG/JFIF through libjpeg-turbo: full size, best quality, 24-bit colour, fancy upsampling.
class TJpegFormat final : public TImageFormat {
public:
    std::string_view Name() const override { return "JPEG"; }
    bool CanLoad(TBytes data) const override;
    bool ReadImageProperties(TBytes data, TImageProperties& props) const override;
    void Decode(const TImageSource& source, TBitmap& out) const override;
    // Rows go to the resampler as they are decoded: the whole picture is
    // never in memory, and decoding and filtering run on both cores.
    // A photo whose EXIF orientation turns it is not streamed: Decode turns
    // the whole picture upright before it is resampled.
    bool DecodeResampled(const TImageSource& source, const TResamplePlanner& planner, TBitmap& out) const override;
    // libjpeg's scaled decoding: 1/2, 1/4 or 1/8 of each side where that
    // still holds minWidth x minHeight. Much of the work is skipped, not
    // just the output shrunk.
    bool DecodeReduced(const TImageSource& source, int minWidth, int minHeight, TBitmap& out) const override;

private:
    void DecodeScaled(const TImageSource& source, const TResamplePlanner& planner, int minWidth, int minHeight,
                      TBitmap& out) const;
};

}  // namespace qr
