// The Options dialog's "Wallpaper" page: tabs "Basic" (the change), "Advanced"
// (style and background colour) and "Sounds"; the frequency check, the style
// picture and the sound list.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/uApplicationEvents.h"
#include "platform/uPlatform.h"
#include "ui/rules/uColorValues.h"
#include "ui/rules/uFrequency.h"
#include "ui/uColorPicker.h"
#include "ui/uStylePreviews.h"
#include "ui/ufrmOptions.h"
#include "ui/ufrmOptionsLayout.h"

namespace qr {

using namespace OptionsLayout;

namespace {

// Rows as wide as the list's visible width at most, so that a long text is
// shortened (as the list's elide mode says) instead of running out of sight.
class TFitWidthDelegate final : public QStyledItemDelegate {
public:
    // The delegate is parented to the view, so it is deleted with it. FView is kept to read the
    // viewport's width at each size query.
    explicit TFitWidthDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), FView(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A path 900 pixels wide in a 300-pixel viewport gets a 300-pixel hint, so the list's
        // elide mode shortens it.
        size.setWidth(std::min(size.width(), FView->viewport()->width()));
        return size;
    }

private:
    QAbstractItemView* FView;
};

// FillSoundList and SaveSoundList use this same path: the working folder followed directly by
// SoundListName.
std::string SoundListFile()
{
    return Platform().Folders().WorkingFolder() + std::string(TSoundCollectionManager::SoundListName);
}

}  // namespace

