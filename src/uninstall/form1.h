#pragma once

#include "uninstall/helper_mode.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;

namespace swivelton::uninstall {

class TMainForm;

// The helper's main window, a small borderless banner; showing it does the run's one job and closing it ends the
// program.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // programFolder: the helper's own folder, where "kill" deletes swivelton.
    TForm1(HelperMode mode, const std::string& programFolder, QWidget* parent = nullptr);
    ~TForm1() override;

    TMainForm* MainForm() const { return m_mainForm.get(); }

public slots:
    void Go();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label1;
    HelperMode m_mode;
    // Created after this window and shown only modally.
    std::unique_ptr<TMainForm> m_mainForm;
};

} // namespace swivelton::uninstall
