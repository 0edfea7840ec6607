/*
 * Builds the white preview pane from three fixed-width panels in a row (title, picture and image
 * info) and fills them on request. TPreviewImage keeps its own copy of a bitmap and paints it
 * unscaled. ShowImageInfo fills five labels with elided text, full-text tool tips and accessible
 * descriptions. The labels are placed by hand inside their panel, so their widths depend on the
 * panel's fixed width.
 */
#include "ui/uPreviewPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "render/uBitmap.h"
#include "ui/uIcons.h"

namespace qr {

namespace {

// The 111-pixel picture plus the 1-pixel frame line above and below it.
constexpr int PaneHeight = 113;

// A white panel of a fixed width, named for screen readers and tests.
QWidget* WhitePanel(QWidget* parent, const char* name, const QString& role, int width)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAccessibleName(role);
    panel->setFixedWidth(width);
    // Without auto-fill the white Window colour is not painted, and the parent's background shows
    // through.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

QLabel* Label(QWidget* parent, const char* name, const QString& role, int y, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(role);
    // Plain text, so a file name that looks like markup is shown exactly as typed.
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // The width comes from the parent, so the panel's fixed width must already be set: in the
    // 208-wide info panel each label is 196 pixels wide and starts 8 pixels in.
    label->setGeometry(8, y, parent->width() - 12, 16);
    return label;
}

}  // namespace

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imgPreview"));
    setAccessibleName(QStringLiteral("Preview"));
    // Matches the 168-pixel width of its panel; with the two 1-pixel frame lines it fills the
    // 113-pixel pane height.
    setFixedSize(168, 111);
}

void TPreviewImage::SetPicture(const TBitmap& bitmap)
{
    if (bitmap.Empty()) {
        ClearPicture();
        return;
    }
    // The bitmap's rows are B,G,R, top-down, padded to 4 bytes: a BGR888
    // image as it stands; one copy makes it the widget's own.
    FPicture = QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                      QImage::Format_BGR888)
                   .copy();
    update();
}

void TPreviewImage::ClearPicture()
{
    FPicture = QImage();
    update();
}

void TPreviewImage::paintEvent(QPaintEvent*)
{
    // With no picture nothing is drawn, and the white panel shows through.
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    // The picture is drawn at its own size from the corner: a larger one is cut off at the
    // widget's 168 x 111 edge, and a smaller one leaves white around it.
    painter.drawImage(0, 0, FPicture);
}

TPreviewPane::TPreviewPane(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlPreview"));
    setAccessibleName(QStringLiteral("Preview pane"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFixedHeight(PaneHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 0, 0);  // the 1-pixel white divider
    layout->setSpacing(0);

    pnlPreviewPaneTitle = WhitePanel(this, "pnlPreviewPaneTitle", QStringLiteral("Wallpaper"), 128);
    auto* icon = new QLabel(pnlPreviewPaneTitle);
    icon->setObjectName(QStringLiteral("imgPreviewPaneTitle"));
    icon->setAccessibleName(QStringLiteral("Wallpaper icon"));
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setGeometry(8, 8, 32, 32);
    auto* title = new QLabel(QStringLiteral("Wallpaper"), pnlPreviewPaneTitle);
    title->setObjectName(QStringLiteral("lblPreviewPaneTitle"));
    title->setAccessibleName(QStringLiteral("Wallpaper"));
    // Georgia is used if it is installed; otherwise the serif hint picks another serif face.
    QFont font(QStringLiteral("Georgia"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(19);
    font.setBold(true);
    title->setFont(font);
    title->setWordWrap(true);
    title->setAttribute(Qt::WA_TranslucentBackground);
    title->setGeometry(8, 45, 116, 60);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    pnlWallpaperPreview = WhitePanel(this, "pnlWallpaperPreview", QStringLiteral("Wallpaper preview"), 168);
    imgPreview = new TPreviewImage(pnlWallpaperPreview);
    imgPreview->move(0, 0);

    pnlImageInfo = WhitePanel(this, "pnlImageInfo", QStringLiteral("Image info"), 208);
    lblFileName = Label(pnlImageInfo, "lblFileName", QStringLiteral("File name"), 8, true);
    lblFileType = Label(pnlImageInfo, "lblFileType", QStringLiteral("File type"), 22, false);
    lblSizes = Label(pnlImageInfo, "lblSizes", QStringLiteral("Properties"), 48, false);
    lblSize = Label(pnlImageInfo, "lblSize", QStringLiteral("Size"), 67, false);
    lblChanged = Label(pnlImageInfo, "lblChanged", QStringLiteral("Modified"), 85, false);

    layout->addWidget(pnlPreviewPaneTitle);
    layout->addWidget(pnlWallpaperPreview);
    layout->addWidget(pnlImageInfo);
    // The stretch takes any extra width, which keeps the three panels packed at the left.
    layout->addStretch(1);
}

void TPreviewPane::SetTitleVisible(bool visible) { pnlPreviewPaneTitle->setVisible(visible); }

void TPreviewPane::ShowImageInfo(const TImageInfoTexts& texts)
{
    ClearImageInfo();
    const std::pair<QLabel*, const std::string*> labels[] = {{lblFileName, &texts.FileName},
                                                             {lblFileType, &texts.FileType},
                                                             {lblSizes, &texts.Sizes},
                                                             {lblSize, &texts.Size},
                                                             {lblChanged, &texts.Changed}};
    for (const auto& [label, text] : labels) {
        const QString value = QString::fromStdString(*text);
        // A long name is cut with an ellipsis; the whole text is its tip.
        label->setText(label->fontMetrics().elidedText(value, Qt::ElideMiddle, label->width()));
        label->setToolTip(value);
        label->setAccessibleDescription(value);
    }
    // This shows the panel even if SetImageInfoVisible(false) hid it earlier.
    pnlImageInfo->show();
}

void TPreviewPane::ClearImageInfo()
{
    // Only the texts are emptied; the panel's visibility stays as it is.
    for (QLabel* label : {lblFileName, lblFileType, lblSizes, lblSize, lblChanged}) {
        label->clear();
        label->setToolTip({});
        label->setAccessibleDescription({});
    }
}

void TPreviewPane::SetImageInfoVisible(bool visible) { pnlImageInfo->setVisible(visible); }

void TPreviewPane::SetPreviewVisible(bool visible) { pnlWallpaperPreview->setVisible(visible); }

}  // namespace qr
