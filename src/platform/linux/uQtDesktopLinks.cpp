#include "platform/linux/uQtDesktopLinks.h"

#include <QDesktopServices>
#include <QUrl>

namespace qr {

void TQtDesktopLinks::OpenUrl(const std::string& url)
{
    // The handler's answer is not checked: a link that cannot open is ignored.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace qr
