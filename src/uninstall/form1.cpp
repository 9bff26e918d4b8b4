#include "uninstall/form1.h"

#include "uninstall/main_form.h"
#include "uninstall/program_file.h"

#include <QLabel>
#include <QShowEvent>

namespace swivelton::uninstall {

TForm1::TForm1(HelperMode mode, const std::string& programFolder, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), Label1(new QLabel(this)), m_mode(mode) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Swivelton Installation Helper"));
    setFixedSize(201, 31);
    move(541, 1026);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Running Swivelton Installation Helper..."));
    Label1->move(14, 8);
    Label1->adjustSize();
    m_mainForm = std::make_unique<TMainForm>(mode, programFolder);
}

TForm1::~TForm1() = default;

void TForm1::Go() {
    if (m_mode == HelperMode::Upgrade)
        DeleteProgramBeforeUpgrade();
    else
        m_mainForm->exec();
    close();
}

// Runs once the window is up, outside the show itself, so that the modal question has a shown owner.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &TForm1::Go, Qt::QueuedConnection);
}

} // namespace swivelton::uninstall
