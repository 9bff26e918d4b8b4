/*
 * Talks to one running instance over a private session bus connection, with blocking libdbus
 * calls. The constructor resolves the bus name to the unique name of its owner, and the later
 * calls to the instance go to that owner. To follow a walk, call listenForWalkEnd(), then
 * startWalk(), then waitForWalkEnd() with the number startWalk() gave. Signals that arrive during
 * a blocking call stay in the connection's queue until the wait takes them out.
 */
#include "control/remote_instance.h"

#include "control/instance_bus_name.h"
#include "control/termination_signals.h"

#include <dbus/dbus.h>

namespace swivelton {

namespace {

// How often a wait looks for a termination signal.
constexpr int SignalPollMilliseconds = 50;
constexpr char PropertiesInterface[] = "org.freedesktop.DBus.Properties";

std::string matchRule(const std::string& conditions) {
    return "type='signal'," + conditions;
}

// The walk's number that WalkFinished carries after its first three arguments; nothing from an instance that
// numbers no walks.
std::optional<std::uint32_t> numberOf(DBusMessage* finished) {
    DBusMessageIter argument;
    if (!dbus_message_iter_init(finished, &argument))
        return std::nullopt;
    // Three steps lead from the first argument to the fourth; a signal with just three arguments
    // fails at the third step.
    for (int skipped = 0; skipped < 3; ++skipped) {
        if (!dbus_message_iter_next(&argument))
            return std::nullopt;
    }
    if (dbus_message_iter_get_arg_type(&argument) != DBUS_TYPE_UINT32)
        return std::nullopt;
    dbus_uint32_t walk = 0;
    dbus_message_iter_get_basic(&argument, &walk);
    return walk;
}

} // namespace

RemoteInstance::RemoteInstance(const std::string& busName) {
    DBusError error;
    dbus_error_init(&error);
    // A connection of our own: the one libdbus shares would stay open, and a private one can be closed.
    m_bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!m_bus)
        return;
    // libdbus ends the process when a connection from dbus_bus_get_private() is lost, unless told
    // not to; here a lost bus has to come back to the caller as a result.
    dbus_connection_set_exit_on_disconnect(m_bus, FALSE);
    const Reply reply =
        callBlocking(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetNameOwner", {busName.c_str()});
    if (!reply.message)
        return;
    const char* owner = nullptr;
    if (dbus_message_get_args(reply.message, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID))
        m_owner = owner;
    dbus_message_unref(reply.message);
}

RemoteInstance::~RemoteInstance() {
    if (!m_bus)
        return;
    // A private connection has to be closed before its last reference is dropped; libdbus does not
    // do it by itself.
    dbus_connection_close(m_bus);
    dbus_connection_unref(m_bus);
}

// Needs an open m_bus, so found() must be true before the public calls that lead here. The caller
// owns the returned message and must unref it; when it is null, errorName and errorText hold the
// reason.
RemoteInstance::Reply RemoteInstance::callBlocking(const char* destination, const char* path, const char* interface,
                                                   const char* method, const std::vector<const char*>& arguments) {
    DBusMessage* message = dbus_message_new_method_call(destination, path, interface, method);
    if (!message)
        return {nullptr, DBUS_ERROR_NO_MEMORY, "out of memory"};
    for (const char* argument : arguments)
        dbus_message_append_args(message, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    Reply reply;
    reply.message = dbus_connection_send_with_reply_and_block(m_bus, message, DBUS_TIMEOUT_USE_DEFAULT, &error);
    dbus_message_unref(message);
    if (dbus_error_is_set(&error)) {
        reply.errorName = error.name;
        reply.errorText = error.message ? error.message : error.name;
        dbus_error_free(&error);
    }
    return reply;
}

Result<std::optional<std::uint32_t>> RemoteInstance::startWalk(const char* method) {
    const Reply reply = callBlocking(m_owner.c_str(), InstanceBus::ObjectPath, InstanceBus::Interface, method, {});
    if (reply.message) {
        // Stays 0 when the reply holds no number, which makes waitForWalkEnd() accept whichever
        // walk ends next.
        dbus_uint32_t walk = 0;
        DBusMessageIter answer;
        if (dbus_message_iter_init(reply.message, &answer) &&
            dbus_message_iter_get_arg_type(&answer) == DBUS_TYPE_UINT32)
            dbus_message_iter_get_basic(&answer, &walk);
        dbus_message_unref(reply.message);
        return std::optional<std::uint32_t>(walk);
    }
    if (reply.errorName == InstanceBus::BusyError)
        return std::optional<std::uint32_t>();
    return Error{reply.errorText};
}

Result<> RemoteInstance::call(const char* method) {
    const Reply reply = callBlocking(m_owner.c_str(), InstanceBus::ObjectPath, InstanceBus::Interface, method, {});
    if (!reply.message)
        return Error{reply.errorText};
    dbus_message_unref(reply.message);
    return {};
}

Result<> RemoteInstance::readProperty(const char* name, int type, const std::function<void(DBusMessageIter&)>& read) {
    const Reply reply = callBlocking(m_owner.c_str(), InstanceBus::ObjectPath, PropertiesInterface, "Get",
                                     {InstanceBus::Interface, name});
    if (!reply.message)
        return Error{reply.errorText};
    DBusMessageIter answer;
    DBusMessageIter variant;
    bool typed = false;
    if (dbus_message_iter_init(reply.message, &answer) &&
        dbus_message_iter_get_arg_type(&answer) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&answer, &variant);
        // The type is checked before read runs, because dbus_message_iter_get_basic() writes as
        // many bytes as the value's own type takes, whatever variable it is given.
        typed = dbus_message_iter_get_arg_type(&variant) == type;
        // A string read here points into the reply, so read must copy it before the unref below.
        if (typed)
            read(variant);
    }
    dbus_message_unref(reply.message);
    if (!typed)
        return Error{std::string("the instance answered ") + name + " with a value of another type"};
    return {};
}

Result<std::string> RemoteInstance::textProperty(const char* name) {
    std::string text;
    const Result<> read = readProperty(name, DBUS_TYPE_STRING, [&](DBusMessageIter& value) {
        const char* basic = nullptr;
        dbus_message_iter_get_basic(&value, &basic);
        text = basic;
    });
    if (!read.ok())
        return Error{read.error()};
    return text;
}

Result<bool> RemoteInstance::flagProperty(const char* name) {
    // A D-Bus boolean is written as 32 bits, so a C++ bool would be too small here.
    dbus_bool_t flag = FALSE;
    const Result<> read = readProperty(name, DBUS_TYPE_BOOLEAN,
                                       [&](DBusMessageIter& value) { dbus_message_iter_get_basic(&value, &flag); });
    if (!read.ok())
        return Error{read.error()};
    return flag != FALSE;
}

bool RemoteInstance::ownerStillThere() {
    const Reply reply =
        callBlocking(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner", {m_owner.c_str()});
    if (!reply.message)
        return false;
    dbus_bool_t has = FALSE;
    dbus_message_get_args(reply.message, nullptr, DBUS_TYPE_BOOLEAN, &has, DBUS_TYPE_INVALID);
    dbus_message_unref(reply.message);
    return has != FALSE;
}

void RemoteInstance::listenForWalkEnd() {
    if (m_listening) {
        // What came since the last wait belongs to an earlier walk.
        while (DBusMessage* earlier = dbus_connection_pop_message(m_bus))
            dbus_message_unref(earlier);
        return;
    }
    const std::string finished = matchRule("sender='" + m_owner + "',path='" + InstanceBus::ObjectPath +
                                           "',interface='" + InstanceBus::Interface + "',member='WalkFinished'");
    // The bus sends NameOwnerChanged when the instance's connection goes; arg0 limits the rule to
    // that one unique name.
    const std::string ended = matchRule("sender='" DBUS_SERVICE_DBUS "',interface='" DBUS_INTERFACE_DBUS
                                        "',member='NameOwnerChanged',arg0='" +
                                        m_owner + "'");
    DBusError error;
    dbus_error_init(&error);
    // Given an error to fill, dbus_bus_add_match() waits for the bus's answer, so on success the
    // rule is in force before a walk is asked for. The second call is skipped after a failure, as
    // libdbus must not be handed an error that is already set.
    dbus_bus_add_match(m_bus, finished.c_str(), &error);
    if (!dbus_error_is_set(&error))
        dbus_bus_add_match(m_bus, ended.c_str(), &error);
    m_listening = !dbus_error_is_set(&error);
    dbus_error_free(&error);
}

bool RemoteInstance::endsWait(DBusMessage* message, std::uint32_t walk, WalkEnd& end) {
    const char* sender = dbus_message_get_sender(message);
    // The sender can be null, so it is tested before the comparison, which keeps out the same
    // signal from another instance.
    if (dbus_message_is_signal(message, InstanceBus::Interface, "WalkFinished") && sender && m_owner == sender) {
        const char* state = nullptr;
        dbus_bool_t completed = FALSE;
        char** failed = nullptr;
        int failedCount = 0;
        // Only failed is allocated and has to be freed; state points into the message. A fourth
        // argument is left for numberOf().
        if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &state, DBUS_TYPE_BOOLEAN, &completed,
                                   DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &failed, &failedCount, DBUS_TYPE_INVALID))
            return false;
        // The end of a walk that ran before ours: it may come after our walk was accepted.
        if (walk != 0 && numberOf(message).value_or(walk) != walk) {
            dbus_free_string_array(failed);
            return false;
        }
        end.how = WalkEnd::How::Finished;
        end.completed = completed != FALSE;
        end.failedPrograms.assign(failed, failed + failedCount);
        dbus_free_string_array(failed);
        return true;
    }
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        // An empty new owner means that the unique name is gone, and the instance's connection
        // with it.
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                                  DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) &&
            m_owner == name && *newOwner == '\0') {
            end.how = WalkEnd::How::InstanceEnded;
            return true;
        }
    }
    return false;
}

