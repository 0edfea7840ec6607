#pragma once
// The About box: a borderless picture that stays on top, with the program's
// version in one corner. A click anywhere closes it.
#include <QDialog>

class QLabel;

namespace qr {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 540;
    static constexpr int ClientHeight = 280;

    // fileVersion: major.minor.release.build; empty: this build's version.
    explicit TfrmAbout(QString fileVersion = {});
    // The label's text as it is shown.
    QString VersionText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString FFileVersion;
    QLabel* Image1;
    QLabel* lblVersion;
};

}  // namespace qr
