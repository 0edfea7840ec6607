#pragma once
// The orientation a camera records (the EXIF Orientation tag, 1 to 8): how
// the stored rows are to be turned to show the picture upright. Decoders of
// formats that carry it turn their pictures with TurnUpright and report the
// upright size from their header readers, so every caller sees one picture.
#include <cstdint>

#include "render/formats/uImageFormat.h"
#include "render/uBitmap.h"

namespace qr {

// 1: as stored; 2: mirrored left to right; 3: turned half round; 4: mirrored
// top to bottom; 5: mirrored along the main diagonal; 6: to be turned a
// quarter clockwise; 7: mirrored along the other diagonal; 8: to be turned a
// quarter anticlockwise.
using TOrientation = int;

// The Orientation tag of EXIF data (a TIFF structure, with or without the
// "Exif\0\0" prefix); 1 when there is none or it is out of range.
TOrientation ExifOrientation(TBytes exif);
// The orientation of a JPEG file: its APP1 EXIF segment before the first scan.
TOrientation JpegOrientation(TBytes jpeg);
// The orientation of a PNG file: its eXIf chunk before the first IDAT.
TOrientation PngOrientation(TBytes png);

// Orientations 5 to 8 exchange width and height.
bool SwapsSides(TOrientation orientation);
void OrientProperties(TImageProperties& props, TOrientation orientation);

// Turns a decoded picture upright; orientation 1 (or any value out of range)
// leaves it as it is. Works on a second bitmap of the same pixel count.
void TurnUpright(TBitmap& bitmap, TOrientation orientation);

}  // namespace qr
