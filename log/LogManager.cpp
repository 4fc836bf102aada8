#include "LogManager.h"
#include "LogDialogs.h"
#include "LogPlainText.h"

#include "BuildInfo.h"
#include "Clock.h"
#include "FileLocks.h"
#include "OwnedDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <utility>

#include <chrono>
#include <thread>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace
{
const char* const LOG_LEVEL_NAMES[] = {"Fatal", "Error", "Warning", "Info", "Verbose", "Debug", "Trace", "Dialog"};

const char* const DEFAULT_LOG_PATTERN       = "Lumivex_#.log";
constexpr unsigned int DEFAULT_FILE_COUNT   = 10;
constexpr std::size_t  HEADER_RULE_LENGTH   = 100;
// A log file's first line begins so.
const char* const      LOG_HEADER_START     = "    Lumivex v";
constexpr std::size_t  LOG_LINE_BUFFER      = 512;
// Room kept below the cap for the closing notice (its source path included).
constexpr std::uint64_t FULL_NOTICE_RESERVE = 4096;

unsigned int ClampLevel(unsigned int level)
{
    return std::min(level, LogManager::MAX_THRESHOLD);
}

bool ReadBool(const nlohmann::json& section, const char* key, bool fallback)
{
    if(!section.is_object() || !section.contains(key) || !section[key].is_boolean())
    {
        return fallback;
    }
    return section[key].get<bool>();
}

// Negative numbers and other types give the fallback; larger values stop at the 32-bit limit.
unsigned int ReadUnsigned(const nlohmann::json& section, const char* key, unsigned int fallback)
{
    if(!section.is_object() || !section.contains(key) || !section[key].is_number_integer())
    {
        return fallback;
    }
    const nlohmann::json& number = section[key];
    if(!number.is_number_unsigned() && number.get<long long>() < 0)
    {
        return fallback;
    }
    unsigned long long value = number.get<unsigned long long>();
    return static_cast<unsigned int>(std::min<unsigned long long>(value, std::numeric_limits<unsigned int>::max()));
}

std::string ReadPattern(const nlohmann::json& section)
{
    if(!section.is_object() || !section.contains("logfile") || !section["logfile"].is_string())
    {
        return DEFAULT_LOG_PATTERN;
    }
    std::string pattern = section["logfile"].get<std::string>();
    return pattern.empty() ? DEFAULT_LOG_PATTERN : pattern;
}

std::string LaunchStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm     local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof(text), "%04d%02d%02d_%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Absolute on Linux, or in the Windows sense: "X:" followed by a separator, or a
// network or device root ("\\server", "\\?\").
bool IsAbsoluteLogPath(const std::string& name)
{
    if(!name.empty() && name[0] == '/')
    {
        return true;
    }
    if(name.size() >= 2 && name[0] == '\\' && name[1] == '\\')
    {
        return true;
    }
    return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
           IsSeparator(name[2]);
}

// The last path component; both separators count, as they do in the settings file.
std::string FileNamePart(const std::string& pattern)
{
    std::size_t pos = pattern.find_last_of("/\\");
    return pos == std::string::npos ? pattern : pattern.substr(pos + 1);
}

// The console's word on a log file that takes no more lines (a full file system).
std::string WriteFailure(const std::string& path, int error)
{
    return "[LogManager] Log file [" + path + "] could not be written (" + std::strerror(error)
           + "); lines are missing from it";
}

// Whether `file` is a log of the rotation `name`: each '#' stands for the
// "YYYYMMDD_HHMMSS" stamp, every other character for itself.
bool IsRotatedLogName(const std::string& name, const std::string& file)
{
    constexpr std::size_t DATE_DIGITS = 8;
    constexpr std::size_t STAMP_SIZE  = 15;
    std::size_t           at          = 0;
    for(char c : name)
    {
        if(c != '#')
        {
            if(at >= file.size() || file[at] != c)
            {
                return false;
            }
            at++;
            continue;
        }
        if(file.size() - at < STAMP_SIZE)
        {
            return false;
        }
        for(std::size_t i = 0; i < STAMP_SIZE; i++, at++)
        {
            const char f = file[at];
            if(i == DATE_DIGITS ? f != '_' : (f < '0' || f > '9'))
            {
                return false;
            }
        }
    }
    return at == file.size();
}

// Dialogs logged this start and how often each came again since its last line.
struct DialogRepeats
{
    std::uint64_t     unlogged = 0;
    Clock::time_point last_line;
};

// The log manager's own, under its mutex; never destroyed, as the log
// manager is used up to the end of the process.
std::unordered_map<std::string, DialogRepeats>& DialogsLogged()
{
    static auto* dialogs = new std::unordered_map<std::string, DialogRepeats>();
    return *dialogs;
}

// False when `message`, a dialog, was logged before this start: it is
// counted, and `count` gets the line of how many more came once the interval
// has passed since the last. Under the log mutex.
bool FirstOfDialog(std::unordered_map<std::string, DialogRepeats>& dialogs_logged, const LogMessage& message, PLogMessage& count)
{
    if(message.buffer.size() > LOG_MAX_REMEMBERED_DIALOG_BYTES)
    {
        return true;
    }
    const auto now   = Clock::Now();
    auto       found = dialogs_logged.find(message.buffer);
    if(found == dialogs_logged.end())
    {
        if(dialogs_logged.size() < LOG_MAX_REMEMBERED_DIALOGS)
        {
            dialogs_logged.emplace(message.buffer, DialogRepeats{0, now});
        }
        return true;
    }
    DialogRepeats& repeats = found->second;
    repeats.unlogged++;
    if(now - repeats.last_line >= LOG_DIALOG_REPEAT_SUMMARY)
    {
        // The dialog's first words name it.
        constexpr std::size_t NAME_CHARS = 80;
        std::string           name       = DialogPlainText(message.buffer);
        std::replace(name.begin(), name.end(), '\n', ' ');
        if(name.size() > NAME_CHARS)
        {
            name = name.substr(0, NAME_CHARS) + "...";
        }
        count           = std::make_shared<LogMessage>();
        count->level    = LL_WARNING;
        count->line     = __LINE__;
        count->filename = __FILE__;
        count->time_ms  = message.time_ms;
        count->buffer   = "[LogManager] " + std::to_string(repeats.unlogged) + " more of the dialog \"" + name + "\"";
        repeats.unlogged  = 0;
        repeats.last_line = now;
    }
    return false;
}

// A line the log says of itself, kept while the log mutex is held and said
// once it is let go: nothing is logged under the log's own lock.
struct HeldLine
{
    unsigned int level;
    int          line;
    std::string  text;
};

// Under the log mutex; never destroyed, as DialogsLogged.
std::vector<HeldLine>& HeldLines()
{
    static auto* lines = new std::vector<HeldLine>();
    return *lines;
}

// Set with a held line, cleared as they are taken (both under the log mutex):
// a thread that held none looks no further.
std::atomic<bool> lines_held{false};

// Most lines fit the stack buffer: formatted once; longer ones twice.
std::string FormatText(const char* fmt, va_list args)
{
    char    text[LOG_LINE_BUFFER];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(text, sizeof(text), fmt, copy);
    va_end(copy);
    if(length <= 0)
    {
        return std::string();
    }
    if(static_cast<std::size_t>(length) < sizeof(text))
    {
        return std::string(text, static_cast<std::size_t>(length));
    }
    std::string whole(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(whole.data(), whole.size(), fmt, args);
    whole.resize(static_cast<std::size_t>(length));
    return whole;
}

__attribute__((format(printf, 3, 4))) void Hold(unsigned int level, int line, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    HeldLines().push_back({level, line, FormatText(fmt, args)});
    va_end(args);
    lines_held = true;
}

// How many holds of the log mutex that may leave lines this thread is in;
// the held lines are said when the outermost one ends.
thread_local int log_holds = 0;

class LogHold
{
public:
    explicit LogHold(std::recursive_mutex& mutex) : lock(mutex) { log_holds++; }
    ~LogHold() { log_holds--; }
    LogHold(const LogHold&)            = delete;
    LogHold& operator=(const LogHold&) = delete;

private:
    std::lock_guard<std::recursive_mutex> lock;
};
}

LogManager::LogManager() : start_time(Clock::Now()) {}

LogManager* LogManager::Get()
{
    static LogManager instance;
    return &instance;
}

void LogManager::Append(const char* filename, int line, unsigned int level, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    AppendV(filename, line, level, fmt, args);
    va_end(args);
}

void LogManager::AppendV(const char* filename, int line, unsigned int level, const char* fmt, va_list args)
{
    if(level == LL_FATAL)
    {
        print_source = true;
        file_level   = LL_DEBUG;
        verbosity    = LL_DEBUG;
    }

    // A line nobody takes is not even formatted.
    if(level != LL_FATAL && level != LL_DIALOG && !Taken(level))
    {
        return;
    }

    PLogMessage msg = std::make_shared<LogMessage>();
    if(fmt != nullptr)
    {
        msg->buffer = FormatText(fmt, args);
    }
    msg->level    = level;
    msg->line     = static_cast<unsigned int>(line);
    msg->filename = filename ? filename : "";
    msg->time_ms  = static_cast<unsigned int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now() - start_time).count());

    if(level != LL_DIALOG)
    {
        std::erase_if(msg->buffer, [](char c) { return c == '\n' || c == '\r'; });
    }
    AddMessage(msg);
}

