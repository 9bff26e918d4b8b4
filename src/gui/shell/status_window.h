#pragma once

#include <QWidget>

class QFrame;
class QProgressBar;

namespace swivelton {

class StatusLine;

// The progress window of every walk over a list: a progress bar and one status line. It has no title bar and is
// only ever shown and hidden.
class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* parent = nullptr);

    void setProgress(int percent);
    void setStatusText(const QString& text);
    // The whole text, also while the line shows it shortened.
    QString statusText() const;
    int progress() const;

    // Shows the window centred on the desktop.
    void showCentred();

private:
    QFrame* m_panel;
    QProgressBar* m_progressBar;
    StatusLine* m_statusLine;
};

} // namespace swivelton
