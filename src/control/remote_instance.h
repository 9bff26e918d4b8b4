#pragma once

#include "config/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;
struct DBusMessageIter;

namespace swivelton {

// A running instance as the command line reaches it over the session bus, without Qt: a command that only asks
// the instance loads no more than libdbus. It is addressed by the unique name of the connection that owned the
// name asked for, so every answer comes from that one instance.
class RemoteInstance {
public:
    // The instance that owns busName now; found() is false when none does or there is no session bus.
    explicit RemoteInstance(const std::string& busName);
    ~RemoteInstance();
    RemoteInstance(const RemoteInstance&) = delete;
    RemoteInstance& operator=(const RemoteInstance&) = delete;

    bool found() const { return !m_owner.empty(); }

    // Asks for a walk ("On", "Off", "Toggle"): the walk's number, which its end carries (0 from an instance that
    // numbers no walks); nothing when the instance refused it because a walk runs.
    Result<std::optional<std::uint32_t>> startWalk(const char* method);
    // "Stop", "Quit".
    Result<> call(const char* method);
    Result<std::string> textProperty(const char* name);
    Result<bool> flagProperty(const char* name);

    // The next WalkFinished the instance sends is kept from now on: call this before asking for the walk.
    void listenForWalkEnd();
    struct WalkEnd {
        enum class How { Finished, InstanceEnded, Signalled };
        How how = How::Finished;
        bool completed = false;
        std::vector<std::string> failedPrograms;
        // A termination signal came meanwhile and the walk was told to stop.
        bool stoppedBySignal = false;
    };
    // Waits until the walk with this number ends (0: whichever walk ends next) or the instance ends. A termination
    // signal stops the walk when stopOnSignal (the walk is ours to stop) and the wait goes on to its end; else the
    // wait ends at once.
    WalkEnd waitForWalkEnd(bool stopOnSignal, std::uint32_t walk = 0);

private:
    // The reply to a method call of the bus or the instance, or the error it gave (its name, then its text).
    struct Reply {
        DBusMessage* message = nullptr;
        std::string errorName;
        std::string errorText;
    };
    Reply callBlocking(const char* destination, const char* path, const char* interface, const char* method,
                       const std::vector<const char*>& arguments);
    // Reads the property's value, of the given D-Bus type, while its reply lasts.
    Result<> readProperty(const char* name, int type, const std::function<void(DBusMessageIter&)>& read);
    bool ownerStillThere();
    // What the message is to a wait for the walk's end: false while the wait goes on.
    bool endsWait(DBusMessage* message, std::uint32_t walk, WalkEnd& end);

    DBusConnection* m_bus = nullptr;
    std::string m_owner;
    bool m_listening = false;
};

} // namespace swivelton
