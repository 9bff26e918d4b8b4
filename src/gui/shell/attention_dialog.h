#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace swivelton {

// The notice window: a text and an OK button, shown modally.
class AttentionDialog : public QDialog {
    Q_OBJECT
public:
    explicit AttentionDialog(QWidget* parent = nullptr);

    // Puts the text into the window and shows it until OK.
    void ShowAttention(const QString& text);

    QString text() const;

private:
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1;
};

} // namespace swivelton
