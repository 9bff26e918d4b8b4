#pragma once

#include "uninstall/message_box.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace swivelton::uninstall::testing {

inline const QString StorePath = QStringLiteral("config/swivelton/registry.reg");
inline const QString Confirmation =
    QStringLiteral("All Swivelton registry keys and autostart entries were removed from your system.");
inline const QString RegistryError = QStringLiteral("Error accessing registry.");

// A private configuration home ("config"), a folder standing for the helper's own ("bin") and a current folder
// ("work"), so that no test touches the user's settings or the build output.
class Sandbox {
public:
    Sandbox() {
        QDir(m_root.path()).mkpath(QStringLiteral("config"));
        QDir(m_root.path()).mkpath(QStringLiteral("bin"));
        QDir(m_root.path()).mkpath(QStringLiteral("work"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }
    std::string programFolder() const { return QFile::encodeName(path(QStringLiteral("bin"))).toStdString(); }

    void write(const QString& relative, const QByteArray& content) const {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    QByteArray read(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Links count even when they point nowhere.
    bool has(const QString& relative) const {
        const QFileInfo info(path(relative));
        return info.exists() || info.isSymLink();
    }
    QStringList autostartEntries() const {
        return QDir(path(QStringLiteral("config/autostart")))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_root;
};

// Answers every message box while it lives and records its text; onAnswer sees the count so far.
class Answers {
public:
    explicit Answers(std::function<void(int count)> onAnswer = {}) {
        MessageBox::setAnswerer([this, onAnswer](const QString& text) {
            texts << text;
            if (onAnswer)
                onAnswer(static_cast<int>(texts.size()));
        });
    }
    ~Answers() { MessageBox::setAnswerer({}); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    QStringList texts;
};

// Root writes into read-only folders. For its lifetime the calling thread gives up the capability that allows it,
// so a read-only folder stays read-only for a test run as root; without that capability it changes nothing.
class WithoutDacOverride {
public:
    WithoutDacOverride() {
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~(1U << CAP_DAC_OVERRIDE);
        ::syscall(SYS_capset, &m_header, lowered);
    }
    ~WithoutDacOverride() { ::syscall(SYS_capset, &m_header, m_saved); }
    WithoutDacOverride(const WithoutDacOverride&) = delete;
    WithoutDacOverride& operator=(const WithoutDacOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace swivelton::uninstall::testing
