#include "render/formats/uPsdFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TPsdFormat::CanLoad(TBytes) const { return false; }

bool TPsdFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }

void TPsdFormat::Decode(const TImageSource&, TBitmap&) const
{
    throw EImageUnsupported(Name(), "no decoder yet");
}

}  // namespace qr
