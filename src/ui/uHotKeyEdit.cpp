/*
 * Implements the hotkey field. Keys are claimed before the dialog's shortcuts can act,
 * keyPressEvent turns a combination into a shortcut value, and SetHotKey stores it. SetHotKey
 * always refreshes the text but emits HotKeyChanged only on a change.
 */
#include "ui/uHotKeyEdit.h"

#include <QKeyEvent>

#include "platform/uApplicationEvents.h"
#include "ui/rules/uHotKeyField.h"
#include "ui/uQtShortCut.h"

namespace qr {

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);  // typed text never reaches the field: keys are captured
    setContextMenuPolicy(Qt::NoContextMenu);
    setText(QStringLiteral("None"));
}

void THotKeyEdit::SetHotKey(TShortCut hotKey)
{
    if (hotKey == FHotKey)
        return ShowHotKey();
    FHotKey = hotKey;
    ShowHotKey();
    emit HotKeyChanged(FHotKey);
}

void THotKeyEdit::ShowHotKey()
{
    const std::string text = ShortCutToText(FHotKey);
    setText(FHotKey == 0 ? QStringLiteral("None") : QString::fromStdString(text));
}

bool THotKeyEdit::event(QEvent* event)
{
    // Tab and Backtab move the focus; every other key is the field's, even
    // those the dialog would take (Enter, Escape).
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes the key arrive as an ordinary key press, so Enter, Escape
        // and the window's shortcuts reach keyPressEvent instead of acting.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event)
{
    TApplicationEvents::Guard([&] {
        const int key = event->key();
        // Only Shift, Control and Alt are kept; Meta and keypad flags are dropped from the stored
        // combination.
        const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // Tab or Shift+Tab is passed on to move the focus. With Control or Alt held, it is
        // captured like any other key.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & ~Qt::ShiftModifier) == 0) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && mods == Qt::NoModifier) {
            SetHotKey(0);
            return;
        }
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            return;  // a modifier waits for its key
        default: break;
        }
        const TShortCut pressed = FromKeyCombination(QKeyCombination(mods, static_cast<Qt::Key>(key)));
        // A press that gives no shortcut value leaves the current hotkey in place. Any other press
        // is passed through HotKeyFieldValue before being stored.
        if (pressed != 0)
            SetHotKey(HotKeyFieldValue(pressed));
    });
}

// Releases are swallowed, so they never reach the line edit.
void THotKeyEdit::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

}  // namespace qr
