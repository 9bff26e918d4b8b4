#pragma once

namespace swivelton {

// While it lives (the construction of the application object), a desktop that cannot be reached ends the
// program with one clear line on standard error and exit code 1, instead of Qt's abort with a core dump. Qt's own
// messages about its platform plugin are held back meanwhile.
class DisplayGuard {
public:
    explicit DisplayGuard(const char* programName);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

} // namespace swivelton
