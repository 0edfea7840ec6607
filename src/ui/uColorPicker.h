#pragma once
// A colour picker: a button that shows its colour and offers "Default", the
// desktop's system colours and "Custom..." (the colour dialog). Its value is
// a platform colour value: 0x00BBGGRR, or a system colour reference.
#include <QToolButton>
#include <functional>
#include <optional>

#include "ui/rules/uColorValues.h"

class QMenu;

namespace qr {

class TColorPicker : public QToolButton {
    Q_OBJECT
public:
    // defaultColor: what "Default" gives.
    TColorPicker(TColor defaultColor, QWidget* parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TColor DefaultColor() const { return FDefault; }
    // Replaces the colour dialog of "Custom..." (tests): the chosen colour,
    // or none when it was cancelled.
    void SetCustomChooser(std::function<std::optional<TColor>(TColor current)> chooser)
    {
        FChooseCustom = std::move(chooser);
    }
    // Runs the entry of the menu with this text ("Default", a system
    // colour's caption, "Custom...").
    void ChooseEntry(const QString& text);

signals:
    void ColorChanged(TColor color);

private:
    void ShowColor();
    void RefreshMenu();

    TColor FDefault;
    TColor FColor;
    QMenu* FMenu = nullptr;
    std::function<std::optional<TColor>(TColor)> FChooseCustom;
};

}  // namespace qr
