#pragma once

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Only the declaration: the log is included everywhere, the full JSON header is not.
#include <nlohmann/json_fwd.hpp>

enum LogLevel : unsigned int
{
    LL_FATAL   = 0,
    LL_ERROR   = 1,
    LL_WARNING = 2,
    LL_INFO    = 3,
    LL_VERBOSE = 4,
    LL_DEBUG   = 5,
    LL_TRACE   = 6,
    LL_DIALOG  = 7,
};

struct LogMessage
{
    unsigned int level    = 0;
    unsigned int line     = 0;
    unsigned int time_ms  = 0;
    std::string  filename;
    std::string  buffer;
};

typedef std::shared_ptr<LogMessage> PLogMessage;
typedef void (*LogManagerCallback)(void* arg, bool is_dialog, PLogMessage message);

// The log reaches the network layer only through these hooks, which the
// resource manager installs; without them the log stays local.
struct LogRemoteHooks
{
    // True while this process is a privileged client of a local server that offers log access.
    std::function<bool()>                   forward_to_server;
    std::function<void(unsigned int)>       send_log_level;
    std::function<void()>                   send_clear_log;
    // Pushes a message to the connected network clients, when a server runs.
    std::function<void(PLogMessage)>        server_send;
};

class LogManager
{
public:
    // Messages kept while waiting for the first Configure; older ones are dropped.
    static constexpr std::size_t MAX_PENDING_MESSAGES = 10000;
    // Messages kept for the log console page; a ring, the oldest goes first.
    static constexpr std::size_t MAX_CONSOLE_MESSAGES = 10000;
    static constexpr unsigned int MAX_THRESHOLD       = LL_TRACE;
    // A log file stops growing here, with one last line saying so; the next
    // start (or Configure) opens a new one.
    static constexpr std::uint64_t MAX_FILE_BYTES     = 32ull * 1024 * 1024;
    // The last eighth of it is kept for Warnings, Errors and dialogs: Info
    // and finer lines stop here, with one line saying so.
    static constexpr std::uint64_t MAX_FINE_FILE_BYTES = MAX_FILE_BYTES - MAX_FILE_BYTES / 8;

    static LogManager* Get();

    void Append(const char* filename, int line, unsigned int level, const char* fmt, ...)
        __attribute__((format(printf, 5, 6)));
    void AppendV(const char* filename, int line, unsigned int level, const char* fmt, va_list args);
    void AddMessage(PLogMessage message);
    void FlushToFile();

    void Configure(const nlohmann::json& config, const std::string& config_dir);
    // A log another running process holds open (it keeps a shared flock on
    // it) is not removed; our own logs that stay are made private. No link
    // another user could have put is followed on the way to the folder.
    void RotateLogFiles(const std::string& directory, const std::string& pattern, unsigned int limit);

    void SetLogLevel(unsigned int level, bool local = false);
    void SetVerbosity(unsigned int level);
    void SetPrintSource(bool print);
    unsigned int GetLogLevel();
    unsigned int GetVerbosity();
    bool         GetPrintSource();
    bool         GetLogConsole();
    // Path of the open log file, empty while none is open.
    std::string  GetLogFilePath();

    std::vector<PLogMessage> GetMessages();
    void                     ClearMessages();

    void RegisterLogManagerCallback(LogManagerCallback callback, void* arg);
    void UnregisterLogManagerCallback(LogManagerCallback callback, void* arg);

    void SetRemoteHooks(LogRemoteHooks hooks);

    // Formats one log line as it is printed and written (without the end of line).
    std::string FormatLine(const LogMessage& message);

    // The name printed for a level; levels above Dialog (from a server) read "Unknown".
    static const char* LevelName(unsigned int level);
    // Where a "logfile" pattern (after the '#' is replaced) puts the file: absolute
    // paths (a leading '/', a drive letter with a separator, a network root) stay,
    // anything else goes into <config_dir>/logs.
    static std::string ResolveLogPath(const std::string& name, const std::string& config_dir);

    // Tests only: back to the state of a fresh instance (no file, no lists, no
    // callbacks, no hooks, default levels, start time now).
    void ResetForTests();

private:
    LogManager();

    enum class FileState
    {
        AwaitingConfigure,   // messages wait in the pending list (capped)
        Open,                // messages are written as they come
        None,                // configured without a file: nothing is kept for it
    };

    struct FileCloser
    {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    bool        ForwardToServer();
    LogRemoteHooks Hooks();
    void        DeliverToCallbacks(const PLogMessage& message);
    // Opens the log `path` through its open folder `folder`, or a name beside it.
    void        OpenLogFile(int folder, const std::string& path, const std::string& launched);
    void        WriteLine(const std::string& text);
    // Flushes the file; its first failed write or flush (a full file system)
    // is handed back once as the system's error, 0 otherwise.
    int         FlushFailureToSay();
    // FlushToFile under the log mutex: a failure to say is held for SayHeldLines.
    void        FlushLocked();
    // Logs the lines the log held of itself while its mutex was held, once
    // this thread holds it no more.
    void        SayHeldLines();
    // Writes one message line unless the file is full; the line that would pass
    // the cap is replaced by the closing notice. An Info or finer line stops
    // at MAX_FINE_FILE_BYTES the same way.
    void        WriteMessageLine(const LogMessage& message);
    void        CloseLogFile();
    std::size_t CallbackCount();
    // Someone takes a line of this level: the output, the file (or the file
    // still to be configured), the console or a callback.
    bool        Taken(unsigned int level);

    std::atomic<unsigned int>             file_level{LL_INFO};
    std::atomic<unsigned int>             verbosity{LL_WARNING};
    std::chrono::steady_clock::time_point start_time;
    std::atomic<bool>                     log_console{false};
    std::atomic<bool>                     print_source{false};

    std::recursive_mutex                  log_mutex;
    std::unique_ptr<std::FILE, FileCloser> log_stream;
    std::string                           log_path;
    std::uint64_t                         file_bytes = 0;
    bool                                  file_full  = false;
    bool                                  fine_full  = false;
    int                                   write_error      = 0;     // the file's first failed write
    bool                                  write_error_said = false;
    FileState                             file_state = FileState::AwaitingConfigure;
    std::vector<LogManagerCallback>       callbacks;
    std::vector<void*>                    callback_args;
    std::mutex                            callback_mutex;
    unsigned long long                    callback_generation = 0;
    std::deque<PLogMessage>               pending_messages;
    std::deque<PLogMessage>               console_messages;
    LogRemoteHooks                        remote_hooks;
    std::mutex                            hooks_mutex;
};

#define LOG_FATAL(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_FATAL, __VA_ARGS__)
#define LOG_ERROR(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_ERROR, __VA_ARGS__)
#define LOG_WARNING(...) LogManager::Get()->Append(__FILE__, __LINE__, LL_WARNING, __VA_ARGS__)
#define LOG_INFO(...)    LogManager::Get()->Append(__FILE__, __LINE__, LL_INFO, __VA_ARGS__)
#define LOG_VERBOSE(...) LogManager::Get()->Append(__FILE__, __LINE__, LL_VERBOSE, __VA_ARGS__)
#define LOG_DEBUG(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_DEBUG, __VA_ARGS__)
#define LOG_TRACE(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_TRACE, __VA_ARGS__)
#define LOG_DIALOG(...)  LogManager::Get()->Append(__FILE__, __LINE__, LL_DIALOG, __VA_ARGS__)