RemoteInstance::WalkEnd RemoteInstance::waitForWalkEnd(bool stopOnSignal, std::uint32_t walk) {
    WalkEnd end;
    // The answer may have come already, or the instance may have ended before the wait began.
    bool ownerChecked = false;
    for (;;) {
        // The queue is emptied before the owner is checked, so a WalkFinished received before the
        // instance quit still counts as the walk's end.
        while (DBusMessage* message = dbus_connection_pop_message(m_bus)) {
            const bool ends = endsWait(message, walk, end);
            dbus_message_unref(message);
            if (ends)
                return end;
        }
        // Asked just once: an instance that left before the match rules were added causes no
        // further NameOwnerChanged, and one that leaves later is reported by that signal.
        if (!ownerChecked && !ownerStillThere()) {
            end.how = WalkEnd::How::InstanceEnded;
            return end;
        }
        ownerChecked = true;
        if (TerminationSignals::pending() && !end.stoppedBySignal) {
            if (!stopOnSignal) {
                end.how = WalkEnd::How::Signalled;
                return end;
            }
            // pending() stays true once set, so this flag keeps Stop from being sent on each turn.
            // The loop then starts over, as the walk's end may have been queued during the call.
            end.stoppedBySignal = true;
            static_cast<void>(call("Stop"));
            continue;
        }
        // Waits 50 ms at most, which bounds how long a termination signal goes unnoticed. False
        // means the connection is closed and nothing more can arrive.
        if (!dbus_connection_read_write(m_bus, SignalPollMilliseconds)) {
            end.how = WalkEnd::How::InstanceEnded;
            return end;
        }
    }
}

} // namespace swivelton
