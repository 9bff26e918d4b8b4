#pragma once

#include "config/start_with_login.h"

#include <QDialog>

class QPlainTextEdit;

namespace swivelton {

// The note shown before a configuration file is first set to start at login: where the entry goes and how to
// remove it. OK lets the entry be written; Cancel skips it.
class StartAtLoginNote : public QDialog, public StartEntryNote {
    Q_OBJECT
public:
    explicit StartAtLoginNote(QWidget* parent = nullptr);

    bool confirmNewStartEntry(const std::string& location) override;

    static QString text(const QString& location);

private:
    QPlainTextEdit* preregistry;
};

} // namespace swivelton
