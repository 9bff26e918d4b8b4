#pragma once

#include <QWidget>

class QFrame;
class QProgressBar;
class QStatusBar;

namespace swivelton {

// The progress window of every walk over a list: a progress bar and one status line. It has no title bar and is
// only ever shown and hidden.
class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* parent = nullptr);

    void setProgress(int percent);
    void setStatusText(const QString& text);
    QString statusText() const;
    int progress() const;

    // Shows the window centred on the desktop.
    void showCentred();

private:
    QFrame* Panel1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;
};

} // namespace swivelton
