#pragma once
// The preview pane above the list (pnlPreview): the title with its icon and
// "Wallpaper", the preview picture (imgPreview) and the image info.
#include <QFrame>
#include <QImage>

#include "ui/rules/uRowTexts.h"

class QLabel;

namespace qr {

class TBitmap;

// The preview picture: drawn from its top-left corner at its own size.
class TPreviewImage final : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewImage(QWidget* parent = nullptr);
    // Copies the bitmap (an empty one clears the picture).
    void SetPicture(const TBitmap& bitmap);
    void ClearPicture();
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};

class TPreviewPane final : public QFrame {
    Q_OBJECT
public:
    explicit TPreviewPane(QWidget* parent = nullptr);

    void SetTitleVisible(bool visible);
    // The image info: shown with these texts, or hidden.
    void ShowImageInfo(const TImageInfoTexts& texts);
    void ClearImageInfo();
    void SetImageInfoVisible(bool visible);
    void SetPreviewVisible(bool visible);
    TPreviewImage* Image() const { return imgPreview; }

private:
    QWidget* pnlPreviewPaneTitle;
    QWidget* pnlWallpaperPreview;
    TPreviewImage* imgPreview;
    QWidget* pnlImageInfo;
    QLabel* lblFileName;
    QLabel* lblFileType;
    QLabel* lblSizes;
    QLabel* lblSize;
    QLabel* lblChanged;
};

}  // namespace qr
