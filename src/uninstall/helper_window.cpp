#include "uninstall/helper_window.h"

#include "ui_helper_window.h"
#include "uninstall/program_file.h"
#include "uninstall/screen_fit.h"
#include "uninstall/uninstall_question.h"

#include <QShowEvent>

namespace swivelton::uninstall {

namespace {

// Where the banner was designed to sit; on a smaller screen it moves the least way onto it.
const QRect DesignedGeometry(541, 1026, 201, 31);

} // namespace

HelperWindow::HelperWindow(HelperMode mode, const std::string& programFolder, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::HelperWindow>()), m_mode(mode) {
    m_ui->setupUi(this);
    m_question = std::make_unique<UninstallQuestion>(mode, programFolder);
}

HelperWindow::~HelperWindow() = default;

void HelperWindow::go() {
    if (m_mode == HelperMode::Upgrade)
        (void)deleteProgramBeforeUpgrade();
    else
        m_question->exec();
    close();
}

// Fitted before the window exists, so that window managers see the fixed size when they first frame it.
void HelperWindow::setVisible(bool visible) {
    if (visible && !isVisible()) {
        ensurePolished();
        const QRect area = availableAreaAt(DesignedGeometry.topLeft());
        const QRect fitted =
            fitIntoArea(QRect(DesignedGeometry.topLeft(), initialSize(this, DesignedGeometry.size(), area)), area);
        setFixedSize(fitted.size());
        move(fitted.topLeft());
    }
    QWidget::setVisible(visible);
}

// Runs once the window is up, outside the show itself, so that the modal question has a shown owner.
void HelperWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &HelperWindow::go, Qt::QueuedConnection);
}

} // namespace swivelton::uninstall
