// The options window's commands on single lines of its lists.
#include "gui/editor/options_window.h"

#include "config/config_document.h"
#include "config/entry_line.h"

#include "gui/common/keyboard_access.h"
#include "gui/common/message_box.h"
#include "gui/common/walk_gate.h"
#include "gui/editor/check_list_model.h"
#include "gui/editor/options_commands.h"
#include "gui/editor/process_entry_dialog.h"
#include "gui/editor/process_picking.h"
#include "gui/editor/program_entry_dialog.h"
#include "gui/editor/select_first_notice.h"
#include "ui_options_window.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace swivelton {

namespace {

// The cast is unchecked, so it holds only for views that carry a CheckListModel directly; a proxy
// model put between a list and its model would break every caller.
CheckListModel* modelOf(const QListView* list) {
    return static_cast<CheckListModel*>(list->model());
}

// Gives a copy, so the text stays usable after the list changes. The row must be 0 or more: the
// "nothing selected" answer -1 would turn into a huge index here.
std::string lineAt(const QListView* list, int row) {
    return modelOf(list)->list().at(static_cast<std::size_t>(row)).line;
}

} // namespace

// Builds one popup menu for each list, then the table that ties each list to its menu and
// commands, then the connections. It reads m_ui directly instead of going through controls(), so
// the widgets must exist before it runs.
void OptionsWindow::buildListMenus() {
    using Command = void (OptionsWindow::*)();
    // Each menu is a child of the window, which therefore owns it; the pointers in m_lineCommands
    // only borrow it. An action calls the same member function that the keys reach through the
    // table.
    const auto listMenu = [this](const QString& name, std::initializer_list<std::pair<QString, Command>> commands) {
        auto* menu = new QMenu(this);
        menu->setObjectName(name);
        for (const auto& [text, command] : commands)
            menu->addAction(text, this, command);
        return menu;
    };
    QMenu* runMenu = listMenu(QStringLiteral("runListMenu"), {{tr("&Add"), &OptionsWindow::addProgramEntry},
                                                              {tr("&Edit"), &OptionsWindow::editProgramEntry},
                                                              {tr("&Delete"), &OptionsWindow::deleteProgramEntry},
                                                              {tr("&Run Now"), &OptionsWindow::doProgramEntry}});
    QMenu* terminateMenu =
        listMenu(QStringLiteral("terminateListMenu"), {{tr("&Add"), &OptionsWindow::addProcessEntry},
                                                       {tr("&Edit"), &OptionsWindow::editProcessEntry},
                                                       {tr("&Delete"), &OptionsWindow::deleteProcessEntry},
                                                       {tr("&Terminate Now"), &OptionsWindow::doProcessEntry}});
    QMenu* triggerMenu =
        listMenu(QStringLiteral("triggerListMenu"), {{tr("&Add"), &OptionsWindow::addTriggerEntry},
                                                     {tr("&Edit"), &OptionsWindow::editTriggerEntry},
                                                     {tr("&Delete"), &OptionsWindow::deleteTriggerEntry}});

    // The table is filled before the event filters are installed, because eventFilter() calls
    // viewport() on each entry's list and an unfilled entry holds a null list.
    m_lineCommands = {ListCommands{m_ui->runList, runMenu, &OptionsWindow::addProgramEntry,
                                   &OptionsWindow::editProgramEntry, &OptionsWindow::deleteProgramEntry},
                      ListCommands{m_ui->terminateList, terminateMenu, &OptionsWindow::addProcessEntry,
                                   &OptionsWindow::editProcessEntry, &OptionsWindow::deleteProcessEntry},
                      ListCommands{m_ui->triggerList, triggerMenu, &OptionsWindow::addTriggerEntry,
                                   &OptionsWindow::editTriggerEntry, &OptionsWindow::deleteTriggerEntry}};
    for (const ListCommands& commands : m_lineCommands) {
        QListView* list = commands.list;
        QMenu* menu = commands.menu;
        // A scroll area reports this position in the coordinates of its viewport and not of its
        // frame, so the viewport does the mapping to the screen.
        connect(list, &QListView::customContextMenuRequested, menu,
                [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
        // Both objects need the filter: key presses reach the list, which has the focus, while
        // mouse presses reach its viewport.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    // A double click passes no row on. The edit commands ask selectedRow(), which works because
    // the press before it has already selected the line under the pointer.
    connect(m_ui->runList, &QListView::doubleClicked, this, &OptionsWindow::editProgramEntry);
    connect(m_ui->terminateList, &QListView::doubleClicked, this, &OptionsWindow::editProcessEntry);
    connect(m_ui->triggerList, &QListView::doubleClicked, this, &OptionsWindow::editTriggerEntry);
}

// Any button pressed on a line selects it, so that the popup commands act on the line under the pointer; a press
// below the last line keeps the selection as it was. On a list with the keyboard: Insert adds, Enter edits, Delete
// deletes, and the Menu key or Shift+F10 opens the popup menu at the current line.
bool OptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    for (const ListCommands& commands : m_lineCommands) {
        QListView* list = commands.list;
        if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress) {
            const QModelIndex under = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Swallowing the press keeps the view from clearing the selection when the user clicks
            // in the empty space below the last line.
            if (!under.isValid())
                return true;
            // The press is not consumed here: it runs on to the base class, so the view still does
            // its own handling with the line already current.
            list->setCurrentIndex(under);
        }
        if (watched != list)
            continue;
        // A key's command acts on the line shown as current, also when the list was entered with Tab and nothing is
        // selected yet.
        const auto selectCurrentLine = [list] {
            // Being current and being selected are separate states in Qt: focus can make a line
            // current without selecting it, and selectedRow() looks at the selection alone. An
            // existing selection is left as it is.
            if (list->currentIndex().isValid() && !list->selectionModel()->hasSelection())
                list->selectionModel()->select(list->currentIndex(), QItemSelectionModel::ClearAndSelect);
        };
        if (isMenuKey(event)) {
            selectCurrentLine();
            popUpAtCurrentLine(list, commands.menu);
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            continue;
        // The combination holds key and modifiers together, so Shift+Delete does not match plain
        // Delete and goes on to the list. The keypad's Enter arrives with KeypadModifier and needs
        // a comparison of its own.
        const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
        // Adding needs no selected line, so this is the one key command that leaves the selection
        // alone beforehand.
        if (pressed == QKeyCombination(Qt::Key_Insert)) {
            (this->*commands.add)();
        } else if (pressed == QKeyCombination(Qt::Key_Return) ||
                   pressed == QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)) {
            selectCurrentLine();
            (this->*commands.edit)();
        } else if (pressed == QKeyCombination(Qt::Key_Delete)) {
            selectCurrentLine();
            (this->*commands.remove)();
        } else {
            continue;
        }
        // A key that ran a command stops here; otherwise the list would handle the same press a
        // second time, for example Enter as an activation.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

int OptionsWindow::selectedRow(const QListView* list) {
    // Only the first selected index counts, so the commands act on one line even if a view were to
    // allow several.
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        // The notice is created on the first need and then reused; as a child of the window it is
        // deleted with it.
        if (!m_selectFirst)
            m_selectFirst = new SelectFirstNotice(this);
        m_selectFirst->showNotice();
        return -1;
    }
    return selected.first().row();
}

void OptionsWindow::appendLine(QListView* list, const std::string& line) {
    // The model decides whether there is room. A refused line leaves the list and its selection
    // unchanged, and the user sees the limit.
    if (!modelOf(list)->appendLine(line)) {
        MessageBox::show(this, QMessageBox::Warning,
                         tr("Lines can be added only while a list holds fewer than %1.").arg(CheckList::MaxItems));
        return;
    }
    // The new line is the last one: with five lines after the append, row 4 becomes current, and
    // the view scrolls to it.
    list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
}

// The dialog shows the line at row, or an empty one for row -1; on OK the list takes what it holds.
template <typename Dialog>
bool OptionsWindow::enterLine(Dialog& dialog, QListView* list, CheckListModel* model, int row) {
    // The fields are filled before ask(), which for an Edit leaves them alone. For row -1 no line
    // is handed over, and the dialog prepares itself for the Add.
    if (row >= 0)
        dialog.setLine(lineAt(list, row));
    // Cancel leaves before the list or the document is touched, so a cancelled dialog does not
    // count as a change.
    if (!dialog.ask(row < 0 ? EntryDialog::Purpose::Add : EntryDialog::Purpose::Edit))
        return false;
    if (row < 0)
        appendLine(list, dialog.line());
    else
        model->replaceLine(row, dialog.line());
    // Reported after the list has changed, so that whoever reacts to the change finds the new line
    // in place.
    m_document.edited(DocumentChange::Values);
    return true;
}

void OptionsWindow::deleteLine(QListView* list, CheckListModel* model) {
    if (const int row = selectedRow(list); row >= 0) {
        model->removeLine(row);
        // With nothing selected, a further command from an open menu cannot hit a neighbouring
        // line by accident; a key can still take the current line, through eventFilter().
        list->selectionModel()->clearSelection();
        m_document.edited(DocumentChange::Values);
    }
}

void OptionsWindow::addProgramEntry() {
    enterLine(programEntry(), controls().runList, m_runModel, -1);
}

void OptionsWindow::editProgramEntry() {
    // A row of -1 must stop here, as selectedRow() has already told the user; passed on to
    // enterLine() it would mean an Add.
    if (const int row = selectedRow(controls().runList); row >= 0)
        enterLine(programEntry(), controls().runList, m_runModel, row);
}

void OptionsWindow::addProcessEntry() {
    showProcessEntry(-1);
}

void OptionsWindow::editProcessEntry() {
    if (const int row = selectedRow(controls().terminateList); row >= 0)
        showProcessEntry(row);
}

// A process entry can bring the Run line that starts its program again.
void OptionsWindow::showProcessEntry(int row) {
    // The order matters: the Run-line box is read only after OK. The Run line is made from
    // processString() and not from line(), so the mode and comment of the Terminate entry stay out
    // of it.
    if (enterLine(processEntry(), controls().terminateList, m_terminateModel, row) && processEntry().addRunLine())
        appendLine(controls().runList, runLineForProcess(processEntry().processString()));
}

void OptionsWindow::deleteProgramEntry() {
    deleteLine(controls().runList, m_runModel);
}

void OptionsWindow::deleteProcessEntry() {
    deleteLine(controls().terminateList, m_terminateModel);
}

// A trigger line is a process pattern alone: the running program picked, or the pattern typed. Braces would read
// as options.
void OptionsWindow::addTriggerEntry() {
    // A cancelled picker gives no value and an accepted one may give an empty text; both leave the
    // list as it is. The argument true asks for freshly read processes.
    if (const std::optional<std::string> picked = m_services.picker.pickEntryText(true); picked && !picked->empty()) {
        appendLine(controls().triggerList, neutralizeBraces(*picked));
        m_document.edited(DocumentChange::Values);
    }
}

void OptionsWindow::editTriggerEntry() {
    const int row = selectedRow(controls().triggerList);
    if (row < 0)
        return;
    bool accepted = false;
    const QString pattern = QInputDialog::getText(
        this, tr("Trigger"), tr("Full path of the program (* matches any text), or a window title:"), QLineEdit::Normal,
        QString::fromStdString(lineAt(controls().triggerList, row)), &accepted);
    // OK on an empty or blank field counts as Cancel, so a trigger line cannot be emptied by
    // editing; deleting has its own command.
    if (!accepted || pattern.trimmed().isEmpty())
        return;
    m_triggerModel->replaceLine(row, neutralizeBraces(pattern.trimmed().toStdString()));
    m_document.edited(DocumentChange::Values);
}

void OptionsWindow::deleteTriggerEntry() {
    deleteLine(controls().triggerList, m_triggerModel);
}

void OptionsWindow::doProgramEntry() {
    const int row = selectedRow(controls().runList);
    if (row < 0)
        return;
    const std::string line = lineAt(controls().runList, row);
    // The text is captured by value because the gate may run the walk later, when the row may be
    // gone or hold another line.
    m_services.walks.run([this, line] { m_services.commands.runLineNow(line); });
}

void OptionsWindow::doProcessEntry() {
    const int row = selectedRow(controls().terminateList);
    if (row < 0)
        return;
    const std::string line = lineAt(controls().terminateList, row);
    // Row and text are both captured: the text is what gets terminated, the row is where the
    // answer belongs.
    m_services.walks.run([this, row, line] {
        const std::string rewritten = m_services.commands.terminateLineNow(line);
        // The list may have changed while the walk waited for its turn; only the same line takes the rewrite.
        if (row < m_terminateModel->rowCount() && lineAt(controls().terminateList, row) == line)
            m_terminateModel->replaceLine(row, rewritten);
    });
}

} // namespace swivelton
