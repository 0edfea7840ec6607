#include "ui/uScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace qr {

namespace {
int GDepth = 0;  // the window's thread only
}

TScreenCursor::TScreenCursor()
{
    if (GDepth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TScreenCursor::~TScreenCursor()
{
    if (--GDepth > 0)
        return;
    // Back to the arrow: every override cursor goes, not only ours.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

int TScreenCursor::Depth() { return GDepth; }

}  // namespace qr
