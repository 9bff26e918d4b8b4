// A process for the termination tests to end. Usage: termination_target MODE FOLDER [TITLE]
//   ignore-term  ignores SIGTERM
//   handle-term  ends on SIGTERM through a handler
//   window       shows a window that takes WM_DELETE_WINDOW and ends when asked through it
//   wide FOLDER COUNT LEAF
//                starts COUNT children running LEAF (a copy of sleep) for the lifetime
//   chain FOLDER DEPTH DELAY_MS [FIRST]
//                a chain of DEPTH processes, each started by the one before after DELAY_MS; with FIRST, this
//                process only starts FIRST (a copy of this program) with the same chain
// Once set up it creates FOLDER/ready-PID; a SIGTERM that reaches a handler creates FOLDER/term-PID. Further
// arguments are not read. Every process a tree starts is killed when the one that started it ends, so that a killed
// test leaves none behind, paused or not.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

std::string termMarker;
constexpr unsigned LifetimeSeconds = 300;

void touch(const std::string& path) {
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

void onTerm(int) {
    ::close(::open(termMarker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::_exit(3);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

int showWindow(const std::string& title, const std::string& readyMarker) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_NAME"),
                        atom(connection, "UTF8_STRING"), 8, title.size(), title.data());
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    touch(readyMarker);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool closing = (event->response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
                             reinterpret_cast<xcb_client_message_event_t*>(event)->data.data32[0] == deleteWindow;
        std::free(event);
        if (closing)
            break;
    }
    const bool lost = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return lost ? 4 : 0;
}

// In the child of a fork: killed with its parent, also with one that ended before this could be asked.
void dieWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(1);
}

bool startWide(int count, const char* leaf) {
    const pid_t self = ::getpid();
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            dieWithParent(self);
            const std::string lifetime = std::to_string(LifetimeSeconds);
            ::execl(leaf, leaf, lifetime.c_str(), nullptr);
            ::_exit(127);
        }
    }
    return true;
}

// Returns in the process that is to stay: the one that has started the next, or the last.
void extendChain(int depth, int delayMs, const char* first, char** argv) {
    if (first) {
        const pid_t self = ::getpid();
        const pid_t child = ::fork();
        if (child == 0) {
            dieWithParent(self);
            char* args[] = {const_cast<char*>(first), argv[1], argv[2], argv[3], argv[4], nullptr};
            ::execv(first, args);
            ::_exit(127);
        }
        return;
    }
    for (; depth > 1; --depth) {
        const timespec delay{delayMs / 1000, (delayMs % 1000) * 1000000L};
        ::nanosleep(&delay, nullptr);
        const pid_t self = ::getpid();
        const pid_t child = ::fork();
        if (child != 0)
            return;
        dieWithParent(self);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 64;
    const std::string mode = argv[1];
    const std::string folder = argv[2];
    const std::string pid = std::to_string(::getpid());
    termMarker = folder + "/term-" + pid;
    const std::string readyMarker = folder + "/ready-" + pid;
    if (mode == "ignore-term")
        std::signal(SIGTERM, SIG_IGN);
    else
        std::signal(SIGTERM, onTerm);
    if (mode == "window" && argc > 3)
        return showWindow(argv[3], readyMarker);
    if (mode == "wide" && (argc < 5 || !startWide(std::atoi(argv[3]), argv[4])))
        return 65;
    if (mode == "chain" && argc < 5)
        return 65;
    if (mode == "chain")
        extendChain(std::atoi(argv[3]), std::atoi(argv[4]), argc > 5 ? argv[5] : nullptr, argv);
    // A process of the chain but the first is a fork.
    termMarker = folder + "/term-" + std::to_string(::getpid());
    touch(folder + "/ready-" + std::to_string(::getpid()));
    // A copy that a killed test left behind, or that the program under test started on its own, ends by itself.
    ::alarm(LifetimeSeconds);
    for (;;)
        ::pause();
}