QWidget* TfrmOptions::BuildWallpaperPage()
{
    pgcWallpaper = new QTabWidget(this);
    pgcWallpaper->setObjectName(QStringLiteral("pgcWallpaper"));
    // Wraps a handler so that it runs inside TApplicationEvents::Guard, and returns a callable
    // ready for connect. The work is copied into that callable.
    const auto guarded = [this](auto work) { return [this, work] { TApplicationEvents::Guard([&] { work(); }); }; };
    // One guarded callable to re-run the enabling rules, shared by several signals below.
    const auto rules = guarded([this] { ApplyEnablingRules(); });

    // Tab "Basic": group "Change".
    QWidget* basic = Tab(pgcWallpaper, "tshWallpaperBasic", "Basic");
    QGroupBox* change = Group(basic, "Change");
    chkChangeOnTimer = NewCheck(change, "chkChangeOnTimer", "Change on timer");
    lblFrequency = new QLabel(QStringLiteral("Change every:"), change);
    lblFrequency->setObjectName(QStringLiteral("lblFrequency"));
    edtFrequency = new QLineEdit(change);
    edtFrequency->setObjectName(QStringLiteral("edtFrequency"));
    edtFrequency->setMaximumWidth(70);
    cbxTimeMeasure = NewList(change, "cbxTimeMeasure",
                             {QStringLiteral("Seconds"), QStringLiteral("Minutes"), QStringLiteral("Hours")});
    cbxTimeMeasure->setAccessibleName(QStringLiteral("Unit"));
    // Labelled gives a 96-pixel label and the edit. The unit list and a stretch are then added to
    // the same row.
    auto* every = Labelled(lblFrequency, edtFrequency, 96);
    every->addWidget(cbxTimeMeasure);
    every->addStretch(1);
    chkChangeWallpaperOnStartup = NewCheck(change, "chkChangeWallpaperOnStartup", "Change wallpaper on startup");
    chkOnlyOncePerDay = NewCheck(change, "chkOnlyOncePerDay", "Only once per day");
    // Indents "Only once per day" by 20 pixels under the startup check it belongs to.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(chkOnlyOncePerDay);
    chkShuffleWallpaper = NewCheck(change, "chkShuffleWallpaper", "Shuffle wallpaper");
    Column(change)->addWidget(chkChangeOnTimer);
    Column(change)->addLayout(every);
    Column(change)->addSpacing(4);
    Column(change)->addWidget(chkChangeWallpaperOnStartup);
    Column(change)->addLayout(indented);
    Column(change)->addWidget(chkShuffleWallpaper);
    Column(basic)->addWidget(change);
    Column(basic)->addStretch(1);
    // Either check changing re-runs the enabling rules, so the dependent controls follow at once.
    connect(chkChangeOnTimer, &QCheckBox::toggled, this, rules);
    connect(chkChangeWallpaperOnStartup, &QCheckBox::toggled, this, rules);
    // The dialog's eventFilter watches this edit, which is where the frequency check runs as focus
    // leaves.
    edtFrequency->installEventFilter(this);

    // Tab "Advanced": group "Appearance".
    QWidget* advanced = Tab(pgcWallpaper, "tshWallpaperAdvanced", "Advanced");
    QGroupBox* look = Group(advanced, "Appearance");
    // The entry order matches ShowStylePreview's cases 0 to 4 and the saved style index.
    cbxWallpaperStyle = NewList(look, "cbxWallpaperStyle",
                                {QStringLiteral("Center "), QStringLiteral("Tile"), QStringLiteral("Stretch"),
                                 QStringLiteral("Fit Desktop"), QStringLiteral("Auto")});
    clpBackgroundColor = new TColorPicker(DefaultDesktopColor, look);
    clpBackgroundColor->setObjectName(QStringLiteral("clpBackgroundColor"));
    imgStyle = new QLabel(look);
    imgStyle->setObjectName(QStringLiteral("imgStyle"));
    imgStyle->setAccessibleName(QStringLiteral("Style preview"));
    // The picture label is a fixed StylePictureSize square, so the layout does not shift between
    // pictures.
    imgStyle->setFixedSize(StylePictureSize, StylePictureSize);
    auto* left = new QVBoxLayout;
    auto* styleLabel = new QLabel(QStringLiteral("Style:"), look);
    styleLabel->setBuddy(cbxWallpaperStyle);
    cbxWallpaperStyle->setAccessibleName(QStringLiteral("Style"));
    auto* colourLabel = new QLabel(QStringLiteral("Background color:"), look);
    colourLabel->setBuddy(clpBackgroundColor);
    clpBackgroundColor->setAccessibleName(QStringLiteral("Background color"));
    left->addWidget(styleLabel);
    left->addWidget(cbxWallpaperStyle);
    left->addSpacing(10);
    left->addWidget(colourLabel);
    left->addWidget(clpBackgroundColor, 0, Qt::AlignLeft);
    left->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addLayout(left, 1);
    row->addWidget(imgStyle, 0, Qt::AlignTop);
    Column(look)->addLayout(row);
    Column(advanced)->addWidget(look);
    Column(advanced)->addStretch(1);
    // activated fires only on a user's choice, not on setCurrentIndex. That is why LoadField calls
    // ShowStylePreview itself for the style row.
    connect(cbxWallpaperStyle, &QComboBox::activated, this, guarded([this] { ShowStylePreview(); }));

    // Tab "Sounds".
    QWidget* sounds = Tab(pgcWallpaper, "tshWallpaperSounds", "Sounds");
    chkEnableSound = NewCheck(sounds, "chkEnableSound", "Enable sound");
    lbxSounds = new QListWidget(sounds);
    lbxSounds->setObjectName(QStringLiteral("lbxSounds"));
    lbxSounds->setAccessibleName(QStringLiteral("Sounds"));
    // Long paths lose their middle, not the file name at their end; the
    // whole path is the entry's tool tip.
    lbxSounds->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbxSounds->setTextElideMode(Qt::ElideMiddle);
    lbxSounds->setItemDelegate(new TFitWidthDelegate(lbxSounds));
    // Adjust lays the items out again on resize, so row hints are measured against the new width.
    lbxSounds->setResizeMode(QListView::Adjust);
    // Each button's accessible name is its caption.
    auto button = [&](QPushButton*& target, const char* name, const char* caption) {
        target = new QPushButton(QString::fromLatin1(caption), sounds);
        target->setObjectName(QString::fromLatin1(name));
        target->setAccessibleName(QString::fromLatin1(caption));
    };
    button(btnPlay, "btnPlay", "Play");
    button(btnDeleteSound, "btnDeleteSound", "Delete");
    button(btnBrowse, "btnBrowse", "Add");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPlay);
    buttons->addWidget(btnDeleteSound);
    buttons->addStretch(1);
    buttons->addWidget(btnBrowse);
    Column(sounds)->addWidget(chkEnableSound);
    Column(sounds)->addWidget(lbxSounds, 1);
    Column(sounds)->addLayout(buttons);
    // Enabling rules also re-run when sound is toggled, when the selected row changes and when the
    // tab changes.
    connect(chkEnableSound, &QCheckBox::toggled, this, rules);
    connect(lbxSounds, &QListWidget::currentRowChanged, this, rules);
    connect(pgcWallpaper, &QTabWidget::currentChanged, this, rules);
    connect(btnPlay, &QPushButton::clicked, this, guarded([this] { btnPlayClick(); }));
    connect(btnDeleteSound, &QPushButton::clicked, this, guarded([this] { btnDeleteSoundClick(); }));
    connect(btnBrowse, &QPushButton::clicked, this, guarded([this] { btnBrowseClick(); }));
    // The default chooser is an open-files dialog for .wav, .oga and .ogg files. Assigning it here
    // overwrites any chooser set before this method runs.
    FChooseSoundFiles = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Add Sounds"), QString(),
                                             QStringLiteral("Sound Files (*.wav *.oga *.ogg)"));
    };
    return pgcWallpaper;
}

