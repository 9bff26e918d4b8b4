/*
 * Asks the user, refreshes the process rows, adds the unlisted programs to both lists and reports
 * the counts. The lists are changed directly in the document's configuration, so the document must
 * be told afterwards through edited.
 */
#include "gui/editor/auto_add.h"

#include "config/config_document.h"
#include "gui/common/message_box.h"
#include "gui/editor/auto_add_confirmation.h"
#include "gui/editor/auto_add_result.h"
#include "gui/editor/process_picker.h"
#include "process/auto_add_lines.h"
#include "process/process_snapshot.h"

namespace swivelton {

AutoAdd::AutoAdd(ProcessPicker& picker, const ProcessSnapshot& snapshot, ConfigDocument& document)
    : m_picker(picker), m_snapshot(snapshot), m_document(document),
      m_confirmation(std::make_unique<AutoAddConfirmation>()), m_result(std::make_unique<AutoAddResult>()) {}

// Defined where the two window classes are complete, as their unique_ptr members need.
AutoAdd::~AutoAdd() = default;

QString AutoAdd::nothingFound() {
    return tr("No new programs found running to add to Terminate or Run lists.");
}

void AutoAdd::run(QWidget* parent) {
    if (!m_confirmation->confirm())
        return;

    // Title rows come with the picker's title box; they are passed over either way.
    m_picker.refreshForShow();
    ToggleConfig& config = m_document.config();
    // Each appender holds its list by reference and passes on whether append took the line.
    const auto appendTo = [](CheckList& list) {
        return [&list](const std::string& line) { return list.append(line, true); };
    };
    const AutoAddCounts counts =
        addUnlistedPrograms(m_snapshot.rows(), config.terminateList.pathStyle(), config.terminateList,
                            appendTo(config.terminateList), config.runList, appendTo(config.runList));

    // One count above zero is enough to go on; only two zeros mean no change.
    if (counts.processesAdded == 0 && counts.programsAdded == 0) {
        MessageBox::show(parent, QMessageBox::Information, nothingFound());
        return;
    }
    // Announced before the result window opens, so observers hear of the new lines first.
    m_document.edited(DocumentChange::Lines);
    m_result->showResult(counts.processesAdded, counts.programsAdded);
}

} // namespace swivelton
