#pragma once

#include "process/process_backend.h"

#include <string>
#include <utility>
#include <vector>

namespace swivelton {

// One row of the snapshot. Its text is what lists show and what the columns are read from: the pid in columns
// 1-14 and the executable's name and folder from column 15 (process rows), or the pid in columns 1-13, "^" in 14
// and the window title from 15 (title rows). The display form drops a title row's pid and marks unsafe rows
// with "*" in column 14.
struct SnapshotRow {
    std::string text;
    ProcessRef process;
    bool isTitle = false;
    // What patterns are matched against: the executable's full path, or the title. Kept beside the text because
    // a name of 20 or more characters with blanks in it cannot always be read back from the columns.
    std::string matchText;
    // The back-end's unsafe test, for the process or for the owner of the window.
    bool unsafe = false;
};

// The one view of what is running. A refresh walks the processes again unless the back-end knows that none came, went
// or ran another program; a row is built, and tested for being unsafe, once per process, and the list order is
// patched where processes came or went.
class ProcessSnapshot {
public:
    static constexpr int PidColumnWidth = 14;
    static constexpr int TitleWidth = 109;

    explicit ProcessSnapshot(ProcessBackend& backend);

    // Rows in their built form, in list order; title rows only when window titles count.
    void refresh(bool withWindowTitles);
    // Refresh, then the display form.
    void refreshForShow(bool withWindowTitles);

    const std::vector<SnapshotRow>& rows() const { return m_rows; }

private:
    void dropTitlesAndMarks();
    void updateProcessRows();
    void indexProcessRows();
    const SnapshotRow* processRowOf(std::uint32_t pid) const;
    void addTitleRows();

    ProcessBackend& m_backend;
    // In list order; title rows merged in among the process rows.
    std::vector<SnapshotRow> m_rows;
    // The back-end's stamp of the processes the rows were built from; 0 for none.
    std::uint64_t m_stamp = 0;
    bool m_displayForm = false;
    bool m_hasTitles = false;
    // Kept between refreshes for their storage.
    std::vector<RunningProcess> m_processes;
    // Each process row's pid and place, by pid.
    std::vector<std::pair<std::uint32_t, std::size_t>> m_rowOf;
    std::vector<bool> m_kept;
    std::vector<std::size_t> m_added;
};

} // namespace swivelton
