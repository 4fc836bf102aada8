// Interim log: prints to standard error. The full manager replaces this file.
#include "LogManager.h"

#include <cstdio>

LogManager::LogManager() : start_time(std::chrono::steady_clock::now()) {}

LogManager* LogManager::Get()
{
    // The instance is built on the first call, and the language makes that safe when several
    // threads arrive at once. It lives until the program exits, so callers must not delete the
    // pointer.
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
    // The text is formatted twice, and the first vsnprintf uses up its argument list. Measuring on
    // a copy leaves args intact for the second pass.
    va_list copy;
    va_copy(copy, args);
    int len = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    PLogMessage msg = std::make_shared<LogMessage>();
    if(len > 0)
    {
        // vsnprintf also writes a terminator: a text of 3 characters needs 4 bytes here, and the
        // last resize cuts the string back to 3. Empty text or a formatting error skips this block
        // and leaves the buffer empty, but the message still goes on.
        msg->buffer.resize(static_cast<size_t>(len) + 1);
        std::vsnprintf(msg->buffer.data(), msg->buffer.size(), fmt, args);
        msg->buffer.resize(static_cast<size_t>(len));
    }
    msg->level    = level;
    msg->line     = static_cast<unsigned int>(line);
    msg->filename = filename ? filename : "";
    AddMessage(msg);
}

void LogManager::AddMessage(PLogMessage message)
{
    std::lock_guard<std::recursive_mutex> lock(log_mutex);
    // Lower numbers are more severe: at verbosity 2 a warning (2) prints and an info line (3) does
    // not. LL_DIALOG is 7 and verbosity stops at 6, so dialogs need their own test.
    if(message->level <= verbosity || message->level == LL_DIALOG)
    {
        std::fprintf(stderr, "%s\n", FormatLine(*message).c_str());
    }
}

std::string LogManager::FormatLine(const LogMessage& message)
{
    return message.buffer;
}

void LogManager::FlushToFile() {}
void LogManager::Configure(const nlohmann::json&, const std::string&) {}
void LogManager::RotateLogFiles(const std::string&, const std::string&, unsigned int) {}
void LogManager::SetLogLevel(unsigned int level, bool) { file_level = level > 6 ? 6 : level; }
void LogManager::SetVerbosity(unsigned int level) { verbosity = level > 6 ? 6 : level; }
void LogManager::SetPrintSource(bool print) { print_source = print; }
unsigned int LogManager::GetLogLevel() { return file_level; }
unsigned int LogManager::GetVerbosity() { return verbosity; }
std::vector<PLogMessage> LogManager::GetMessages() { return {}; }
void LogManager::ClearMessages() {}
void LogManager::RegisterLogManagerCallback(LogManagerCallback, void*) {}
void LogManager::UnregisterLogManagerCallback(LogManagerCallback, void*) {}
void LogManager::SetRemoteHooks(LogRemoteHooks hooks) { remote_hooks = std::move(hooks); }
