/*
 * A frameless, on-top, application-modal About dialog of fixed size, filled by a picture label
 * with a version label over it. Both labels pass mouse events through, so a click anywhere reaches
 * mousePressEvent and accepts the dialog. Each time the dialog is shown, the version text is
 * rebuilt, the label resized and the dialog centred on the primary screen.
 */
#include "ui/ufrmAbout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "platform/uApplicationEvents.h"
#include "platform/linux/uX11WindowState.h"
#include "ui/rules/uHelpTopics.h"
#include "ui/uCommandPictures.h"

namespace qr {

TfrmAbout::TfrmAbout(QString fileVersion)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FFileVersion(fileVersion.isEmpty() ? QStringLiteral(QR_FILE_VERSION) : std::move(fileVersion)),
      Image1(new QLabel(this)),
      lblVersion(new QLabel(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAccessibleName(QStringLiteral("About"));
    setFixedSize(ClientWidth, ClientHeight);
    // While open, it blocks input to every other window of the application.
    setWindowModality(Qt::ApplicationModal);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture covers the whole client area.
    Image1->setGeometry(0, 0, ClientWidth, ClientHeight);
    Image1->setPixmap(AboutPicture(ClientWidth, ClientHeight));
    // The label lies over the picture; clicks go through it to the box.
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // Without this, clicks on the label would stop there and not close the dialog.
    lblVersion->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Franklin Gothic Medium"));
    font.setPointSize(8);
    lblVersion->setFont(font);
    lblVersion->setStyleSheet(QStringLiteral("QLabel { color: rgb(164, 168, 176); background: transparent; }"));
    lblVersion->move(296, 8);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString TfrmAbout::VersionText() const { return lblVersion->text(); }

void TfrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    TApplicationEvents::Guard([this] {
        HideFromTaskbar(*this);
        // The text is built at show time from the stored version string.
        lblVersion->setText(QString::fromStdString(AboutVersionText(FFileVersion.toStdString())));
        // The label grows to fit the new text instead of keeping its default size.
        lblVersion->adjustSize();
        // On a 1920x1080 screen at (0,0), the centres are (959,539) and (269,139), so the dialog
        // moves to (690,400).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
    });
}

void TfrmAbout::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // accept() closes the dialog with the Accepted result.
    TApplicationEvents::Guard([this] { accept(); });
}

}  // namespace qr
