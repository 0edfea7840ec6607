// The Control Panel's way into the Options dialog.
#include "ui/ufrmControlPanel.h"

namespace qr {

bool TfrmControlPanel::RunOptionsDialog() { return false; }

}  // namespace qr
