#pragma once
// The program's help: pages shipped in the program folder, opened in the
// desktop's browser by topic number, and the popup texts of dialog controls.
#include <QString>

namespace qr {

// Opens the help page of the topic; nothing when the help is not there.
void ShowHelpTopic(int topic);
// The popup (What's This) text of a control's help number; empty when none.
QString HelpPopupText(int number);
// Whether the help pages are beside the program.
bool HelpInstalled();

}  // namespace qr
