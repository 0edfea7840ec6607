#include "platform/linux/uQtShellInfo.h"

#include <QLocale>
#include <QMimeDatabase>

namespace qr {

std::string TQtShellInfo::FileTypeName(const std::string& extension)
{
    if (extension.empty())
        return {};
    // QMimeDatabase is safe to use from any thread; a local object is cheap
    // (the database itself is shared and loaded once).
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile("file." + QString::fromStdString(extension), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    return type.comment().toStdString();
}

char TQtShellInfo::DecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    // A separator outside ASCII (such as the Arabic one) would not fit a char;
    // such locales get the full stop.
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

}  // namespace qr
