/*
 * Applies each operation to the stored record of the document's current file. The file is looked
 * up anew on each call, so once the document moves to another file, the next call works on that
 * file's record. Without a file, adding is an error, since the information would be lost, while
 * loading gives an empty record and forgetting or resuming succeeds without doing anything. The
 * records and the document are held by reference and must outlive this object.
 */
#include "gui/shell/configuration_record.h"

#include "config/config_document.h"
#include "control/instance_bus_name.h"

namespace swivelton {

ConfigurationRecord::ConfigurationRecord(StateRecords& records, const ConfigDocument& document)
    : m_records(records), m_document(document) {}

std::string ConfigurationRecord::canonicalFile() const {
    const std::string& file = m_document.currentFile();
    return file.empty() ? std::string() : canonicalConfigurationPath(file);
}

Result<> ConfigurationRecord::addTo(const std::function<void(StateRecord&)>& add) {
    const std::string file = canonicalFile();
    if (file.empty())
        return Error{"the configuration has not been saved to a file yet"};
    return m_records.change(configurationKey(file), [&](StateRecord& record) {
        // Set on every addition, so the record names its file whatever it held before.
        record.configuration = file;
        add(record);
    });
}

Result<> ConfigurationRecord::addClosedPrograms(const std::vector<ProgramStart>& programs,
                                                const std::vector<ProcessRef>& closing) {
    return addTo([&](StateRecord& record) { record.addClosedPrograms(programs, closing); });
}

Result<StateRecord> ConfigurationRecord::load() {
    const std::string file = canonicalFile();
    if (file.empty())
        return StateRecord{};
    return m_records.load(configurationKey(file));
}

Result<> ConfigurationRecord::forgetClosedPrograms(const std::vector<ProgramStart>& programs,
                                                   const std::vector<ProcessRef>& ended) {
    const std::string file = canonicalFile();
    // One list with content is enough to go on; with both empty there is nothing to take out and
    // the record is left alone.
    if (file.empty() || (programs.empty() && ended.empty()))
        return {};
    return m_records.change(configurationKey(file),
                            [&](StateRecord& record) { record.forgetClosedPrograms(programs, ended); });
}

Result<> ConfigurationRecord::addPausedProcesses(const std::vector<ProcessRef>& processes) {
    return addTo([&](StateRecord& record) { record.addPausedProcesses(processes); });
}

Result<> ConfigurationRecord::resumePausedProcesses(const std::function<void(const std::vector<ProcessRef>&)>& resume) {
    const std::string file = canonicalFile();
    if (file.empty())
        return {};
    // Most starts and Ons find nothing paused: they take no lock and write nothing.
    const Result<StateRecord> recorded = load();
    // A failed load is passed on instead of being taken for a record with nothing paused.
    if (!recorded.ok())
        return Error{recorded.error()};
    if (recorded.value().pausedProcesses.empty())
        return {};
    // The record handed in here is the one to use, not the copy loaded above: that was read before
    // this change began and may be out of date, so resume can also receive an empty list.
    return m_records.change(configurationKey(file), [&](StateRecord& record) {
        resume(record.pausedProcesses);
        // Clearing has to come after resume, which is given this very list by reference and would
        // otherwise find it empty.
        record.pausedProcesses.clear();
    });
}

} // namespace swivelton
