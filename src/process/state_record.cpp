/*
 * Turns a StateRecord into lines of text and back, and merges or removes the programs and
 * processes it holds. Each entry is a key followed by tab-separated fields; paths and arguments
 * are escaped, so a tab or line break inside them cannot split an entry. Parsing is as strict as
 * writing is regular: the first line that does not fit ends it with an error, so a caller gets a
 * whole record or none.
 */
#include "process/state_record.h"

#include <algorithm>
#include <charconv>

namespace swivelton {

namespace {

// Compared as a whole line when parsing, so changing any of it, the number included, makes records
// already written unreadable.
constexpr std::string_view Header = "swivelton-record 1";
// Stands before the header in the text; its leading # is what makes parse() pass over it.
constexpr std::string_view Comment =
    "# What Off closed or paused, for the next On to start again or let go on. Written by Swivelton.";
constexpr std::string_view ConfigurationKey = "configuration";
constexpr std::string_view ClosedKey = "closed";
constexpr std::string_view ClosingKey = "closing";
constexpr std::string_view PausedKey = "paused";
// Cannot occur inside an escaped field, where a tab becomes %09.
constexpr char Separator = '\t';
// executable, folder, sandboxed application, then at least the program's own name.
constexpr std::size_t ClosedFieldsBeforeArguments = 3;

// Every byte that is not printable ASCII, and the escape character itself, as %XX: the record stays one line per
// entry whatever a path or an argument holds.
void appendEscaped(std::string& out, std::string_view field) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : field) {
        // Where char is signed, bytes from 0x80 up would be negative and the shift below would
        // index outside Hex.
        const auto byte = static_cast<unsigned char>(c);
        // The space is escaped too: "a b%" is written as "a%20b%25".
        if (byte <= ' ' || byte >= 0x7f || c == '%') {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xf];
        } else {
            out += c;
        }
    }
}

// Takes upper-case digits only, as appendEscaped writes them; -1 for anything else.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Refuses bytes that appendEscaped would never leave raw, so a space or tab typed into a field by
// hand is an error.
Result<std::string> unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (byte <= ' ' || byte >= 0x7f)
            return Error{"a raw control or non-ASCII byte"};
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // Both digits must lie inside the field, so "%4" at its end is refused. The second is
        // looked at only when the first is valid, which lets the one check on low cover both.
        // "%2F" gives 2 * 16 + 15 = 47, a slash.
        const int high = i + 2 < field.size() ? hexValue(field[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(field[i + 2]) : -1;
        if (low < 0)
            return Error{"a broken %-escape"};
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

// Keeps empty fields, since an empty folder, sandbox id or argument has its place: two tabs in a
// row give an empty field between them. At least one field always comes back, so fields[0] can be
// read unchecked. The views point into the line's text.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(Separator, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

Result<ProgramStart> closedProgramOf(const std::vector<std::string_view>& fields) {
    // The key, three fixed fields and one argument make five at least; empty fields count.
    if (fields.size() < 1 + ClosedFieldsBeforeArguments + 1)
        return Error{"too few fields"};
    std::vector<std::string> values;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        Result<std::string> value = unescaped(fields[i]);
        if (!value.ok())
            return Error{value.error()};
        values.push_back(std::move(value.value()));
    }
    // The key is left out of values, so the executable is at 0, the folder at 1, the sandbox id at
    // 2 and the arguments from 3 on. The empty braces hold the place of the arguments until they
    // are assigned below.
    ProgramStart program{values[0], {}, values[1], values[2]};
    if (program.executable.empty())
        return Error{"no executable"};
    program.arguments.assign(values.begin() + ClosedFieldsBeforeArguments, values.end());
    return program;
}

// The whole field must be the number: from_chars stops at the first character that does not fit,
// so "12x" is caught by comparing end. A value too large for the type comes back as an error.
template <typename Number> bool readNumber(std::string_view field, Number& out) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

Result<ProcessRef> processOf(const std::vector<std::string_view>& fields) {
    ProcessRef process;
    if (fields.size() != 3 || !readNumber(fields[1], process.pid) || !readNumber(fields[2], process.startTime) ||
        process.pid == 0)
        return Error{"not a pid and a start time"};
    return process;
}

void appendProcess(std::string& out, std::string_view key, const ProcessRef& process) {
    out += key;
    out += Separator;
    out += std::to_string(process.pid);
    out += Separator;
    out += std::to_string(process.startTime);
    out += '\n';
}

// Compares with the list as it grows, so a process given twice in one call is added once. Only pid
// and start time are taken over, the two values the text holds.
void addProcesses(std::vector<ProcessRef>& to, const std::vector<ProcessRef>& processes) {
    for (const ProcessRef& process : processes) {
        if (std::none_of(to.begin(), to.end(),
                         [&](const ProcessRef& recorded) { return sameProcess(recorded, process); }))
            to.push_back({process.pid, process.startTime});
    }
}

} // namespace

