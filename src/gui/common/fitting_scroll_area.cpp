#include "gui/common/fitting_scroll_area.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace swivelton {

// Its controls take the focus, never the area itself: a stop of the Tab key that shows nothing loses the user.
FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFocusPolicy(Qt::NoFocus);
}

QSize FittingScrollArea::sizeHint() const {
    if (!widget())
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return widget()->sizeHint() + QSize(frame, frame);
}

QSize FittingScrollArea::minimumSizeHint() const {
    if (!widget())
        return QScrollArea::minimumSizeHint();
    // Room for the content's width and for the scroll bar it may need beside it.
    const int width = widget()->minimumSizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    return {width, QScrollArea::minimumSizeHint().height()};
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = QScrollArea::eventFilter(watched, event);
    // Once the content has taken its new sizes: the window's layouts ask again.
    if (watched == widget() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) &&
        widget()->minimumSizeHint() != m_contentMinimum) {
        m_contentMinimum = widget()->minimumSizeHint();
        QTimer::singleShot(0, this, [this] {
            updateGeometry();
            emit contentMinimumChanged();
        });
    }
    return handled;
}

} // namespace swivelton
