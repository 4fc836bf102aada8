/*
 * Gathers log messages through a callback that is registered for exactly the recorder's lifetime.
 * The callback appends under the mutex, and the queries scan the same list under it, so logging
 * from other threads can overlap a query.
 */
#include "LogRecorder.h"

LogRecorder::LogRecorder()
{
    LogManager::Get()->RegisterLogManagerCallback(Callback, this);
}

LogRecorder::~LogRecorder()
{
    LogManager::Get()->UnregisterLogManagerCallback(Callback, this);
}

void LogRecorder::Callback(void* arg, bool, PLogMessage message)
{
    // The callback is static, so the recorder arrives as the argument given at registration.
    LogRecorder* self = static_cast<LogRecorder*>(arg);
    std::lock_guard<std::mutex> lock(self->mutex);
    self->messages.push_back(std::move(message));
}

bool LogRecorder::Has(unsigned int level, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    for(const PLogMessage& m : messages)
    {
        if(m->level == level && m->buffer.find(text) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}

std::size_t LogRecorder::CountAll()
{
    std::lock_guard<std::mutex> lock(mutex);
    return messages.size();
}

std::size_t LogRecorder::Count(unsigned int level)
{
    // No lock here: Texts takes the non-recursive mutex itself, and locking twice would deadlock.
    return Texts(level).size();
}

std::size_t LogRecorder::Count(unsigned int level, const std::string& text)
{
    return Texts(level, text).size();
}

std::vector<std::string> LogRecorder::Texts(unsigned int level, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Copies of the texts, so the result outlives a later Clear.
    std::vector<std::string>    out;
    for(const PLogMessage& m : messages)
    {
        if(m->level == level && m->buffer.find(text) != std::string::npos)
        {
            out.push_back(m->buffer);
        }
    }
    return out;
}

void LogRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    messages.clear();
}
