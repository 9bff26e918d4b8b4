#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace swivelton {

// 0: no splash pending; -1: the splash is up and has been painted; above 0: milliseconds for the next start.
inline int SplashTime = 0;

// The splash banner. It is the program's main window: it lives, hidden and shrunk to 1 x 1 once the splash has
// ended, until the program ends, and closing it ends the program.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // Shows the splash for SplashTime milliseconds (2000 when that is not positive).
    void RestartTimer();

public slots:
    void EndSplash();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onSplashTimer();

    QFrame* m_panel;
    QFrame* m_bevel;
    QLabel* m_picture;
    QTimer* m_timer;
    int m_duration;
    int m_ticks = 0;
};

} // namespace swivelton
