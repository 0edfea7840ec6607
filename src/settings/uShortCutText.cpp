#include "settings/uShortCutText.h"

namespace qr {

std::string ShortCutToText(TShortCut) { return {}; }

TShortCut TextToShortCut(std::string_view) { return 0; }

}  // namespace qr
