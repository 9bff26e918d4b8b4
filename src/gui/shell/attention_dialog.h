#pragma once

#include "gui/common/notice_window.h"

#include <memory>

namespace Ui {
class AttentionDialog;
}

namespace swivelton {

// The notice window: a text and an OK button, shown modally.
class AttentionDialog : public NoticeWindow {
    Q_OBJECT
public:
    explicit AttentionDialog(QWidget* parent = nullptr);
    ~AttentionDialog() override;

    // Puts the text into the window and shows it until OK.
    void showAttention(const QString& text);

    QString text() const;

private:
    // Built on the first notice: most runs show none, and its text loads the fonts.
    Ui::AttentionDialog& controls();
    std::unique_ptr<Ui::AttentionDialog> m_ui;
};

} // namespace swivelton
