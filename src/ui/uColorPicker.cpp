/*
 * Implements the colour button. The constructor builds the popup menu and a default custom
 * chooser. SetColor stores a value and repaints the swatch and tooltip, and RefreshMenu rebuilds
 * every entry each time the menu is about to show. Each entry's handler runs inside the
 * application guard and ends in SetColor, which emits ColorChanged only when the value differs.
 * ChooseEntry rebuilds the menu and triggers entries by their text, so it works without the menu
 * ever being shown.
 */
#include "ui/uColorPicker.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>

#include "platform/uApplicationEvents.h"
#include "ui/uSystemColors.h"

namespace qr {

namespace {

// Draws a filled square with a grey outline. The rectangle is one pixel smaller than the pixmap so
// that the outline's right and bottom edges stay inside it.
QIcon Swatch(const QColor& color, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(color);
    painter.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    return QIcon(pixmap);
}

}  // namespace

TColorPicker::TColorPicker(TColor defaultColor, QWidget* parent)
    : QToolButton(parent), FDefault(defaultColor), FColor(defaultColor)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(56, 14));
    setMinimumWidth(84);
    FMenu = new QMenu(this);
    setMenu(FMenu);
    connect(FMenu, &QMenu::aboutToShow, this, [this] { TApplicationEvents::Guard([this] { RefreshMenu(); }); });
    // The default chooser opens the toolkit's colour dialog at the current colour resolved to RGB.
    // A cancelled dialog returns an invalid colour, which becomes no value.
    FChooseCustom = [this](TColor current) -> std::optional<TColor> {
        const QColor chosen = QColorDialog::getColor(ResolvedColor(current), window(), QStringLiteral("Color"));
        if (!chosen.isValid())
            return std::nullopt;
        return RgbColor(FromQColor(chosen));
    };
    RefreshMenu();
    ShowColor();
}

void TColorPicker::SetColor(TColor color)
{
    // The swatch is redrawn even when the value is unchanged, but the signal fires only on a real
    // change.
    const bool changed = color != FColor;
    FColor = color;
    ShowColor();
    if (changed)
        emit ColorChanged(FColor);
}

void TColorPicker::ShowColor()
{
    const QColor shown = ResolvedColor(FColor);
    setIcon(Swatch(shown, iconSize()));
    setToolTip(shown.name(QColor::HexRgb).toUpper());
    setAccessibleDescription(toolTip());
}

void TColorPicker::RefreshMenu()
{
    // The system colours are read when the menu opens: they follow the desktop.
    FMenu->clear();
    const QSize swatch(24, 12);
    auto add = [&](const QString& text, const QColor& color, std::function<void()> run) {
        QAction* action = FMenu->addAction(Swatch(color, swatch), text);
        action->setObjectName(text);
        connect(action, &QAction::triggered, this, [run] { TApplicationEvents::Guard(run); });
    };
    add(QStringLiteral("Default"), ResolvedColor(FDefault), [this] { SetColor(FDefault); });
    FMenu->addSeparator();
    for (const TSystemColorRow& row : SystemColorTable()) {
        const TColor reference = SystemColor(row.Index);
        add(QString::fromUtf8(row.Caption.data(), static_cast<int>(row.Caption.size())), ResolvedColor(reference),
            [this, reference] { SetColor(reference); });
    }
    FMenu->addSeparator();
    QAction* custom = FMenu->addAction(QStringLiteral("Custom..."));
    custom->setObjectName(QStringLiteral("Custom..."));
    connect(custom, &QAction::triggered, this, [this] {
        TApplicationEvents::Guard([this] {
            if (const auto chosen = FChooseCustom(FColor))
                SetColor(*chosen);
        });
    });
}

void TColorPicker::ChooseEntry(const QString& text)
{
    RefreshMenu();
    // Every entry whose text matches is triggered, and an unknown text triggers nothing.
    for (QAction* action : FMenu->actions())
        if (action->text() == text)
            action->trigger();
}

}  // namespace qr
