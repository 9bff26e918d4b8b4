#include "uninstall/uninstall_question.h"

#include "platform/linux/reg_file_registry.h"
#include "platform/linux/xdg_config_home.h"
#include "ui_uninstall_question.h"
#include "uninstall/helper_application.h"
#include "uninstall/message_box.h"
#include "uninstall/program_file.h"
#include "uninstall/registry_cleanup.h"
#include "uninstall/screen_fit.h"

#include <QKeyEvent>
#include <QStyle>

#include <cstdio>

namespace swivelton::uninstall {

namespace {

const QSize DesignedSize(358, 201);

} // namespace

UninstallQuestion::UninstallQuestion(HelperMode mode, std::string programFolder, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_ui(std::make_unique<Ui::UninstallQuestion>()), m_mode(mode), m_programFolder(std::move(programFolder)) {
    m_ui->setupUi(this);
    m_ui->keepSettingsButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->removeSettingsButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(m_ui->keepSettingsButton, &QPushButton::clicked, this, [this] {
        cancel();
        reject();
    });
    connect(m_ui->removeSettingsButton, &QPushButton::clicked, this, [this] {
        uninstall();
        accept();
    });
    m_ui->removeSettingsButton->setFocus();
}

UninstallQuestion::~UninstallQuestion() = default;

void UninstallQuestion::uninstall() {
    bool confirm = true;
    if (m_mode == HelperMode::UninstallAndDelete)
        confirm = deleteInstalledProgram(m_programFolder).ok();
    // The program's own store, so that both read the file alike and take turns under its lock.
    RegFileRegistry registry(xdgConfigHome());
    if (const Result<> removed = removeRegistrySettings(registry); !removed.ok()) {
        // Which file and why, for whoever runs the helper from a script too.
        std::fprintf(stderr, "%s: cannot remove the registry settings: %s\n", HelperProgramName,
                     removed.error().c_str());
        MessageBox::show(this, tr("Error accessing registry.\n%1").arg(QString::fromLocal8Bit(removed.error())));
        confirm = false;
    }
    if (confirm) {
        removeStoreLeftovers(registry.storeFile());
        MessageBox::show(this, tr("All Swivelton registry keys and autostart entries were removed from your system."));
    }
}

void UninstallQuestion::cancel() {
    if (m_mode == HelperMode::UninstallAndDelete)
        (void)deleteInstalledProgram(m_programFolder);
}

// Centred on the desktop, large enough for all of its text and never larger than the screen. The size is fixed, as a
// tool window's is, and set before the window exists, so that window managers see it when they first frame it.
void UninstallQuestion::setVisible(bool visible) {
    if (visible && !isVisible()) {
        ensurePolished();
        const QRect area = primaryAvailableArea();
        QRect wanted(QPoint(), initialSize(this, DesignedSize, area));
        wanted.moveCenter(area.center());
        const QRect fitted = fitIntoArea(wanted, area);
        setFixedSize(fitted.size());
        move(fitted.topLeft());
    }
    QDialog::setVisible(visible);
}

// Esc is the cancel button's key: it runs "Don't Remove" as a click would.
void UninstallQuestion::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_ui->keepSettingsButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace swivelton::uninstall
