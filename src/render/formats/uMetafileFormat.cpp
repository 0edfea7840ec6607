#include "render/formats/uMetafileFormat.h"

#include "render/uImageErrors.h"

namespace qr {

bool TWmfFormat::CanLoad(TBytes) const { return false; }
bool TWmfFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }
void TWmfFormat::Decode(const TImageSource&, TBitmap&) const { throw EImageUnsupported(Name(), "no decoder yet"); }

bool TEmfFormat::CanLoad(TBytes) const { return false; }
bool TEmfFormat::ReadImageProperties(TBytes, TImageProperties&) const { return false; }
void TEmfFormat::Decode(const TImageSource&, TBitmap&) const { throw EImageUnsupported(Name(), "no decoder yet"); }

}  // namespace qr
