// Owns org.freedesktop.ScreenSaver on the session bus and writes every call it gets to the file named by its
// argument, one line each: "Inhibit<TAB>application<TAB>reason<TAB>cookie" or "UnInhibit<TAB>cookie".
#include <gio/gio.h>

#include <cstdio>

namespace {

// GDBus checks each call against this description before dispatching it, so onCall sees only these
// two methods, with arguments of the declared types.
constexpr char Introspection[] = R"(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit">
      <arg type="s" name="application_name" direction="in"/>
      <arg type="s" name="reason_for_inhibit" direction="in"/>
      <arg type="u" name="cookie" direction="out"/>
    </method>
    <method name="UnInhibit">
      <arg type="u" name="cookie" direction="in"/>
    </method>
  </interface>
</node>)";

const char* recordFile = nullptr;
// The first Inhibit gets 7001, the next 7002, whichever application asks; UnInhibit frees no
// number for reuse.
guint32 nextCookie = 7001;

// Opened and closed for each line, so the text has left the stdio buffer by the time this returns
// and another process can read it.
void record(const char* line) {
    if (FILE* file = std::fopen(recordFile, "a")) {
        std::fputs(line, file);
        std::fclose(file);
    }
}

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer) {
    if (g_strcmp0(method, "Inhibit") == 0) {
        const gchar* application = nullptr;
        const gchar* reason = nullptr;
        // The & makes both strings point into parameters, so they are not freed here.
        g_variant_get(parameters, "(&s&s)", &application, &reason);
        const guint32 cookie = nextCookie++;
        gchar* line = g_strdup_printf("Inhibit\t%s\t%s\t%u\n", application, reason, cookie);
        record(line);
        g_free(line);
        // Replying after record() means a caller holding its cookie can already find the line.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", cookie));
    } else {
        // The cookie is written down as received, without checking that Inhibit ever gave it out.
        guint32 cookie = 0;
        g_variant_get(parameters, "(u)", &cookie);
        gchar* line = g_strdup_printf("UnInhibit\t%u\n", cookie);
        record(line);
        g_free(line);
        // UnInhibit returns no values, but the caller still waits for this empty reply.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    recordFile = argv[1];
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return 1;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(Introspection, nullptr);
    static const GDBusInterfaceVTable vtable{onCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, "/org/freedesktop/ScreenSaver", node->interfaces[0], &vtable, nullptr,
                                      nullptr, nullptr);
    // Owned only after the object is there, so a caller that sees the name finds the methods.
    g_bus_own_name_on_connection(bus, "org.freedesktop.ScreenSaver", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr,
                                 nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Calls are dispatched from this loop, and nothing here quits it: the process runs until a
    // signal or the closing of the shared bus connection ends it.
    g_main_loop_run(loop);
    return 0;
}
