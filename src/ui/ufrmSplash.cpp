/*
 * Builds a borderless splash window whose one label shows a picture sized to the fixed client
 * area, centred on the primary screen. ShowNow shows it and paints it straight away.
 */
#include "ui/ufrmSplash.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/uIcons.h"

namespace qr {

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), imgSplash(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Splash"));
    setFixedSize(ClientWidth, ClientHeight);
    imgSplash->setGeometry(0, 0, ClientWidth, ClientHeight);
    imgSplash->setPixmap(SplashPicture(ClientWidth, ClientHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmSplash::ShowNow()
{
    show();
    repaint();
    // Handles the pending paint events but no user input, so the picture appears before start-up
    // goes on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace qr