void StateRecord::addPausedProcesses(const std::vector<ProcessRef>& processes) {
    addProcesses(pausedProcesses, processes);
}

// The folder does not count when looking for a known program: the same run closed in two folders
// is recorded once, with the folder that came first.
std::size_t StateRecord::addClosedPrograms(const std::vector<ProgramStart>& programs,
                                           const std::vector<ProcessRef>& closing) {
    std::size_t added = 0;
    for (const ProgramStart& program : programs) {
        const bool known = std::any_of(closedPrograms.begin(), closedPrograms.end(),
                                       [&](const ProgramStart& recorded) { return recorded.sameRun(program); });
        if (!known) {
            closedPrograms.push_back(program);
            ++added;
        }
    }
    // Done even when no program was new, as a program already recorded may now be closing under
    // another process.
    addProcesses(closingProcesses, closing);
    return added;
}

// Here the folder counts as well, unlike when adding: a program is removed only when it equals the
// recorded one in every field. One that is not recorded is passed over.
void StateRecord::forgetClosedPrograms(const std::vector<ProgramStart>& programs,
                                       const std::vector<ProcessRef>& ended) {
    for (const ProgramStart& program : programs) {
        const auto found = std::find(closedPrograms.begin(), closedPrograms.end(), program);
        if (found != closedPrograms.end())
            closedPrograms.erase(found);
    }
    // Must follow the removal of the programs, because it asks whether any are left. While one
    // remains, only ended processes go; once none does, all closing processes go.
    std::erase_if(closingProcesses, [&](const ProcessRef& process) {
        return closedPrograms.empty() || std::any_of(ended.begin(), ended.end(), [&](const ProcessRef& gone) {
                   return sameProcess(gone, process);
               });
    });
}

std::string StateRecord::text() const {
    std::string out;
    out += Comment;
    out += '\n';
    out += Header;
    out += '\n';
    out += ConfigurationKey;
    out += Separator;
    appendEscaped(out, configuration);
    out += '\n';
    for (const ProgramStart& program : closedPrograms) {
        out += ClosedKey;
        // The order here is the one closedProgramOf reads back; the two must change together.
        for (const std::string* field : {&program.executable, &program.folder, &program.sandboxApp}) {
            out += Separator;
            appendEscaped(out, *field);
        }
        for (const std::string& argument : program.arguments) {
            out += Separator;
            appendEscaped(out, argument);
        }
        out += '\n';
    }
    // Closing processes matter only to the programs they ran, so without programs they are not
    // written.
    if (!closedPrograms.empty()) {
        for (const ProcessRef& process : closingProcesses)
            appendProcess(out, ClosingKey, process);
    }
    for (const ProcessRef& process : pausedProcesses)
        appendProcess(out, PausedKey, process);
    return out;
}

Result<StateRecord> StateRecord::parse(std::string_view text) {
    StateRecord record;
    bool headerSeen = false;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a line break ends at the end of the text; start then moves past it
        // and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        const auto damaged = [lineNumber](const std::string& why) {
            return Error{"line " + std::to_string(lineNumber) + ": " + why};
        };
        if (!headerSeen) {
            // The first line that is neither blank nor a comment has to be the header, before any
            // entry is read.
            if (line != Header)
                return damaged("not a Swivelton record");
            headerSeen = true;
            continue;
        }
        const std::vector<std::string_view> fields = fieldsOf(line);
        // With any other number of fields the line falls through to the unknown entry error.
        // Should the key come twice, the later path stays.
        if (fields[0] == ConfigurationKey && fields.size() == 2) {
            Result<std::string> path = unescaped(fields[1]);
            if (!path.ok())
                return damaged(path.error());
            record.configuration = std::move(path.value());
        } else if (fields[0] == ClosedKey) {
            Result<ProgramStart> program = closedProgramOf(fields);
            if (!program.ok())
                return damaged(program.error());
            record.closedPrograms.push_back(std::move(program.value()));
        } else if (fields[0] == PausedKey || fields[0] == ClosingKey) {
            const Result<ProcessRef> process = processOf(fields);
            if (!process.ok())
                return damaged(process.error());
            (fields[0] == PausedKey ? record.pausedProcesses : record.closingProcesses).push_back(process.value());
        } else {
            return damaged("an unknown entry");
        }
    }
    // Reached by an empty text or one of comments alone, which is an error and not an empty
    // record.
    if (!headerSeen)
        return Error{"not a Swivelton record"};
    return record;
}

} // namespace swivelton
