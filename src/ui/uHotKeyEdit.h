#pragma once
// A field that captures one key combination, as the desktop's hotkey fields
// do: it shows the combination's written text and keeps its shortcut value.
// Backspace or Delete alone clears it; Tab moves on as elsewhere.
#include <QLineEdit>

#include "settings/uShortCutText.h"

namespace qr {

class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);

    TShortCut HotKey() const { return FHotKey; }
    void SetHotKey(TShortCut hotKey);
    // The written shortcut text; empty when the field is empty.
    std::string HotKeyText() const { return ShortCutToText(FHotKey); }
    void SetHotKeyText(std::string_view text) { SetHotKey(TextToShortCut(text)); }

signals:
    void HotKeyChanged(TShortCut hotKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ShowHotKey();
    TShortCut FHotKey = 0;
};

}  // namespace qr
