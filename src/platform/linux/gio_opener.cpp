/*
 * Hands a target to GIO and, where possible, learns the pid of what was started. A desktop entry
 * is its own handler and is launched without files; an address or path becomes a URI, and GIO is
 * asked for the default handler. Both ways meet in one launch, where setUpHandler prepares the new
 * process and rememberPid records its pid. Smart pointers release the GIO objects on each return.
 */
#include "platform/linux/gio_opener.h"

#include "platform/linux/session_bus_address.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>
#include <unistd.h>

namespace swivelton {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, ObjectUnref>;
using File = std::unique_ptr<GFile, ObjectUnref>;

// Lives on the caller's stack and borrows the folder's text, which is enough because it is read
// while the launch call runs.
struct HandlerSetup {
    const char* folder;
    rlimit openFiles;
};

// Runs in the handler's process between fork and exec, so only async-signal-safe calls.
void setUpHandler(gpointer data) {
    const auto* setup = static_cast<const HandlerSetup*>(data);
    ::setsid();
    ::setrlimit(RLIMIT_NOFILE, &setup->openFiles);
    // The folder was checked before; if it went away since, the handler starts in ours.
    if (setup->folder) {
        [[maybe_unused]] const int changed = ::chdir(setup->folder);
    }
}

void rememberPid(GDesktopAppInfo*, GPid pid, gpointer started) {
    *static_cast<pid_t*>(started) = pid;
}

// Takes over the error and frees it, so the caller's pointer must not be used afterwards. Null is
// accepted and gives a general text.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

} // namespace

Result<std::optional<pid_t>> openWithHandler(const LaunchTarget& target, const std::string& folder,
                                             const rlimit& openFiles) {
    GError* error = nullptr;
    AppInfo handler;
    std::string uri;
    if (target.kind == LaunchTarget::Kind::DesktopEntry) {
        handler.reset(G_APP_INFO(g_desktop_app_info_new_from_filename(target.location.c_str())));
        if (!handler)
            return Error{"cannot start '" + target.location + "': not a usable desktop entry"};
    } else {
        // Only an address is parsed as a URI; a path goes in as it is, so a '%' or '#' in a file
        // name keeps its plain meaning.
        const File file(target.kind == LaunchTarget::Kind::Address ? g_file_new_for_uri(target.location.c_str())
                                                                   : g_file_new_for_path(target.location.c_str()));
        gchar* fileUri = g_file_get_uri(file.get());
        uri = fileUri;
        g_free(fileUri);
        handler.reset(g_file_query_default_handler(file.get(), nullptr, &error));
        if (!handler)
            return Error{"cannot open '" + target.location + "': " + takeMessage(error)};
    }

    // The handler must not inherit the unreachable bus address this program may have set for itself.
    std::unique_ptr<GAppLaunchContext, decltype(&g_object_unref)> context(g_app_launch_context_new(), &g_object_unref);
    if (sessionBusKeptOff())
        g_app_launch_context_unsetenv(context.get(), "DBUS_SESSION_BUS_ADDRESS");
    // The list borrows uri's buffer, so g_list_free below frees the nodes alone and uri must
    // outlive the launch.
    GList* uris = uri.empty() ? nullptr : g_list_append(nullptr, uri.data());
    // Stays -1 when GIO reports no process, as in the plain launch below, which has no pid
    // callback; the caller then gets nullopt.
    pid_t started = -1;
    gboolean launched = FALSE;
    if (G_IS_DESKTOP_APP_INFO(handler.get())) {
        HandlerSetup setup{folder.empty() ? nullptr : folder.c_str(), openFiles};
        launched = g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(handler.get()), uris, context.get(),
                                                             G_SPAWN_SEARCH_PATH, setUpHandler, &setup, rememberPid,
                                                             &started, &error);
    } else {
        launched = g_app_info_launch_uris(handler.get(), uris, context.get(), &error);
    }
    g_list_free(uris);
    if (!launched)
        return Error{"cannot open '" + target.location + "': " + takeMessage(error)};
    return started > 0 ? std::optional<pid_t>(started) : std::nullopt;
}

} // namespace swivelton
