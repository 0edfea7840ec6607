// The Options dialog's frame: the menu strip, the pages, the buttons, the
// showing, Ok and Cancel, the messages to the owner window and the help.
#include "ui/ufrmOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "platform/linux/uX11WindowState.h"
#include "platform/uApplicationEvents.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"
#include "ui/rules/uOptionsEnabling.h"
#include "ui/rules/uOptionsFields.h"
#include "ui/rules/uThemeTable.h"
#include "ui/uColorPicker.h"
#include "ui/uFixedDialog.h"
#include "ui/uHelp.h"

namespace qr {

namespace {

// The property where each control keeps its help number. WireHelp sets it, and ShowHelpPopup and
// eventFilter read it.
constexpr const char* HelpNumberProperty = "helpNumber";

// The menu strip's pictures, 32 x 32: a gear, a framed landscape, a key.
QPixmap MenuPicture(int page)
{
    QPixmap pixmap(32, 32);
    // A transparent background lets the white menu strip show around each drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (page) {
    case 0: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(96, 110, 128));
        // Draws eight teeth, one every 45 degrees. Each is a 6 x 8 rectangle above the centre, in
        // coordinates moved to (16, 16) and rotated. save and restore undo the move and the turn
        // for every tooth.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(i * 45);
            p.drawRect(QRectF(-3, -15, 6, 8));
            p.restore();
        }
        // The teeth span radii 7 to 15, so this body of radius 11 covers their inner ends and
        // leaves 4 px of each tooth showing.
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
        break;
    }
    case 1: {
        p.setPen(QPen(QColor(120, 86, 52), 2.5));
        p.setBrush(QColor(150, 205, 245));
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 206, 84));
        p.drawEllipse(QPointF(22, 11), 3, 3);
        // The hill is a quadratic curve from the bottom left to the bottom right, closed back
        // along the bottom edge.
        QPainterPath hill;
        hill.moveTo(4.5, 25.5);
        hill.quadTo(12, 12, 27.5, 25.5);
        hill.closeSubpath();
        p.setBrush(QColor(60, 130, 64));
        p.drawPath(hill);
        break;
    }
    // Every page number other than 0 and 1 gets the keyboard picture.
    default: {
        p.setPen(QPen(QColor(80, 80, 90), 1.5));
        p.setBrush(QColor(236, 236, 240));
        p.drawRoundedRect(QRectF(2, 8, 28, 18), 3, 3);
        p.setBrush(QColor(196, 198, 206));
        // Four keys 4 px wide, 6 px apart, at x = 5, 11, 17 and 23, above a space bar from x = 9
        // to 23.
        for (int x = 0; x < 4; ++x)
            p.drawRect(QRectF(5 + x * 6, 11, 4, 4));
        p.drawRect(QRectF(9, 19, 14, 4));
        break;
    }
    }
    return pixmap;
}

}  // namespace

