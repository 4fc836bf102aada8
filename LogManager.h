/*
 * Declares the one log shared by the whole process. The LOG_ macros add the source file and line
 * and pass a printf-style format to Append, which hands its argument list to AppendV. AppendV
 * builds a LogMessage and gives it to AddMessage, where the level is compared with the verbosity
 * before the line is printed.
 */
#pragma once

#include <chrono>
#include <cstdarg>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The order matters, because messages are filtered by comparing these numbers, with smaller
// meaning more severe. The level setters cap their value at LL_TRACE (6), which leaves LL_DIALOG
// outside the range that can be set.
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

// Ownership is shared, so a message stays valid for as long as anyone still holds a pointer to it.
typedef std::shared_ptr<LogMessage> PLogMessage;
typedef void (*LogManagerCallback)(void* arg, bool is_dialog, PLogMessage message);

// The log reaches the network layer only through these hooks, which the
// resource manager installs; without them the log stays local.
struct LogRemoteHooks
{
    // True while this process is a privileged client of a local server that offers log access.
    std::function<bool()>                   forward_to_server;
    // A hook that was not installed is an empty std::function, and calling it throws
    // std::bad_function_call. Test each one before use.
    std::function<void(unsigned int)>       send_log_level;
    std::function<void()>                   send_clear_log;
    // Pushes a message to the connected network clients, when a server runs.
    std::function<void(PLogMessage)>        server_send;
};

class LogManager
{
public:
    static LogManager* Get();

    // The attribute lets the compiler check the arguments against the format. The hidden this
    // pointer counts as parameter 1, so fmt is 5 and the variable arguments begin at 6.
    void Append(const char* filename, int line, unsigned int level, const char* fmt, ...)
        __attribute__((format(printf, 5, 6)));
    // Uses up args: the caller must not read from it afterwards, and still has to call va_end
    // itself, as Append does.
    void AppendV(const char* filename, int line, unsigned int level, const char* fmt, va_list args);
    void AddMessage(PLogMessage message);
    void FlushToFile();

    void Configure(const nlohmann::json& config, const std::string& config_dir);
    void RotateLogFiles(const std::string& directory, const std::string& pattern, unsigned int limit);

    void SetLogLevel(unsigned int level, bool local = false);
    void SetVerbosity(unsigned int level);
    void SetPrintSource(bool print);
    unsigned int GetLogLevel();
    unsigned int GetVerbosity();

    std::vector<PLogMessage> GetMessages();
    void                     ClearMessages();

    void RegisterLogManagerCallback(LogManagerCallback callback, void* arg);
    void UnregisterLogManagerCallback(LogManagerCallback callback, void* arg);

    void SetRemoteHooks(LogRemoteHooks hooks);

    // Formats one log line as it is printed and written (without the end of line).
    std::string FormatLine(const LogMessage& message);

private:
    LogManager();

    unsigned int                          file_level    = LL_INFO;
    // With this default, levels 0 to 2 and dialogs are printed.
    unsigned int                          verbosity     = LL_WARNING;
    std::chrono::steady_clock::time_point start_time;
    bool                                  log_console   = false;
    bool                                  print_source  = false;

    // Recursive, so a thread that already holds the lock can log again without blocking itself.
    std::recursive_mutex                  log_mutex;
    std::ofstream                         log_stream;
    std::vector<LogManagerCallback>       callbacks;
    std::vector<void*>                    callback_args;
    std::mutex                            callback_mutex;
    std::vector<PLogMessage>              pending_messages;
    std::vector<PLogMessage>              console_messages;
    LogRemoteHooks                        remote_hooks;
};

// The first argument after the level must be the format string. Arguments are evaluated and the
// text is formatted before the level is tested, so a message that is filtered out still costs that
// work.
#define LOG_FATAL(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_FATAL, __VA_ARGS__)
#define LOG_ERROR(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_ERROR, __VA_ARGS__)
#define LOG_WARNING(...) LogManager::Get()->Append(__FILE__, __LINE__, LL_WARNING, __VA_ARGS__)
#define LOG_INFO(...)    LogManager::Get()->Append(__FILE__, __LINE__, LL_INFO, __VA_ARGS__)
#define LOG_VERBOSE(...) LogManager::Get()->Append(__FILE__, __LINE__, LL_VERBOSE, __VA_ARGS__)
#define LOG_DEBUG(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_DEBUG, __VA_ARGS__)
#define LOG_TRACE(...)   LogManager::Get()->Append(__FILE__, __LINE__, LL_TRACE, __VA_ARGS__)
#define LOG_DIALOG(...)  LogManager::Get()->Append(__FILE__, __LINE__, LL_DIALOG, __VA_ARGS__)
