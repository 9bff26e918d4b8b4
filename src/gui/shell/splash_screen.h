#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace swivelton {

// The banner shown for a moment while the program starts.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // Shows the banner centred on the screen and hides it after the given time; a click hides it sooner.
    void showFor(int milliseconds);
    void end();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFrame* m_panel;
    QFrame* m_bevel;
    QLabel* m_picture;
    QTimer* m_timer;
};

} // namespace swivelton
