#pragma once
// Shortcut values and the toolkit's keys, both ways: the menus show the
// hotkeys as key sequences, and the hotkey fields read pressed keys.
#include <QKeyCombination>
#include <QKeySequence>

#include "settings/uShortCutText.h"

namespace qr {

// The key sequence of a shortcut value; empty for 0 or a key the toolkit lacks.
QKeySequence ToKeySequence(TShortCut shortCut);
// The shortcut value of a pressed key with its modifiers; 0 when the key has
// no virtual-key code.
TShortCut FromKeyCombination(QKeyCombination key);

}  // namespace qr
