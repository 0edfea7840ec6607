#pragma once
// A dialog of fixed size as the window manager is to see it: a title and a
// close button (and the help button where asked for), no minimise and no
// maximise. Some window managers offer minimising whatever a dialog asks
// (openbox does for every dialog); there the dialog comes straight back, as
// a modal dialog out of sight would hold the program up unseen.
class QDialog;

namespace qr {

enum class TDialogHelp { None, Button };

// Sets the dialog's frame; call it before the dialog is first shown.
void MakeFixedDialog(QDialog& dialog, TDialogHelp help = TDialogHelp::None);

}  // namespace qr
