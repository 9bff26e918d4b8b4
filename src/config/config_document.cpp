#include "config/config_document.h"

#include "config/start_at_login.h"

#include <algorithm>

namespace swivelton {

ConfigDocument::ConfigDocument(MessageSink& messages, PathStyle style, FileSystem& files, StartAtLogin& startAtLogin)
    : m_config(messages, style, files), m_startAtLogin(startAtLogin) {
    replaced();
}

void ConfigDocument::observe(Observer observer) {
    m_observers.push_back(std::move(observer));
}

void ConfigDocument::announce(DocumentChange change) {
    for (const Observer& observer : m_observers)
        observer(change);
}

void ConfigDocument::edited(DocumentChange change) {
    m_dirty = true;
    announce(change);
}

void ConfigDocument::nameFile(const std::string& path) {
    m_currentFile = path;
    if (!path.empty())
        m_proposedFile.clear();
    announce(DocumentChange::FileName);
}

void ConfigDocument::newConfig() {
    m_currentFile.clear();
    m_proposedFile.clear();
    m_config.resetToDefaults();
    replaced();
    announce(DocumentChange::FileName);
}

bool ConfigDocument::load(const std::string& path) {
    if (!m_config.loadFromFile(path))
        return false;
    replaced();
    return true;
}

bool ConfigDocument::open(const std::string& path) {
    if (!load(path))
        return false;
    nameFile(path);
    return true;
}

// The duration control of the options window cannot show a value outside its range, and the walks use what it
// would show.
void ConfigDocument::replaced() {
    m_config.messageDelay = std::clamp(m_config.messageDelay, MinimumMessageDelay, MaximumMessageDelay);
    m_dirty = false;
    announce(DocumentChange::Replaced);
}

// A failed write leaves the document changed, whatever it was before: what the user sees is not in the file.
bool ConfigDocument::writeTo(const std::string& path) {
    m_dirty = !m_config.saveToFile(path);
    if (m_dirty)
        return false;
    if (m_config.startAtLogin)
        m_startAtLogin.registerStartAtLogin(path);
    else
        m_startAtLogin.unregisterStartAtLogin(path);
    return true;
}

bool ConfigDocument::save() {
    return writeTo(m_currentFile);
}

bool ConfigDocument::saveAs(const std::string& path) {
    if (!writeTo(path))
        return false;
    // File names are case-sensitive here: any other name is another file.
    if (path != m_currentFile && !m_currentFile.empty())
        m_startAtLogin.unregisterStartAtLogin(m_currentFile);
    nameFile(path);
    return true;
}

bool ConfigDocument::worthSaving() {
    if (m_dirty && m_config.runList.empty() && m_config.terminateList.empty())
        m_dirty = false;
    return m_dirty;
}

} // namespace swivelton
