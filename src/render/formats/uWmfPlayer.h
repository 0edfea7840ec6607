#pragma once
// Windows metafile playback: the header (with or without the placeable
// header in front) and the drawing records, onto a white picture.
#include <cstddef>

#include "render/formats/uImageFormat.h"

namespace qr {

struct TWmfLayout {
    int Width = 0;
    int Height = 0;
    // The logical rectangle that fills the picture.
    double Left = 0, Top = 0, ExtentX = 1, ExtentY = 1;
    std::size_t RecordsAt = 0;  // first record after the headers
};

// True when data starts with the placeable key or a valid standard header.
bool WmfHeaderValid(TBytes data);

// The picture's size and frame: the placeable bounding box (box * 96 / units per
// inch), else the first window extent and origin the records set. False when
// neither can be found in data.
bool ReadWmfLayout(TBytes data, TWmfLayout& layout);

// Plays the records onto out (sized and whitened here).
void PlayWmf(TBytes data, TBitmap& out);

}  // namespace qr
