#pragma once

#include <QScrollArea>

namespace swivelton {

// A scroll area for part of a window's form: it asks for its content's whole size, so that it shows all of it where
// the window has the room and scrolls only where the screen is too small. It never scrolls sideways: the content's
// rows stack on a narrow screen instead.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The content's minimum size changed, once its layouts have settled.
    void contentMinimumChanged();

protected:
    // The content's sizes change as it is built and styled: the window's layout hears of it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize m_contentMinimum;
};

} // namespace swivelton
