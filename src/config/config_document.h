#pragma once

#include "config/toggle_config.h"

#include <functional>
#include <string>
#include <vector>

namespace swivelton {

class StartAtLogin;

// What changed in the configuration document, for those who show it.
enum class DocumentChange {
    // The whole content was replaced: another file was read, or the defaults were restored.
    Replaced,
    // The file the document belongs to has another name.
    FileName,
    // An icon file of the tray.
    Icons,
    // A tooltip of the tray.
    Tooltips,
    // Lines were added or rewritten by something other than the list views (AutoAdd, a walk that learned a mode).
    Lines,
    // Any other edit.
    Values,
};

// The configuration an instance works with, owned by no window: its values, the file they belong to, and whether
// they changed since that file was read or written. Windows edit it and follow what it announces; the walks read
// it. The decisions of the prompts around New, Open and Save As (which file, whether to go on) come in as
// arguments.
class ConfigDocument {
public:
    using Observer = std::function<void(DocumentChange)>;

    // The range of the message duration in milliseconds; a file's value outside it is brought into it when read.
    static constexpr int MinimumMessageDelay = 1;
    static constexpr int MaximumMessageDelay = 700;

    ConfigDocument(MessageSink& messages, PathStyle style, FileSystem& files, StartAtLogin& startAtLogin);
    ConfigDocument(const ConfigDocument&) = delete;
    ConfigDocument& operator=(const ConfigDocument&) = delete;

    ToggleConfig& config() { return m_config; }
    const ToggleConfig& config() const { return m_config; }
    // Empty while the configuration belongs to no file.
    const std::string& currentFile() const { return m_currentFile; }
    bool dirty() const { return m_dirty; }

    // Observers hear every announcement in the order they were added.
    void observe(Observer observer);
    void announce(DocumentChange change);
    void markDirty() { m_dirty = true; }
    // An edit: the document counts as changed, and the change is announced.
    void edited(DocumentChange change);

    // The file the document belongs to, named before it is read (start-up) or forgotten (empty).
    void nameFile(const std::string& path);
    // A file the user named that was not there: the configuration belongs to no file, but the first Save As offers
    // that name. Forgotten once the document has a file again.
    void proposeFile(const std::string& path) { m_proposedFile = path; }
    // The current file, else the proposed one.
    const std::string& fileToOffer() const { return m_currentFile.empty() ? m_proposedFile : m_currentFile; }
    // The defaults, belonging to no file.
    void newConfig();
    // Reads the file into the document, which is unchanged afterwards; the file name stays as it was. False when
    // the file exists but cannot be read: the document is left as it was.
    bool load(const std::string& path);
    // Reads the file and makes it the document's file.
    bool open(const std::string& path);
    // Writes into the current file (which must be named) and registers or unregisters it to start at login.
    bool save();
    // Writes into another file, which becomes the document's file; the old one no longer starts at login.
    bool saveAs(const std::string& path);
    // Whether closing the document should offer to save it. Changes that leave both lists empty are not worth
    // the question; they are dropped.
    bool worthSaving();

private:
    bool writeTo(const std::string& path);
    void replaced();

    ToggleConfig m_config;
    StartAtLogin& m_startAtLogin;
    std::string m_currentFile;
    std::string m_proposedFile;
    bool m_dirty = false;
    std::vector<Observer> m_observers;
};

} // namespace swivelton
