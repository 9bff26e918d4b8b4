#include "gui/editor/auto_add.h"

#include "gui/common/message_box.h"
#include "gui/editor/auto_add_confirmation.h"
#include "gui/editor/auto_add_result.h"
#include "gui/editor/check_list_model.h"
#include "gui/editor/process_picker.h"
#include "process/auto_add_lines.h"
#include "process/process_snapshot.h"

#include <QListView>

namespace swivelton {

AutoAdd::AutoAdd(ProcessPicker& picker, const ProcessSnapshot& snapshot)
    : m_picker(picker), m_snapshot(snapshot), m_confirmation(std::make_unique<AutoAddConfirmation>()),
      m_result(std::make_unique<AutoAddResult>()) {}

AutoAdd::~AutoAdd() = default;

QString AutoAdd::nothingFound() {
    return tr("No new programs found running to add to Terminate or Run lists.");
}

void AutoAdd::run(const AutoAddLists& lists) {
    auto* terminateModel = qobject_cast<CheckListModel*>(lists.terminateList.model());
    auto* runModel = qobject_cast<CheckListModel*>(lists.runList.model());
    if (!terminateModel || !runModel || !m_confirmation->confirm())
        return;

    // Title rows come with the picker's title box; they are passed over either way.
    m_picker.RefreshForShow();
    const auto appendTo = [&lists](QListView& view, CheckListModel& model) {
        return [&lists, &view, &model](const std::string& line) {
            if (!model.appendLine(line))
                return false;
            view.setCurrentIndex(model.index(model.rowCount() - 1));
            if (lists.setDirty)
                lists.setDirty();
            return true;
        };
    };
    const AutoAddCounts counts = AddUnlistedPrograms(
        m_snapshot.rows(), terminateModel->list().pathStyle(), terminateModel->list(),
        appendTo(lists.terminateList, *terminateModel), runModel->list(), appendTo(lists.runList, *runModel));

    if (counts.processesAdded == 0 && counts.programsAdded == 0) {
        MessageBox::show(lists.terminateList.window(), QMessageBox::Information, nothingFound());
        return;
    }
    m_result->showResult(counts.processesAdded, counts.programsAdded);
}

} // namespace swivelton
