#include "render/formats/uJpegFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TJpegFormat::CanLoad(TBytes) const { return false; }

bool TJpegFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TJpegFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
