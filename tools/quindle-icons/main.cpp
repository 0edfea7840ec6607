// quindle-icons: writes the program's icon as PNG files into an icon theme
// folder (<folder>/<N>x<N>/apps/quindle-reri.png), one per size given.
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "ui/uIcons.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: quindle-icons <folder> <size>...\n");
        return 2;
    }
    QGuiApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QIcon icon = qr::ApplicationIcon();
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0)
            return 2;
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QDir().mkpath(dir);
        if (!icon.pixmap(size, size).scaled(size, size).save(dir + QStringLiteral("/quindle-reri.png"))) {
            std::fprintf(stderr, "quindle-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
