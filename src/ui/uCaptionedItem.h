#pragma once
// A menu item with a caption of its own for an action of the window: it
// shows the action's state (enabled, visible, tick), picture, tips and keys,
// and runs the action when chosen. The action keeps its own caption (for the
// toolbar, the other menus) and owns its keys: the item only shows them.
#include <string_view>

class QAction;
class QObject;

namespace qr {

// The item's object name is "mni" and the action's name without "act".
QAction* CaptionedItem(QAction* source, std::string_view caption, QObject* parent);

}  // namespace qr
