#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "LogManager.h"

// Collects every log message appended while it lives, whatever the levels
// printed or written, through a log callback.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&)            = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // True when a message of this level holds `text`.
    bool        Has(unsigned int level, const std::string& text);
    std::size_t Count(unsigned int level);
    // Every message since the last Clear, whatever its level.
    std::size_t CountAll();
    // Messages of this level that hold `text`.
    std::size_t Count(unsigned int level, const std::string& text);
    // The texts of this level that hold `text`, in the order logged.
    std::vector<std::string> Texts(unsigned int level, const std::string& text = "");
    void        Clear();

private:
    static void Callback(void* arg, bool is_dialog, PLogMessage message);

    std::mutex               mutex;
    std::vector<PLogMessage> messages;
};

// Messages of any level that hold `text`, to show a secret never reached the log.
inline std::size_t CountAtAnyLevel(LogRecorder& log, const std::string& text)
{
    std::size_t count = 0;
    for(unsigned int level = 0; level <= 7; level++)
    {
        count += log.Count(level, text);
    }
    return count;
}