void LogManager::AddMessage(PLogMessage message)
{
    if(!message)
    {
        return;
    }
    bool        for_clients = false;
    bool        repeated    = false;
    PLogMessage repeats;
    {
        LogHold hold(log_mutex);
        DeliverToCallbacks(message);
        repeated = message->level == LL_DIALOG && !FirstOfDialog(DialogsLogged(), *message, repeats);
        if(!repeated)
        {
            if(message->level <= verbosity || message->level == LL_DIALOG)
            {
                std::string text = FormatLine(*message) + '\n';
                std::fwrite(text.data(), 1, text.size(), stdout);
                std::fflush(stdout);
            }

            // Without a file to come, keeping messages for it would only grow memory.
            if(file_state != FileState::None)
            {
                pending_messages.push_back(message);
                while(pending_messages.size() > MAX_PENDING_MESSAGES)
                {
                    pending_messages.pop_front();
                }
            }

            if(log_console)
            {
                console_messages.push_back(message);
                while(console_messages.size() > MAX_CONSOLE_MESSAGES)
                {
                    console_messages.pop_front();
                }
                for_clients = true;
            }

            FlushLocked();
        }
    }
    SayHeldLines();
    if(repeated)
    {
        // The count's line is logged as any other, outside the log mutex.
        if(repeats)
        {
            AddMessage(repeats);
        }
        return;
    }

    // Outside the log mutex: the server takes its own send lock and may log under it.
    if(for_clients)
    {
        LogRemoteHooks hooks = Hooks();
        if(hooks.server_send)
        {
            hooks.server_send(message);
        }
    }
}

