#pragma once
// Enhanced metafile playback: the header record and the drawing records, onto
// a white picture the size of the header's frame in reference-device pixels.
#include <cstdint>

#include "render/formats/uImageFormat.h"
#include "render/formats/uMetafileGeometry.h"

namespace qr {

struct TEmfLayout {
    std::int64_t Width = 0;  // as claimed, limited only to what an int64 holds easily
    std::int64_t Height = 0;
    TPointD PixelsPerMm{96 / 25.4, 96 / 25.4};  // of the reference device
    TAffine DeviceToOutput;                     // frame origin and rounding to whole pixels
};

// Record type 1 with the " EMF" signature at offset 40.
bool EmfHeaderValid(TBytes data);

// Size from the frame (0.01 mm) in reference-device pixels, else from the
// bounds; false when the header is missing or short.
bool ReadEmfLayout(TBytes data, TEmfLayout& layout);

void PlayEmf(TBytes data, TBitmap& out);

}  // namespace qr
