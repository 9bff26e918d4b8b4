#pragma once

#include "process/process_backend.h"

#include <string>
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

// The one view of what is running, rebuilt from scratch at every refresh.
class ProcessSnapshot {
public:
    static constexpr int PidColumnWidth = 14;
    static constexpr int TitleWidth = 109;

    explicit ProcessSnapshot(ProcessBackend& backend);

    // Rows in their built form, in list order; title rows only when window titles count.
    void Refresh(bool withWindowTitles);
    // Refresh, then the display form.
    void RefreshForShow(bool withWindowTitles);

    const std::vector<SnapshotRow>& rows() const { return m_rows; }

private:
    void addProcessRows();
    void addTitleRows();

    ProcessBackend& m_backend;
    std::vector<SnapshotRow> m_rows;
};

} // namespace swivelton