void LogManager::DeliverToCallbacks(const PLogMessage& message)
{
    std::vector<LogManagerCallback> fns;
    std::vector<void*>              args;
    unsigned long long              generation;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        fns        = callbacks;
        args       = callback_args;
        generation = callback_generation;
    }

    bool is_dialog = message->level == LL_DIALOG;
    for(std::size_t i = 0; i < fns.size(); i++)
    {
        // A callback may unregister itself or another pair while we deliver.
        {
            std::lock_guard<std::mutex> lock(callback_mutex);
            if(callback_generation != generation)
            {
                bool still_registered = false;
                for(std::size_t j = 0; j < callbacks.size(); j++)
                {
                    still_registered = still_registered || (callbacks[j] == fns[i] && callback_args[j] == args[i]);
                }
                if(!still_registered)
                {
                    continue;
                }
            }
        }
        fns[i](args[i], is_dialog, message);
    }
}

void LogManager::FlushToFile()
{
    {
        LogHold hold(log_mutex);
        FlushLocked();
    }
    SayHeldLines();
}

void LogManager::FlushLocked()
{
    if(!log_stream)
    {
        if(file_state == FileState::None)
        {
            pending_messages.clear();
        }
        return;
    }
    for(const PLogMessage& msg : pending_messages)
    {
        if(msg->level <= file_level || msg->level == LL_DIALOG)
        {
            WriteMessageLine(*msg);
        }
    }
    pending_messages.clear();
    if(const int error = FlushFailureToSay())
    {
        // Said once; its own line comes back here and finds it said.
        Hold(LL_WARNING, __LINE__, "%s", WriteFailure(log_path, error).c_str());
    }
}

void LogManager::SayHeldLines()
{
    if(log_holds > 0 || !lines_held)
    {
        return;
    }
    std::vector<HeldLine> lines;
    {
        std::lock_guard<std::recursive_mutex> lock(log_mutex);
        lines.swap(HeldLines());
        lines_held = false;
    }
    for(const HeldLine& held : lines)
    {
        Append(__FILE__, held.line, held.level, "%s", held.text.c_str());
    }
}

void LogManager::WriteLine(const std::string& text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), log_stream.get()) == text.size()
                         && std::fwrite("\r\n", 1, 2, log_stream.get()) == 2;
    if(!written && write_error == 0)
    {
        write_error = errno != 0 ? errno : EIO;
    }
    file_bytes += text.size() + 2;
}

int LogManager::FlushFailureToSay()
{
    if(std::fflush(log_stream.get()) != 0 && write_error == 0)
    {
        write_error = errno != 0 ? errno : EIO;
    }
    if(write_error == 0 || write_error_said)
    {
        return 0;
    }
    write_error_said = true;
    return write_error;
}

void LogManager::WriteMessageLine(const LogMessage& message)
{
    const bool fine = message.level >= LL_INFO && message.level != LL_DIALOG;
    if(file_full || (fine && fine_full))
    {
        return;
    }
    std::string         line  = FormatLine(message);
    const std::uint64_t limit = fine ? MAX_FINE_FILE_BYTES : MAX_FILE_BYTES - FULL_NOTICE_RESERVE;
    if(file_bytes + line.size() + 2 <= limit)
    {
        WriteLine(line);
        return;
    }
    // Written straight to the file: logging it would come back here.
    LogMessage notice;
    notice.level    = LL_WARNING;
    notice.line     = __LINE__;
    notice.filename = __FILE__;
    notice.time_ms  = message.time_ms;
    if(fine)
    {
        notice.buffer = "[LogManager] Log file reached " + std::to_string(MAX_FINE_FILE_BYTES >> 20)
                      + " MiB; only Warnings, Errors and dialogs are written to it until the next start";
        fine_full = true;
    }
    else
    {
        notice.buffer = "[LogManager] Log file reached its size limit of " + std::to_string(MAX_FILE_BYTES >> 20) +
                        " MiB; nothing more is written to it until the next start";
        file_full = true;
    }
    WriteLine(FormatLine(notice));
}

void LogManager::CloseLogFile()
{
    log_stream.reset();
    log_path.clear();
    file_bytes = 0;
    file_full  = false;
    fine_full  = false;
    write_error      = 0;
    write_error_said = false;
}

