#include "config/start_at_login.h"
#include "config/utf8.h"
#include "document_fixture.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/reg_file_registry.h"
#include "recording_messages.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace swivelton;
using namespace swivelton::testing;

namespace {

// Writes its own path and its arguments, each ended by a NUL, into "arguments" beside itself.
constexpr char ArgumentPrinter[] = "#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"${0%/*}/arguments.tmp\"\n"
                                   "mv \"${0%/*}/arguments.tmp\" \"${0%/*}/arguments\"\n";

std::vector<std::string> splitAtNul(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    return parts;
}

std::string withoutPercent(std::string text) {
    std::replace(text.begin(), text.end(), '%', '_');
    return text;
}

std::string unescapedPercent(std::string text) {
    for (std::size_t at = 0; (at = text.find("%%", at)) != std::string::npos; ++at)
        text.erase(at, 1);
    return text;
}

const std::vector<std::string> OddNames = {
    "blank here",     "double  blank", R"(quote"s and 'single')", "$HOME and ${x}", "`id` back`quote",
    R"(back\slash\)", "100% %f %%u",   "Grüße ファイル",          "new\nline\ttab", " lead blank"};

class ExecLine : public ::testing::Test {
protected:
    // Registers file for the executable exe in a fresh store and returns the autostart entry written.
    std::string registerEntry(const std::string& exe, const std::string& file) {
        std::filesystem::remove_all(folder.path("config"));
        RegFileRegistry registry(folder.path("config"));
        RecordingMessages messages;
        AcceptingNote note;
        StartAtLogin login(
            registry, messages, note, [&](const std::string& file) { return autostartCommand(exe, file); },
            [&](const std::string& value) { return registry.autostartFileOf(value); });
        EXPECT_TRUE(login.registerStartAtLogin(file));
        EXPECT_TRUE(messages.texts.empty());
        return registry.autostartFileOf("Swivelton1");
    }

    TemporaryFolder folder;
};

// GLib's key-file and shell-word readers: the Exec value is exactly two words, executable and file, once "%%"
// is read as the literal '%' that the desktop entry rules make of it.
TEST_F(ExecLine, TheKeyFileAndShellWordReadersGetBackExecutableAndFile) {
    for (const std::string& name : OddNames) {
        SCOPED_TRACE(name);
        const std::string exe = "/opt/" + name + "/swivelton " + name;
        const std::string file = "/home/ann/" + name + ".tni";
        const std::string entry = registerEntry(exe, file);

        GKeyFile* keyFile = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_file(keyFile, entry.c_str(), G_KEY_FILE_NONE, nullptr));
        gchar* exec = g_key_file_get_string(keyFile, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
        g_key_file_free(keyFile);
        ASSERT_NE(exec, nullptr);
        gint argc = 0;
        gchar** argv = nullptr;
        const bool parsed = g_shell_parse_argv(exec, &argc, &argv, nullptr);
        g_free(exec);
        ASSERT_TRUE(parsed);
        const std::vector<std::string> words(argv, argv + argc);
        g_strfreev(argv);
        ASSERT_EQ(words.size(), 2u);
        EXPECT_EQ(unescapedPercent(words[0]), exe);
        EXPECT_EQ(unescapedPercent(words[1]), file);
    }
}

// GLib's desktop entry reader starts the registered entry as a session's autostart would. GLib checks that the
// program exists before it expands "%%", so it cannot start a program with '%' in its own path: those names are
// checked on the file's side only.
TEST_F(ExecLine, ADesktopSessionStartsTheProgramWithExactlyTheFile) {
    for (const std::string& name : OddNames) {
        SCOPED_TRACE(name);
        const std::string exeFolder = folder.path("bin " + withoutPercent(name));
        std::filesystem::create_directories(exeFolder);
        const std::string exe = exeFolder + "/swivelton " + withoutPercent(name);
        std::ofstream(exe) << ArgumentPrinter;
        std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
        const std::string file = folder.path("Config " + name + ".tni");
        const std::string entry = registerEntry(exe, file);

        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        ASSERT_NE(info, nullptr) << "not a valid desktop entry";
        GError* error = nullptr;
        const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        g_object_unref(info);
        ASSERT_TRUE(launched) << (error ? error->message : "");

        const std::string output = exeFolder + "/arguments";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline) {
            // Lets GLib reap the child it started.
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(std::filesystem::exists(output));
        EXPECT_EQ(splitAtNul(folder.read("bin " + withoutPercent(name) + "/arguments")),
                  (std::vector<std::string>{exe, file}));
    }
}

// GLib reads an Exec value that is not UTF-8 as none ("Desktop file didn't specify Exec field"), so such an entry
// would never start anything: the name is refused, with a message, and nothing is written.
TEST_F(ExecLine, ACommandThatIsNotUtf8IsRefusedBeforeAnyEntryIsWritten) {
    const std::string exe = folder.path("swivelton");
    const std::string badFile = folder.path("caf\xE9.tni");
    const std::string rejected = folder.path("rejected.desktop");
    std::ofstream(rejected) << autostartEntryText(autostartCommand(exe, badFile));
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(rejected.c_str());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(g_app_info_get_commandline(G_APP_INFO(info)), nullptr);
    GError* error = nullptr;
    EXPECT_FALSE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error));
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error->message).find("specify Exec field"), std::string::npos) << error->message;
    g_error_free(error);
    g_object_unref(info);

    for (const auto& [program, file] : std::vector<std::pair<std::string, std::string>>{
             {exe, badFile}, {folder.path("b\xFFn/swivelton"), folder.path("a.tni")}}) {
        RegFileRegistry registry(folder.path("config"));
        RecordingMessages messages;
        AcceptingNote note;
        StartAtLogin login(
            registry, messages, note, [&](const std::string& f) { return autostartCommand(program, f); },
            [&](const std::string& value) { return registry.autostartFileOf(value); });
        EXPECT_TRUE(login.registerStartAtLogin(file));
        EXPECT_EQ(messages.texts, std::vector<std::string>{messageText({CoreError::Kind::StartCommandNotText, file})});
        EXPECT_FALSE(std::filesystem::exists(registry.autostartFileOf("Swivelton1")));
    }
}

// The check agrees with GLib's on what is UTF-8.
TEST(Utf8, ValidityAgreesWithGlib) {
    for (const std::string& text :
         std::vector<std::string>{"", "plain",
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e",
                                  "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF", "\xE9", "\xFF", "\x80",
                                  "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF0\x80\x80\xAF",
                                  "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xC3", "ab\xE2\x82", "\xE2\x28\xA1"}) {
        EXPECT_EQ(utf8::isValid(text),
                  static_cast<bool>(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)))
            << ::testing::PrintToString(text);
    }
}

} // namespace