// Maps the current style entry to a picture and records it in FStylePicture. No selection (-1), or
// any other index, clears the label.
void TfrmOptions::ShowStylePreview()
{
    switch (cbxWallpaperStyle->currentIndex()) {
    case 0:
        FStylePicture = spCenter;
        break;
    case 1:
        FStylePicture = spTile;
        break;
    case 2:
        FStylePicture = spStretch;
        break;
    case 3:
        // Fit Desktop shows the wide picture when Random(2) gives 0 and the tall one otherwise, so
        // the picture may differ between showings.
        FStylePicture = Platform().System().Random(2) == 0 ? spFitWide : spFitTall;
        break;
    case 4:
        FStylePicture = spAuto;
        break;
    default:
        FStylePicture = -1;
        break;
    }
    if (FStylePicture < 0)
        imgStyle->clear();
    else
        imgStyle->setPixmap(StylePreviewPicture(static_cast<TStylePicture>(FStylePicture)));
}

bool TfrmOptions::CheckFrequencyField()
{
    // On refusal, the message is shown first, then the focus is put back in the edit, and false is
    // returned.
    if (FrequencyTextAccepted(edtFrequency->text().toStdString()))
        return true;
    FShowMessage(QString::fromUtf8(FrequencyCheckMessage.data(), static_cast<int>(FrequencyCheckMessage.size())));
    edtFrequency->setFocus(Qt::OtherFocusReason);
    return false;
}

void TfrmOptions::FillSoundList()
{
    // Emptied first: the list file may have changed since the last showing.
    FSounds.Clear();
    FSounds.LoadFromFile(SoundListFile());
    lbxSounds->clear();
    // With no sounds in the file, the list stays empty.
    if (FSounds.Count() == 0)
        return;
    // FirstSound starts the walk, and each NextSound gives the following entry. With 3 sounds that
    // is First, Next, Next, in file order.
    AddSoundItem(QString::fromStdString(FSounds.FirstSound()));
    for (int i = 1; i < FSounds.Count(); ++i)
        AddSoundItem(QString::fromStdString(FSounds.NextSound()));
}

void TfrmOptions::AddSoundItem(const QString& file)
{
    auto* item = new QListWidgetItem(file, lbxSounds);
    item->setToolTip(file);
}

// Each file is compared case-insensitively with every entry, including ones added earlier in this
// call, so "c:/A.WAV" is skipped when "C:/a.wav" is present. Paths that are not existing files are
// skipped too.
void TfrmOptions::AddSoundFiles(const QStringList& files)
{
    for (const QString& file : files) {
        bool present = false;
        for (int i = 0; i < lbxSounds->count() && !present; ++i)
            present = lbxSounds->item(i)->text().compare(file, Qt::CaseInsensitive) == 0;
        if (!present && QFileInfo(file).isFile())
            AddSoundItem(file);
    }
    // Re-run after adding, so the Play and Delete buttons reflect the new count.
    ApplyEnablingRules();
}

void TfrmOptions::btnBrowseClick()
{
    AddSoundFiles(FChooseSoundFiles());
}

void TfrmOptions::btnPlayClick()
{
    // Nothing plays without a current item, and the file must still exist when Play is pressed.
    if (lbxSounds->count() == 0 || !lbxSounds->currentItem())
        return;
    const QString file = lbxSounds->currentItem()->text();
    if (!file.isEmpty() && QFileInfo(file).isFile())
        Platform().Sound().PlayAsync(file.toStdString());
}

void TfrmOptions::btnDeleteSoundClick()
{
    // takeItem removes the entry from the list and hands it back, and delete frees it. The current
    // row only shifts for the rule check that follows.
    if (lbxSounds->count() > 0 && lbxSounds->currentRow() >= 0)
        delete lbxSounds->takeItem(lbxSounds->currentRow());
    ApplyEnablingRules();
}

// Rebuilds FSounds from the list widget in its shown order and writes it to the same file
// FillSoundList reads, so deletions and additions take effect only here.
void TfrmOptions::SaveSoundList()
{
    FSounds.Clear();
    for (int i = 0; i < lbxSounds->count(); ++i)
        FSounds.AddSound(lbxSounds->item(i)->text().toStdString());
    FSounds.SaveToFile(SoundListFile());
}

}  // namespace qr