namespace
{

// Names tried beside a log name that is refused as another's file, a link or
// no regular file ("x.log" gives "x-1.log").
constexpr int MAX_BESIDE_NAMES = 8;
// Symbolic links followed on the way to the log's folder, as the kernel's own limit.
constexpr int MAX_FOLDER_LINKS = 40;
// Names looked at on that way, links and folders made under us included.
constexpr int MAX_FOLDER_STEPS = 4096;

using Folder = OwnedDescriptor;

// The log's folder, open, or why not.
struct LogFolder
{
    Folder      folder;
    std::string error;
    bool        refused = false; // a link another user could have put or changed
};

// Whether no other user can add, remove or rename names in the open folder:
// it is ours or root's and nobody else writes it, or it is sticky (nobody
// removes or renames there what is not theirs).
bool NamesAreOurs(int folder)
{
    const uid_t me = ::geteuid();
    struct stat st;
    return ::fstat(folder, &st) == 0 && (st.st_uid == me || st.st_uid == 0)
           && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
}

// A link is followed only when it is ours or root's in such a folder and has
// no other name: no other user can have put it there or swap it. (Where
// hard links are not protected, another user can link a link of root's into
// a folder they write.) `link` is the link's own status.
bool TrustedLink(int folder, const struct stat& link)
{
    const uid_t me = ::geteuid();
    return (link.st_uid == me || link.st_uid == 0) && link.st_nlink == 1 && NamesAreOurs(folder);
}

std::vector<std::string> PathNames(const fs::path& path)
{
    std::vector<std::string> names;
    for(const fs::path& part : path.relative_path())
    {
        if(!part.empty() && part != ".")
        {
            names.push_back(part.string());
        }
    }
    return names;
}

// Opens the folder `path` one name at a time without following a link; a
// trusted link's target is walked the same way, name by name. Missing folders
// are made when `create` is set. The folder ends open for reading where it
// can be read, for its listing.
LogFolder OpenLogFolder(const fs::path& path, bool create)
{
    constexpr int WALK_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    LogFolder     out;
    const auto    fail = [&out](std::string error, bool refused = false) {
        out.folder  = Folder();
        out.error   = std::move(error);
        out.refused = refused;
        return std::move(out);
    };
    Folder current(::open(path.is_absolute() ? "/" : ".", WALK_FLAGS));
    if(current.Get() < 0)
    {
        return fail(std::strerror(errno));
    }
    std::vector<std::string> names = PathNames(path);
    std::reverse(names.begin(), names.end()); // the next name at the back
    fs::path walked = path.is_absolute() ? fs::path("/") : fs::path();
    int      links  = 0;
    for(int step = 0; !names.empty(); step++)
    {
        if(step >= MAX_FOLDER_STEPS)
        {
            return fail(std::strerror(ELOOP));
        }
        const std::string name = names.back();
        struct stat       st;
        if(::fstatat(current.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if(errno != ENOENT || !create)
            {
                return fail(std::strerror(errno));
            }
            // Made, or made by another meanwhile: looked at again.
            if(::mkdirat(current.Get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            {
                return fail(std::strerror(errno));
            }
            continue;
        }
        names.pop_back();
        if(S_ISLNK(st.st_mode))
        {
            if(!TrustedLink(current.Get(), st))
            {
                return fail("[" + (walked / name).string() + "] is a symbolic link another user could change", true);
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t length = ::readlinkat(current.Get(), name.c_str(), target.data(), target.size());
            if(++links > MAX_FOLDER_LINKS || length <= 0 || static_cast<std::size_t>(length) >= target.size())
            {
                return fail(std::strerror(length < 0 ? errno : ELOOP));
            }
            target.resize(static_cast<std::size_t>(length));
            if(target[0] == '/')
            {
                current = Folder(::open("/", WALK_FLAGS));
            }
            std::vector<std::string> more = PathNames(target);
            names.insert(names.end(), more.rbegin(), more.rend());
            walked /= name;
            continue;
        }
        Folder next(::openat(current.Get(), name.c_str(), WALK_FLAGS));
        if(next.Get() < 0)
        {
            // ELOOP: replaced by a link since it was looked at.
            const int error = errno;
            return fail(error == ELOOP ? "[" + (walked / name).string() + "] is a symbolic link another user could change"
                                       : std::strerror(error),
                        error == ELOOP);
        }
        current = std::move(next);
        walked /= name;
    }
    Folder readable(::openat(current.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    out.folder = readable.Get() >= 0 ? std::move(readable) : std::move(current);
    return out;
}

// A log name taken, or why not.
struct SharedLog
{
    int         fd = -1;
    std::string refusal; // why the name was not used
    bool        others = false; // the name is no file of ours alone: try one beside it
    std::string note;    // to be said once in the log: no lock, or not emptied
};

std::string BesideName(const std::string& name, int n)
{
    const fs::path file = name;
    return file.stem().string() + "-" + std::to_string(n) + file.extension().string();
}

// A log of the rotation `name`, or a name beside one (BesideName): a start
// whose name was in use logged there, and the rotation counts it with the rest.
bool IsRotationLog(const std::string& name, const std::string& file)
{
    static_assert(MAX_BESIDE_NAMES <= 9, "one digit after the dash");
    if(IsRotatedLogName(name, file))
    {
        return true;
    }
    const fs::path    path = file;
    const std::string stem = path.stem().string();
    const std::size_t dash = stem.rfind('-');
    return dash != std::string::npos && dash + 2 == stem.size() && stem[dash + 1] >= '1'
           && stem[dash + 1] <= '0' + MAX_BESIDE_NAMES
           && IsRotatedLogName(name, stem.substr(0, dash) + path.extension().string());
}

// Why a name is left to the copy that writes it.
const char* const IN_USE = "it is in use by another running copy";

// A log of our own (alone on it) starts empty; one that is empty already is
// left as it is, as a truncation costs a write-back at its close.
void EmptyLog(int fd, SharedLog& log)
{
    struct stat st;
    if(::fstat(fd, &st) == 0 && st.st_size == 0)
    {
        return;
    }
    if(::ftruncate(fd, 0) != 0)
    {
        log.note = std::string("it could not be emptied (") + std::strerror(errno)
                   + "); this start's lines follow the old ones";
    }
}

enum class LogLock
{
    Taken,
    InUse, // another running process has it as its log (its shared lock)
    Busy,  // another process held a lock in the way for a moment: try again
};

// Shared lock on a log, so no rotation removes it while it is open: the file
// is emptied first. One another running process has (one started in the same
// second gets the same name) is in use and left to it. Where no lock can be
// had but for a live holder, the log goes on without one, and says so.
LogLock LockLog(int fd, SharedLog& log)
{
    const auto without_lock = [&log](int error) {
        log.note = std::string("it is written without a lock (") + std::strerror(error)
                   + "); another start may remove it or empty it";
    };
    if(LockFile(fd, LOCK_EX | LOCK_NB) != 0)
    {
        if(!LockHeldByAnother(errno))
        {
            // Ours alone as far as anyone can tell: overwritten.
            without_lock(errno);
            EmptyLog(fd, log);
            return LogLock::Taken;
        }
        // A shared lock beside the one in the way: a running copy's log. An
        // exclusive one in the way is a rotation's or an opener's, for a moment.
        return LockFile(fd, LOCK_SH | LOCK_NB) == 0 ? LogLock::InUse : LogLock::Busy;
    }
    EmptyLog(fd, log);
    if(LockFile(fd, LOCK_SH | LOCK_NB) == 0)
    {
        return LogLock::Taken;
    }
    if(LockHeldByAnother(errno))
    {
        // A rotation or an opener holds its exclusive lock only for a moment.
        return LogLock::Busy;
    }
    without_lock(errno);
    return LogLock::Taken;
}

enum class NameCheck
{
    Alone,   // a regular file of ours, with this one name
    Refused, // another's file, a hard link, or no regular file
    Changed, // the name no longer leads to the open file
};

// Whether the open file `fd` is ours alone at `name` in `folder`. The link
// count of the descriptor is read first and then that of the name: a link
// removed before the descriptor's fstat leaves the count at one, but the
// name of a file that has another name elsewhere then leads to nothing or
// to something else. `st` gets the descriptor's status.
NameCheck CheckAlone(int fd, int folder, const std::string& name, struct stat& st, std::string& refusal)
{
    const char* const HARD_LINK = "it is a hard link to another file";
    if(::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        refusal = "it is not a regular file";
        return NameCheck::Refused;
    }
    if(st.st_uid != ::geteuid())
    {
        refusal = "it belongs to another user";
        return NameCheck::Refused;
    }
    if(st.st_nlink > 1)
    {
        refusal = HARD_LINK;
        return NameCheck::Refused;
    }
    struct stat by_name;
    if(::fstatat(folder, name.c_str(), &by_name, AT_SYMLINK_NOFOLLOW) != 0 || by_name.st_dev != st.st_dev
       || by_name.st_ino != st.st_ino)
    {
        return NameCheck::Changed;
    }
    if(by_name.st_nlink > 1)
    {
        refusal = HARD_LINK;
        return NameCheck::Refused;
    }
    return NameCheck::Alone;
}

// An older build left its logs readable by everyone.
bool MakePrivate(int fd, const struct stat& st)
{
    return (st.st_mode & 077) == 0 || ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
}

// Opens the log `name` in `folder` for reading and writing (each lock it takes
// can be had where flock is a whole-file fcntl lock, as on NFS), mode 0600,
// never through a link or into anything but a regular file of our own with no
// other name; nothing of the file is changed before that is known. A file
// removed under us is made again.
//
// Where other users can link and unlink names (`names_ours` false), a link
// count read while a second name is being removed already reads one, though
// the name still leads to the file: there a file found at the name is never
// written. Our own old log gives its name up to a new file, unless a running
// copy holds it (its shared lock): then it is in use. Where no lock can be
// had, nothing tells, and it is removed.
SharedLog OpenSharedLog(int folder, const std::string& name, bool names_ours)
{
    constexpr int MAX_OPEN_TRIES = 8;
    constexpr int OPEN_FLAGS     = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    SharedLog     log;
    bool          changed = false;
    for(int attempt = 0; attempt < MAX_OPEN_TRIES; attempt++)
    {
        log         = SharedLog{};
        struct stat st;
        const bool  exists = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if(exists && !S_ISREG(st.st_mode))
        {
            log.others  = true;
            log.refusal = S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a regular file";
            return log;
        }
        if(exists && !names_ours)
        {
            log.others  = true;
            log.refusal = st.st_uid != ::geteuid() ? "it belongs to another user"
                          : st.st_nlink > 1        ? "it is a hard link to another file"
                                                   : "";
            if(!log.refusal.empty())
            {
                return log;
            }
            const LockedRemoval removal = RemoveUnlessLockedAt(folder, name, log.refusal);
            if(removal == LockedRemoval::Held)
            {
                log.refusal = IN_USE;
                return log;
            }
            if(removal == LockedRemoval::Failed)
            {
                return log; // the refusal holds the system's reason
            }
            if(removal == LockedRemoval::NoLock && ::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
            {
                log.refusal = std::strerror(errno);
                return log;
            }
            // Skipped: gone or changed meanwhile; the open below sees what is there now.
        }
        int        fd    = ::openat(folder, name.c_str(), OPEN_FLAGS | O_CREAT | O_EXCL, 0600);
        const bool found = fd < 0 && errno == EEXIST;
        if(found && !names_ours)
        {
            // Put there again since: looked at again.
            changed = true;
            continue;
        }
        if(found)
        {
            fd = ::openat(folder, name.c_str(), OPEN_FLAGS);
        }
        if(fd < 0)
        {
            if(found && errno == ENOENT)
            {
                continue;
            }
            // A link, a folder or a socket put there since the look above.
            const int error = errno;
            log.others      = error == ELOOP || error == EISDIR || error == ENXIO;
            log.refusal     = error == ELOOP ? "it is a symbolic link"
                              : log.others   ? "it is not a regular file"
                                             : std::strerror(error);
            return log;
        }
        const NameCheck check = CheckAlone(fd, folder, name, st, log.refusal);
        if(check == NameCheck::Refused)
        {
            ::close(fd);
            log.others = true;
            return log;
        }
        if(check == NameCheck::Alone)
        {
            if(!MakePrivate(fd, st))
            {
                log.note = std::string("it could not be made private (") + std::strerror(errno) + ")";
            }
            const LogLock lock = LockLog(fd, log);
            if(lock == LogLock::InUse)
            {
                ::close(fd);
                log = SharedLog{-1, IN_USE, true, ""};
                return log;
            }
            if(lock == LogLock::Taken && DescriptorIsNamedAt(fd, folder, name))
            {
                log.fd = fd;
                return log;
            }
        }
        changed = check == NameCheck::Changed;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    log.others  = changed;
    log.refusal = changed ? "it changed each time it was opened" : "another process kept it locked";
    return log;
}

// Whether the open file begins as a log this program writes.
bool BeginsAsOurLog(int fd)
{
    const std::size_t size = std::strlen(LOG_HEADER_START);
    std::string       start(size, '\0');
    return ::pread(fd, start.data(), size, 0) == static_cast<ssize_t>(size) && start == LOG_HEADER_START;
}

// An older log of ours that stays is made private; another's, a link or one
// with another name is left as it is. Where others can link and unlink names
// (see OpenSharedLog) one name is no proof: there only a file that begins as
// our logs do is changed. False, with errno set, when the change was refused.
bool MakeOlderLogPrivate(int folder, const std::string& name, bool names_ours)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if(fd < 0)
    {
        return true;
    }
    struct stat st;
    std::string refusal;
    const bool  made = CheckAlone(fd, folder, name, st, refusal) != NameCheck::Alone || (st.st_mode & 077) == 0
                      || (!names_ours && !BeginsAsOurLog(fd)) || MakePrivate(fd, st);
    const int   error = errno;
    ::close(fd);
    errno = error;
    return made;
}

// The rotation in the open folder `folder`, shown as `directory`; what it has
// to say is held (HeldLines).
void RotateIn(int folder, const fs::path& directory, const std::string& pattern, unsigned int limit)
{
    std::string name = FileNamePart(pattern);
    std::replace(name.begin(), name.end(), '\\', '/');

    std::vector<std::string> matches;
    const int                listed  = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR*                     entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
    int                      error   = entries == nullptr ? errno : 0;
    if(entries == nullptr && listed >= 0)
    {
        ::close(listed);
    }
    if(entries != nullptr)
    {
        ::rewinddir(entries);
        errno = 0;
        for(const dirent* entry; (entry = ::readdir(entries)) != nullptr; errno = 0)
        {
            struct stat st;
            if(IsRotationLog(name, entry->d_name)
               && ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            {
                matches.push_back(entry->d_name);
            }
        }
        error = errno;
        ::closedir(entries);
    }
    if(error != 0)
    {
        Hold(LL_WARNING, __LINE__, "[LogManager] Failed to list log directory [%s] during rotation: %s",
             directory.string().c_str(), std::strerror(error));
        return;
    }

    std::sort(matches.begin(), matches.end());
    // A limit of 0 keeps every file.
    const std::size_t remove_count = limit == 0 || matches.size() < limit ? 0 : matches.size() - limit + 1;
    const bool        names_ours   = NamesAreOurs(folder);
    // Nothing on a read-only mount changes: the log's own open says why it has no file.
    struct statvfs    mount;
    const bool        read_only   = ::fstatvfs(folder, &mount) == 0 && (mount.f_flag & ST_RDONLY) != 0;
    std::size_t       not_private = 0;
    int               first_error = 0;
    for(std::size_t i = 0; i < matches.size(); i++)
    {
        const std::string path = (directory / matches[i]).string();
        if(i < remove_count)
        {
            // A log another running process has open holds a shared lock and stays.
            std::string         reason;
            const LockedRemoval removal = RemoveUnlessLockedAt(folder, matches[i], reason);
            if(removal == LockedRemoval::Removed)
            {
                Hold(LL_VERBOSE, __LINE__, "[LogManager] Removed log file [%s] during rotation", path.c_str());
                continue;
            }
            if(removal == LockedRemoval::Failed)
            {
                // Said here; its privacy would be refused for the same reason.
                Hold(LL_WARNING, __LINE__, "[LogManager] Failed to remove log file [%s] during rotation: %s",
                     path.c_str(), reason.c_str());
                continue;
            }
        }
        if(!read_only && !MakeOlderLogPrivate(folder, matches[i], names_ours))
        {
            not_private++;
            first_error = first_error != 0 ? first_error : errno;
        }
    }
    if(not_private > 0)
    {
        Hold(LL_WARNING, __LINE__, "[LogManager] Failed to make %zu older log file%s in [%s] private during rotation: %s",
             not_private, not_private == 1 ? "" : "s", directory.string().c_str(), std::strerror(first_error));
    }
}

}

void LogManager::OpenLogFile(int folder, const std::string& path, const std::string& launched)
{
    // Said once Configure has set the file level.
    const auto note = [](const std::string& text) { Hold(LL_WARNING, __LINE__, "%s", text.c_str()); };
    const fs::path            dir     = fs::path(path).parent_path();
    const std::string         name    = fs::path(path).filename().string();
    const bool                ours    = NamesAreOurs(folder);
    SharedLog                 log     = OpenSharedLog(folder, name, ours);
    const std::string         refusal = log.refusal;
    std::string               used    = path;
    const bool                beside  = log.fd < 0 && log.others;
    if(beside)
    {
        // Never written or emptied when it is another's: a new file beside it takes the log.
        for(int n = 1; n <= MAX_BESIDE_NAMES && log.fd < 0; n++)
        {
            const std::string other = BesideName(name, n);
            used                    = (dir / other).string();
            log                     = OpenSharedLog(folder, other, ours);
        }
    }
    if(log.fd < 0)
    {
        note("[LogManager] Log file [" + path + "] not " + (beside ? "used: " : "opened: ") + refusal
             + (beside ? ", and no name beside it could be used" : "") + "; the log has no file");
        return;
    }
    if(beside)
    {
        note("[LogManager] Log file [" + path + "] not used: " + refusal + "; logging to [" + used + "]");
    }
    if(!log.note.empty())
    {
        note("[LogManager] Log file [" + used + "]: " + log.note);
    }
    log_stream.reset(::fdopen(log.fd, "ab"));
    if(!log_stream)
    {
        ::close(log.fd);
        return;
    }
    log_path = used;
    WriteLine(LOG_HEADER_START + std::string(LUMIVEX_VERSION_STRING));
    WriteLine(std::string("    Commit: ") + LUMIVEX_GIT_COMMIT + " from " + LUMIVEX_GIT_DATE);
    WriteLine("    Launched: " + launched);
    WriteLine(std::string(HEADER_RULE_LENGTH, '='));
    WriteLine("");
    if(const int error = FlushFailureToSay())
    {
        note(WriteFailure(used, error));
    }
}

void LogManager::Configure(const nlohmann::json& config, const std::string& config_dir)
{
    {
        LogHold hold(log_mutex);
        CloseLogFile();
        // A new file gets each dialog once again.
        DialogsLogged().clear();

        unsigned int file_count = ReadUnsigned(config, "file_count_limit", DEFAULT_FILE_COUNT);
        bool         log_file   = ReadBool(config, "log_file", true);
        std::string  pattern    = ReadPattern(config);

        if(log_file)
        {
            std::string launched = LaunchStamp();
            std::string name     = pattern;
            std::size_t hash     = name.find('#');
            if(hash != std::string::npos)
            {
                name.replace(hash, 1, launched);
            }
            const fs::path path   = ResolveLogPath(name, config_dir);
            const fs::path dir    = path.parent_path();
            LogFolder      folder = OpenLogFolder(dir, true);
            if(folder.refused)
            {
                Hold(LL_WARNING, __LINE__, "[LogManager] Log directory [%s] not used: %s; the log has no file",
                     dir.string().c_str(), folder.error.c_str());
            }
            else if(folder.folder.Get() < 0)
            {
                Hold(LL_WARNING, __LINE__, "[LogManager] Failed to create log directory [%s]: %s", dir.string().c_str(),
                     folder.error.c_str());
            }
            else
            {
                RotateIn(folder.folder.Get(), dir, FileNamePart(pattern), file_count);
                OpenLogFile(folder.folder.Get(), path.string(), launched);
            }
        }

        file_level  = ReadUnsigned(config, "loglevel", LL_INFO);
        log_console = ReadBool(config, "log_console", false);
        file_state  = log_stream ? FileState::Open : FileState::None;
        FlushLocked();
    }
    // Said once the file level is the configured one.
    SayHeldLines();
}

void LogManager::RotateLogFiles(const std::string& directory, const std::string& pattern, unsigned int limit)
{
    {
        LogHold        hold(log_mutex);
        const fs::path dir    = directory.empty() ? fs::path(".") : fs::path(directory);
        LogFolder      folder = OpenLogFolder(dir, false);
        if(folder.folder.Get() < 0)
        {
            Hold(LL_WARNING, __LINE__, "[LogManager] Failed to list log directory [%s] during rotation: %s",
                 dir.string().c_str(), folder.error.c_str());
        }
        else
        {
            RotateIn(folder.folder.Get(), dir, pattern, limit);
        }
    }
    SayHeldLines();
}

void LogManager::SetLogLevel(unsigned int level, bool local)
{
    level = ClampLevel(level);
    if(!local && ForwardToServer())
    {
        LogRemoteHooks hooks = Hooks();
        if(hooks.send_log_level)
        {
            hooks.send_log_level(level);
        }
    }
    LOG_DEBUG("[%s] LogLevel set to %d", "LogManager", static_cast<int>(level));
    file_level = level;
}

void LogManager::SetVerbosity(unsigned int level)
{
    level = ClampLevel(level);
    LOG_DEBUG("[%s] Verbosity set to %d", "LogManager", static_cast<int>(level));
    verbosity = level;
}

void LogManager::SetPrintSource(bool print)
{
    LOG_DEBUG("[LogManager] Source code location printouts were %s", print ? "enabled" : "disabled");
    print_source = print;
}

unsigned int LogManager::GetLogLevel()
{
    return file_level;
}

unsigned int LogManager::GetVerbosity()
{
    return verbosity;
}

bool LogManager::GetPrintSource()
{
    return print_source;
}

bool LogManager::GetLogConsole()
{
    return log_console;
}

std::string LogManager::GetLogFilePath()
{
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    return log_path;
}

std::vector<PLogMessage> LogManager::GetMessages()
{
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    return std::vector<PLogMessage>(console_messages.begin(), console_messages.end());
}

void LogManager::ClearMessages()
{
    if(ForwardToServer())
    {
        LogRemoteHooks hooks = Hooks();
        if(hooks.send_clear_log)
        {
            hooks.send_clear_log();
        }
    }
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    console_messages.clear();
}

bool LogManager::Taken(unsigned int level)
{
    if(level <= verbosity || log_console)
    {
        return true;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(log_mutex);
        // Until the file is configured every line waits for it.
        if(file_state == FileState::AwaitingConfigure || (file_state == FileState::Open && level <= file_level))
        {
            return true;
        }
    }
    return CallbackCount() > 0;
}

std::size_t LogManager::CallbackCount()
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    return callbacks.size();
}

void LogManager::RegisterLogManagerCallback(LogManagerCallback callback, void* arg)
{
    bool added = false;
    int  count = 0;
    {
        // The log mutex first: a delivery running on another thread finishes before the lists change.
        std::lock_guard<std::recursive_mutex> log_lock(log_mutex);
        std::lock_guard<std::mutex>           lock(callback_mutex);
        bool                        found = false;
        for(std::size_t i = 0; i < callbacks.size(); i++)
        {
            found = found || (callbacks[i] == callback && callback_args[i] == arg);
        }
        if(!found)
        {
            callbacks.push_back(callback);
            callback_args.push_back(arg);
            callback_generation++;
            added = true;
        }
        count = static_cast<int>(callbacks.size());
    }
    // The line is logged once the lists are let go.
    if(added)
    {
        LOG_TRACE("[%s] Registered LogManager callback.  Total callbacks registered: %d", "LogManager", count);
    }
    else
    {
        LOG_TRACE("[%s] Tried to register an already registered LogManager callback, skipping.  Total callbacks "
                  "registered: %d",
                  "LogManager", count);
    }
}

void LogManager::UnregisterLogManagerCallback(LogManagerCallback callback, void* arg)
{
    int count = 0;
    {
        // Once this returns, no other thread is still inside the removed callback.
        std::lock_guard<std::recursive_mutex> log_lock(log_mutex);
        std::lock_guard<std::mutex>           lock(callback_mutex);
        for(std::size_t i = callbacks.size(); i-- > 0;)
        {
            if(callbacks[i] == callback && callback_args[i] == arg)
            {
                callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
                callback_args.erase(callback_args.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        callback_generation++;
        count = static_cast<int>(callbacks.size());
    }
    LOG_TRACE("[%s] Unregistered LogManager callback.  Total callbacks registered: %d", "LogManager", count);
}

void LogManager::SetRemoteHooks(LogRemoteHooks hooks)
{
    std::lock_guard<std::mutex> lock(hooks_mutex);
    remote_hooks = std::move(hooks);
}

LogRemoteHooks LogManager::Hooks()
{
    std::lock_guard<std::mutex> lock(hooks_mutex);
    return remote_hooks;
}

bool LogManager::ForwardToServer()
{
    LogRemoteHooks hooks = Hooks();
    return hooks.forward_to_server && hooks.forward_to_server();
}

const char* LogManager::LevelName(unsigned int level)
{
    return level <= LL_DIALOG ? LOG_LEVEL_NAMES[level] : "Unknown";
}

std::string LogManager::FormatLine(const LogMessage& message)
{
    char head[64];
    std::snprintf(head, sizeof(head), "[%-10u][%-7s]", message.time_ms, LevelName(message.level));
    std::string line = head;
    if(print_source)
    {
        line += " [" + message.filename + ":" + std::to_string(message.line) + "]";
    }
    // A Dialog message is markup for the window; the console and the file get its text.
    line += message.level == LL_DIALOG ? DialogPlainText(message.buffer) : message.buffer;
    return line;
}

std::string LogManager::ResolveLogPath(const std::string& name, const std::string& config_dir)
{
    std::string path = IsAbsoluteLogPath(name) ? name : (fs::path(config_dir) / "logs" / name).string();
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void LogManager::ResetForTests()
{
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    CloseLogFile();
    file_state = FileState::AwaitingConfigure;
    pending_messages.clear();
    console_messages.clear();
    DialogsLogged().clear();
    HeldLines().clear();
    lines_held = false;
    {
        std::lock_guard<std::mutex> cb_lock(callback_mutex);
        callbacks.clear();
        callback_args.clear();
        callback_generation++;
    }
    SetRemoteHooks({});
    file_level   = LL_INFO;
    verbosity    = LL_WARNING;
    log_console  = false;
    print_source = false;
    start_time   = Clock::Now();
}

namespace
{

// Tags whose end starts a new line of plain text.
bool EndsLine(const std::string& tag)
{
    static const char* const BREAKING[] = { "br", "br/", "/p", "p", "/h1", "/h2", "/h3", "/h4", "/li", "/div", "/tr", "hr" };
    return std::any_of(std::begin(BREAKING), std::end(BREAKING), [&tag](const char* name) { return tag == name; });
}

} // namespace

std::string DialogPlainText(const std::string& markup)
{
    static const std::pair<const char*, const char*> ENTITIES[] = {
        { "&lt;", "<" }, { "&gt;", ">" }, { "&amp;", "&" }, { "&quot;", "\"" }, { "&#39;", "'" }, { "&apos;", "'" }, { "&nbsp;", " " },
    };
    std::string text;
    for(std::size_t i = 0; i < markup.size();)
    {
        const char c = markup[i];
        if(c == '<')
        {
            const std::size_t close = markup.find('>', i + 1);
            if(close == std::string::npos)
            {
                // An unclosed bracket is text, not a tag.
                text += markup.substr(i);
                break;
            }
            std::string tag = markup.substr(i + 1, close - i - 1);
            tag.erase(std::remove_if(tag.begin(), tag.end(), [](unsigned char ch) { return std::isspace(ch); }), tag.end());
            tag = tag.substr(0, std::min(tag.find_first_of("=\"'"), tag.size()));
            std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char ch) { return std::tolower(ch); });
            if(tag == "li")
            {
                text += "\n- ";
            }
            else if(EndsLine(tag))
            {
                text += '\n';
            }
            i = close + 1;
            continue;
        }
        if(c == '&')
        {
            const auto entity = std::find_if(std::begin(ENTITIES), std::end(ENTITIES), [&](const auto& e) {
                return markup.compare(i, std::strlen(e.first), e.first) == 0;
            });
            if(entity != std::end(ENTITIES))
            {
                text += entity->second;
                i += std::strlen(entity->first);
                continue;
            }
        }
        text += c;
        i++;
    }

    // One line per paragraph: blank lines and the spaces around the breaks go.
    std::string result;
    std::size_t start = 0;
    while(start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if(end == std::string::npos)
        {
            end = text.size();
        }
        std::string line  = text.substr(start, end - start);
        const auto  first = line.find_first_not_of(" \t\r");
        if(first != std::string::npos)
        {
            line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            result += result.empty() ? "" : "\n";
            result += line;
        }
        start = end + 1;
    }
    return result;
}
