// Kept apart from the log: <syslog.h> defines macros named like the log's.
#include "ServiceMode.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace
{
// False until AttachParentConsole or SetConsoleAttached sets it, so earlier messages go to syslog.
std::atomic<bool> console_attached{false};
}

// Formats twice: the first pass only measures, the second writes into a string of exactly that
// length. A format error leaves the text empty.
void PrintMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass gets a copy and args stays
    // fresh for the second.
    va_copy(copy, args);
    int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(len > 0 ? static_cast<size_t>(len) : 0, '\0');
    if(len > 0)
    {
        // The extra byte is the terminator, which lands on the string's own.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);

    if(console_attached.load())
    {
        std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
        return;
    }
    ::openlog(LIGHTING_SERVICE_NAME, LOG_PID, LOG_DAEMON);
    ::syslog(LOG_ERR, "%s", text.c_str());
    ::closelog();
}

void PrintSystemError(const char* operation, int error_code)
{
    PrintMessage("%s failed with error code %lu \"%s\"", operation, static_cast<unsigned long>(error_code),
                 std::strerror(error_code));
}

bool AttachParentConsole()
{
    bool attached = ::isatty(STDOUT_FILENO) == 1;
    console_attached.store(attached);
    return attached;
}

void SetConsoleAttached(bool attached)
{
    console_attached.store(attached);
}

bool IsConsoleAttached()
{
    return console_attached.load();
}
