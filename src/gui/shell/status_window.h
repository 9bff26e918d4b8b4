#pragma once

#include <QWidget>

class QFrame;
class QProgressBar;
class QPushButton;

namespace swivelton {

class StatusLine;

// The progress window of every walk over a list: a progress bar, one status line, below it what the walk waits for,
// and a Stop button (Esc does the same). It has no title bar and is only ever shown and hidden.
class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget* parent = nullptr);

    void setProgress(int percent);
    void setStatusText(const QString& text);
    // The whole text, also while the line shows it shortened.
    QString statusText() const;
    int progress() const;
    // What the walk waits for and how long at most; empty when it waits for nothing.
    void setWaitText(const QString& text);
    QString waitText() const;

    // Shows the window centred on the desktop.
    void showCentred();

signals:
    // The user wants the walk to end: the Stop button or Esc.
    void stopAsked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trace(const char* kind, const QString& text) const;

    QFrame* m_panel;
    QProgressBar* m_progressBar;
    StatusLine* m_statusLine;
    StatusLine* m_waitLine;
    QPushButton* m_stopButton;
    // Tests of the whole program read what the window shows from this file.
    QString m_traceFile;
};

} // namespace swivelton
