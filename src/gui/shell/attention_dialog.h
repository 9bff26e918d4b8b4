#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AttentionDialog;
}

namespace swivelton {

// The notice window: a text and an OK button, shown modally.
class AttentionDialog : public QDialog {
    Q_OBJECT
public:
    explicit AttentionDialog(QWidget* parent = nullptr);
    ~AttentionDialog() override;

    // Puts the text into the window and shows it until OK.
    void ShowAttention(const QString& text);

    QString text() const;

private:
    // Built on the first notice: most runs show none, and its text loads the fonts.
    Ui::AttentionDialog& controls();
    std::unique_ptr<Ui::AttentionDialog> m_ui;
};

} // namespace swivelton
