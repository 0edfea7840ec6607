#pragma once
// The application object. Its event dispatch is the last line of the
// top-level guard: an error that a handler let escape is discarded here
// rather than unwinding through the toolkit.
#include <QApplication>

namespace qr {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qr
