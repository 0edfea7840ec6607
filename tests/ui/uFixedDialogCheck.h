#pragma once
// Checks of the dialogs of fixed size: their frame as the window manager
// reads it, and a minimise undone; and a way to reach a modal box while it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "uWaitUntil.h"

namespace qr::test {

// A title and a close button, no minimise or maximise, one size; minimised
// (as a window manager may still do), it is shown again.
inline void ExpectFixedDialog(QDialog& dialog, const char* name)
{
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint) << name;
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << name;
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << name;
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << name;
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        dialog.setWindowState(state);
        EXPECT_TRUE(WaitUntil([&] { return dialog.windowState() == Qt::WindowNoState; }))
            << name << " stays in state " << state;
        EXPECT_TRUE(dialog.isVisible()) << name;
    }
}

// Runs open, which shows a modal box and waits for its answer; look sees the
// box while it runs, then the box is closed without an answer.
inline void WithModalBox(const std::function<void()>& open, const std::function<void(QDialog&)>& look)
{
    bool seen = false;
    QTimer::singleShot(0, qApp, [&] {
        WaitUntil([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; });
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            look(*box);
            box->reject();
        }
    });
    open();
    EXPECT_TRUE(seen) << "no modal box";
}

}  // namespace qr::test