// The constructor builds the widgets, fixes the size at 535 x 334, attaches the help, and sets the
// first page and the enabling rules. FormShow repeats the loading steps at each showing.
TfrmOptions::TfrmOptions(std::function<TDesktopFeatures()> features, QWidget* parent)
    : QDialog(parent), FDesktopFeatures(std::move(features))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    MakeFixedDialog(*this, TDialogHelp::Button);
    setModal(true);
    // By default no sound files are offered. Messages appear in an information box titled like the
    // dialog, with only an Ok button.
    FChooseSoundFiles = [] { return QStringList(); };
    FShowMessage = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
        MakeFixedDialog(box);
        box.exec();
    };
    BuildFrame();
    setFixedSize(535, 334);
    // WireHelp finds controls by object name, so it has to follow BuildFrame.
    WireHelp();
    // Creation: the first page, its first tab, and what the desktop offers.
    ShowPage(0);
    pgcGeneral->setCurrentIndex(0);
    // Without a features callback, FFeatures keeps its default value.
    if (FDesktopFeatures)
        FFeatures = FDesktopFeatures();
    ApplyEnablingRules();
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::BuildFrame()
{
    // The row holds, left to right: the menu strip, the pages (which take all spare width) and a
    // column of buttons.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(BuildMenuStrip());

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("pgcPages"));
    // The page order has to match the strip's indexes 0, 1 and 2, which ShowPage passes to the
    // stack.
    FPages->addWidget(PageFrame(QStringLiteral("General"), BuildGeneralPage()));
    FPages->addWidget(PageFrame(QStringLiteral("Wallpaper"), BuildWallpaperPage()));
    FPages->addWidget(PageFrame(QStringLiteral("Hotkeys"), BuildHotkeysPage()));
    layout->addWidget(FPages, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    auto button = [&](QPushButton*& target, const char* name, const char* caption) {
        target = new QPushButton(QString::fromLatin1(caption), this);
        target->setObjectName(QString::fromLatin1(name));
        target->setAccessibleName(QString::fromLatin1(caption));
        target->setFixedWidth(75);
        buttons->addWidget(target);
    };
    button(btnOk, "btnOk", "Ok");
    button(btnCancel, "btnCancel", "Cancel");
    button(btnHelp, "btnHelp", "Help");
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Ok is the default button, so Enter accepts the dialog.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { TApplicationEvents::Guard([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this,
            [this] { TApplicationEvents::Guard([this] { btnCancelClick(); }); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { TApplicationEvents::Guard([this] { btnHelpClick(); }); });
}

QWidget* TfrmOptions::BuildMenuStrip()
{
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("pnlMenu"));
    strip->setFixedWidth(92);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    strip->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(4, 14, 4, 8);
    column->setSpacing(14);
    const char* names[] = {"General", "Wallpaper", "Hotkeys"};
    for (int page = 0; page < 3; ++page) {
        auto* entry = new QWidget(strip);
        entry->setObjectName(QStringLiteral("pnlMenu%1").arg(names[page]));
        auto* box = new QVBoxLayout(entry);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(2);
        FMenuIcons[page] = new QLabel(entry);
        FMenuIcons[page]->setObjectName(QStringLiteral("imgMenu%1").arg(names[page]));
        FMenuIcons[page]->setPixmap(MenuPicture(page));
        FMenuIcons[page]->setAlignment(Qt::AlignHCenter);
        FMenuLabels[page] = new QLabel(QString::fromLatin1(names[page]), entry);
        FMenuLabels[page]->setObjectName(QStringLiteral("lblMenu%1").arg(names[page]));
        FMenuLabels[page]->setAlignment(Qt::AlignHCenter);
        FMenuLabels[page]->setAccessibleName(QString::fromLatin1(names[page]));
        box->addWidget(FMenuIcons[page]);
        box->addWidget(FMenuLabels[page]);
        // The entry, its picture and its label all carry the page number and are filtered by the
        // dialog. A mouse release on any of them switches the page in eventFilter.
        entry->setProperty("menuPage", page);
        for (QWidget* part :
             {entry, static_cast<QWidget*>(FMenuIcons[page]), static_cast<QWidget*>(FMenuLabels[page])}) {
            part->setProperty("menuPage", page);
            part->installEventFilter(this);
        }
        column->addWidget(entry);
    }
    column->addStretch(1);
    return strip;
}

QWidget* TfrmOptions::PageFrame(const QString& title, QWidget* body)
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsh%1").arg(title));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(4);
    auto* caption = new QLabel(title, page);
    caption->setObjectName(QStringLiteral("lblTitle%1").arg(title));
    QFont font = caption->font();
    font.setBold(true);
    // The title is bold at 1.6 times the inherited size; for example, 9 pt becomes 14.4 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    caption->setFont(font);
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(caption);
    column->addWidget(rule);
    column->addWidget(body, 1);
    return page;
}

void TfrmOptions::ShowPage(int page)
{
    FPages->setCurrentIndex(page);
    // The current page's label is plain black with an arrow cursor. The others look like links:
    // underlined, blue, with a pointing-hand cursor on both the label and the picture.
    for (int i = 0; i < 3; ++i) {
        const bool current = i == page;
        QFont font = FMenuLabels[i]->font();
        font.setUnderline(!current);
        FMenuLabels[i]->setFont(font);
        QPalette palette = FMenuLabels[i]->palette();
        palette.setColor(QPalette::WindowText, current ? QColor(Qt::black) : QColor(0, 0, 255));
        FMenuLabels[i]->setPalette(palette);
        const Qt::CursorShape cursor = current ? Qt::ArrowCursor : Qt::PointingHandCursor;
        FMenuLabels[i]->setCursor(cursor);
        FMenuIcons[i]->setCursor(cursor);
    }
}

int TfrmOptions::CurrentPage() const
{
    return FPages->currentIndex();
}

void TfrmOptions::SetOwnerWindow(QObject* owner, TMessageHandler handler)
{
    FOwner = owner;
    FOwnerHandler = std::move(handler);
}

void TfrmOptions::PostToOwner(const TMessage& message)
{
    // Nothing is posted when no owner or no handler is set.
    if (!FOwner || !FOwnerHandler)
        return;
    // The handler and the message are copied into the call and run later from the owner's event
    // queue, inside a guard, after the current event has finished.
    QMetaObject::invokeMethod(
        FOwner.data(), [handler = FOwnerHandler, message] { TApplicationEvents::Guard([&] { handler(message); }); },
        Qt::QueuedConnection);
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    // A window coming back from the window manager (after a minimise) is no
    // new showing: it keeps its place and what the user has done so far.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    // Centred on the screen, placed before the window maps.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For example, an available area centred at (960, 540) and this 535 x 334 dialog give a
        // top-left corner of (693, 373).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
    // FormShow runs after the base show, on every showing the program asks for.
    TApplicationEvents::Guard([this] { FormShow(); });
}

void TfrmOptions::FormShow()
{
    HideFromTaskbar(*this);
    // All values are reloaded from storage at each showing, so edits not confirmed with Ok do not
    // carry over to the next opening.
    LoadOptions();
    {
        TGridOptions grid;
        clpGridColor->SetColor(grid.GridColor());
        clpActiveGridColor->SetColor(grid.ActiveColor());
    }
    {
        TControlPanelOptions panel;
        // Loading the stored opacity is no preview of a new one.
        const QSignalBlocker quiet(trbOpacity);
        trbOpacity->setValue(panel.Opacity());
        const std::int32_t theme = panel.ThemeIndex();
        // A stored theme outside the list selects nothing (-1). btnOkClick then leaves the stored
        // index as it is.
        cbxTheme->setCurrentIndex(theme >= 0 && theme < cbxTheme->count() ? theme : -1);
    }
    ShowPage(0);
    if (FDesktopFeatures)
        FFeatures = FDesktopFeatures();
    // The rules run once before the sound list is filled and once after, because the sound count
    // and the selection feed them.
    ApplyEnablingRules();
    FillSoundList();
    ApplyEnablingRules();
}

void TfrmOptions::ApplyEnablingRules()
{
    // Gathers the check states, the sound list's count and selection, and the desktop's features,
    // and lets OptionsEnabling decide which controls are enabled.
    TOptionsControlStates states;
    states.ChangeOnTimer = chkChangeOnTimer->isChecked();
    states.ChangeWallpaperOnStartup = chkChangeWallpaperOnStartup->isChecked();
    states.EnableSound = chkEnableSound->isChecked();
    states.SoundCount = lbxSounds->count();
    states.SoundSelected = lbxSounds->currentRow() >= 0;
    states.OpacityWorks = FFeatures.Opacity;
    states.AutohideWorks = FFeatures.Autohide;
    const TOptionsEnabling e = OptionsEnabling(states);
    lblFrequency->setEnabled(e.Frequency);
    edtFrequency->setEnabled(e.Frequency);
    cbxTimeMeasure->setEnabled(e.Frequency);
    chkOnlyOncePerDay->setEnabled(e.OnlyOncePerDay);
    lbxSounds->setEnabled(e.SoundList);
    btnBrowse->setEnabled(e.AddSound);
    btnPlay->setEnabled(e.PlayOrDelete);
    btnDeleteSound->setEnabled(e.PlayOrDelete);
    for (QWidget* w : {static_cast<QWidget*>(lblOpacity), static_cast<QWidget*>(lblSmallestOpacity),
                       static_cast<QWidget*>(lblLargestOpacity), static_cast<QWidget*>(trbOpacity)})
        w->setEnabled(e.Opacity);
    chkAutohide->setEnabled(e.Autohide);
    // When autohide cannot work, the box is also unticked, so Ok never stores it as on.
    if (!e.Autohide)
        chkAutohide->setChecked(false);
}

void TfrmOptions::btnOkClick()
{
    // Whatever a refused write leaves undone, the owner puts the stored
    // opacity back and the dialog closes with Ok.
    struct TClosing {
        TfrmOptions* Form;
        ~TClosing()
        {
            Form->PostToOwner(TMessage::Numbered(QM_APPLYOPACITY));
            Form->done(QDialog::Accepted);
        }
    } closing{this};
    SaveOptions();
    {
        TGridOptions grid;
        grid.SetGridColor(clpGridColor->Color());
        grid.SetActiveColor(clpActiveGridColor->Color());
    }
    {
        TControlPanelOptions panel;
        panel.SetOpacity(trbOpacity->value());
        // A theme this list does not offer keeps its stored index.
        if (cbxTheme->currentIndex() >= 0)
            panel.SetThemeIndex(cbxTheme->currentIndex());
    }
    SaveSoundList();
}

void TfrmOptions::btnCancelClick()
{
    reject();
}

// Escape and the frame's close button also end up here, so every way out except Ok posts the
// opacity message and then rejects.
void TfrmOptions::reject()
{
    // Cancel, Escape and the frame's close button alike: the owner puts the
    // stored opacity back, so a preview never outlives the dialog.
    PostToOwner(TMessage::Numbered(QM_APPLYOPACITY));
    QDialog::reject();
}

void TfrmOptions::btnHelpClick()
{
    ShowHelpTopic(OptionsDialogHelpTopic);
}

void TfrmOptions::WireHelp()
{
    // A row whose control is not found is skipped. A control whose popup text is empty still gets
    // the number and the filter, but no What's This text.
    for (const TControlHelpRow& row : OptionsControlHelp()) {
        QWidget* control =
            findChild<QWidget*>(QString::fromUtf8(row.Control.data(), static_cast<int>(row.Control.size())));
        if (!control)
            continue;
        control->setProperty(HelpNumberProperty, row.Help);
        const QString text = HelpPopupText(row.Help);
        if (!text.isEmpty())
            control->setWhatsThis(text);
        control->installEventFilter(this);
    }
}

void TfrmOptions::ShowHelpPopup(QWidget* control)
{
    // Walks up from the given widget to the first one that has a help number, stopping at the
    // dialog. A null widget finds nothing. The number is remembered even when its text is empty,
    // and the popup is centred on the widget that owns the number.
    for (QWidget* w = control; w && w != this; w = w->parentWidget()) {
        const QVariant number = w->property(HelpNumberProperty);
        if (!number.isValid())
            continue;
        FLastHelpNumber = number.toInt();
        const QString text = HelpPopupText(FLastHelpNumber);
        if (!text.isEmpty())
            QWhatsThis::showText(w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)), text, w);
        return;
    }
}

