#include "ui/uQtShortCut.h"

namespace qr {

QKeySequence ToKeySequence(TShortCut) { return {}; }

TShortCut FromKeyCombination(QKeyCombination) { return 0; }

}  // namespace qr
