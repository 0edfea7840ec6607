#include "render/formats/uPngFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TPngFormat::CanLoad(TBytes) const { return false; }

bool TPngFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TPngFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
