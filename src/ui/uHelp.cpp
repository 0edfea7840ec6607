#include "ui/uHelp.h"

namespace qr {

void ShowHelpTopic(int) {}

QString HelpPopupText(int) { return {}; }

}  // namespace qr
