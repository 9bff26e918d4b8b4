#pragma once

#include "gui/editor/process_picking.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class ProcessPicker;
}

namespace swivelton {

class HelpTopics;
class ProcessSnapshot;

// The list of running processes (and, when asked, their windows) from which an entry line's process is picked.
// It shows the rows of the program's one snapshot, which the walks refresh as well; its title box decides for
// every user of the snapshot whether window titles count.
class ProcessPicker : public QDialog, public ProcessPicking {
    Q_OBJECT
public:
    ProcessPicker(ProcessSnapshot& snapshot, HelpTopics& help, QWidget* parent = nullptr);
    ~ProcessPicker() override;

    std::optional<std::string> pickEntryText(bool refreshFirst) override;

    // Rebuilds the snapshot in its display form and shows it.
    void refreshForShow();
    // The entry text of the selected row: a process's full path or a window's title; nothing without a selection.
    std::optional<std::string> pickedEntryText() const;

    // Whether window-title rows take part in the snapshot; the settings keep it between runs. Setting it tells
    // no one: the caller knows.
    bool windowTitlesCount() const;
    void setWindowTitlesCount(bool count);

    // The window's size with its frame, as the settings keep it; the first before any window is built.
    static QSize designOuterSize();
    QSize outerSize() const;
    void setOuterSize(const QSize& size);

signals:
    void windowTitlesCountChanged(bool count);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class RowsModel;

    // Takes over the snapshot's current rows, from whichever refresh made them.
    void showSnapshotRows();
    void placeColumnHeadings();
    void updateMinimumSize();

    std::unique_ptr<Ui::ProcessPicker> m_ui;
    ProcessSnapshot& m_snapshot;
    HelpTopics& m_help;
    RowsModel* m_rows;
    bool m_refreshedHere = false;
};

} // namespace swivelton