bool TfrmOptions::event(QEvent* event)
{
    // F1 is caught here and never passed on. The popup is for whichever widget has the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        TApplicationEvents::Guard([this] { ShowHelpPopup(QApplication::focusWidget()); });
        return true;
    }
    return QDialog::event(event);
}

bool TfrmOptions::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return QDialog::eventFilter(watched, event);
    // The frequency check as the focus leaves the field by the keyboard or
    // the mouse (not when the window loses it, nor for "Cancel"): run after
    // the focus change completes, so the message box does not interrupt it.
    if (widget == edtFrequency && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool byUser = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                            reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        if (byUser && QApplication::focusWidget() != btnCancel)
            QTimer::singleShot(0, this, [this] {
                TApplicationEvents::Guard([this] {
                    // By the time the zero-delay call runs, the dialog may already have closed.
                    if (isVisible())
                        CheckFrequencyField();
                });
            });
    }
    const QVariant page = widget->property("menuPage");
    // The page changes on the mouse release, and the release is consumed.
    if (page.isValid() && event->type() == QEvent::MouseButtonRelease) {
        TApplicationEvents::Guard([&] { ShowPage(page.toInt()); });
        return true;
    }
    // The caption bar's help button: a click on a control shows its popup.
    if (widget->property(HelpNumberProperty).isValid()) {
        // Accepting this query marks the control as having help, so the What's This click is sent
        // to it.
        if (event->type() == QEvent::QueryWhatsThis) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::WhatsThis) {
            TApplicationEvents::Guard([&] { ShowHelpPopup(widget); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qr
