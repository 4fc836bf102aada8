/*
 * Sends a colour frame to 0x8080 keyboards as 64-byte reports on a separate handle and then
 * commits it. Chunks go out under a sliding window: the sender waits once too many are unanswered,
 * collects the remaining answers after the last chunk, and only then sends the commit. Answers are
 * counted, not matched to single chunks, and both the frame writer and the commit step add to the
 * same counters. The result of each frame tunes the window for the next one and feeds periodic
 * link statistics.
 */
#include "LogitechHIDPP20Controller.h"
#include "LogitechHIDPP20Wire.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>

using namespace HIDPP20Wire;

namespace
{
constexpr uint8_t  VERY_LONG_ID     = 0x12;
constexpr size_t   VERY_LONG_SIZE   = 64;
constexpr uint8_t  FN_SET_KEYS      = 3;
constexpr uint8_t  FN_COMMIT        = 5;
constexpr size_t   KEYS_PER_REPORT  = 14;
// Upper bound for unanswered chunks; the window moves between 1 and this value.
constexpr uint64_t MAX_WINDOW       = 4;
constexpr int      COMMIT_MS        = 250;
constexpr int      BUSY_WAIT_MS     = 10;
constexpr int      WINDOW_WAIT_MS   = 250; // one chunk's wait for room in the window, in all
constexpr uint32_t QUIRK_TWO_G_KEYS = 0x08;
constexpr uint16_t KEY_TYPE_G_KEYS  = 0x0040;
}

// Returns true only if each chunk was written and accepted and the commit was confirmed. A frame
// with no entries sends nothing and returns false as well. Holding call_mutex for the whole frame
// keeps other calls that take it from consuming the answers counted here.
bool LogitechHIDPP20Controller::WriteVeryLongFrame(const std::vector<HIDPP20KeyGroup>& groups)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    const uint8_t f = info.perkey_v1_index;
    if(f == 0 || !very_long_handle)
    {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(call_mutex);
    // Must come before the first write: an acknowledgement left from an earlier frame would
    // otherwise be counted for this one.
    FlushInput();
    uint64_t sent         = 0;
    uint64_t acknowledged = 0;
    uint64_t rejected     = 0;
    bool     write_failed = false;
    bool     aborted      = false;

    for(const HIDPP20KeyGroup& group : groups)
    {
        if(aborted)
        {
            break;
        }
        std::vector<HIDPP20PerKeyColor> entries;
        for(const HIDPP20PerKeyColor& e : group.entries)
        {
            const uint8_t id = static_cast<uint8_t>(e.key_id);
            if((info.quirks & QUIRK_TWO_G_KEYS) && group.key_type == KEY_TYPE_G_KEYS && id != 1 && id != 2)
            {
                continue;
            }
            entries.push_back(e);
        }
        // Each group is split on its own, since a report carries one key type: 30 entries go out
        // as 14, 14 and 2.
        for(size_t start = 0; start < entries.size() && !aborted; start += KEYS_PER_REPORT)
        {
            // Each answer starts the 60 ms wait again; a device that keeps
            // answering other things still loses the chunk at the bound.
            const Clock::time_point give_up = Clock::Now() + std::chrono::milliseconds(WINDOW_WAIT_MS);
            // With a window of 2, three sent and one answered leave two open, so the next chunk
            // waits. The first test guards the unsigned subtraction, which would wrap if more
            // answers than successful writes were counted.
            while(acknowledged < sent && sent - acknowledged >= vlong_window)
            {
                const long long left = RemainingMs(give_up);
                if(left <= 0
                   || ReadVeryLongAck(static_cast<int>(std::min<long long>(left, STALL_MS)), acknowledged, rejected) <= 0)
                {
                    aborted = true;
                    break;
                }
            }
            if(aborted)
            {
                break;
            }
            const size_t count                = std::min(KEYS_PER_REPORT, entries.size() - start);
            uint8_t      buf[VERY_LONG_SIZE]  = {};
            buf[0]                            = VERY_LONG_ID;
            buf[1]                            = device_index;
            buf[2]                            = f;
            buf[3]                            = static_cast<uint8_t>((FN_SET_KEYS << 4) | SOFTWARE_ID);
            // The key type goes out high byte first.
            buf[4]                            = static_cast<uint8_t>(group.key_type >> 8);
            buf[5]                            = static_cast<uint8_t>(group.key_type & 0xFF);
            buf[6]                            = 0;
            buf[7]                            = static_cast<uint8_t>(count);
            // Four bytes for each key after an 8-byte header: the fourteenth key fills bytes 60 to
            // 63, exactly the end of the report. Unused slots stay zero.
            for(size_t k = 0; k < count; k++)
            {
                const HIDPP20PerKeyColor& e = entries[start + k];
                buf[8 + 4 * k]              = static_cast<uint8_t>(e.key_id);
                buf[9 + 4 * k]              = static_cast<uint8_t>(RGBGetRValue(e.colour));
                buf[10 + 4 * k]             = static_cast<uint8_t>(RGBGetGValue(e.colour));
                buf[11 + 4 * k]             = static_cast<uint8_t>(RGBGetBValue(e.colour));
            }
            const int written = WriteOn(very_long_handle, buf, sizeof(buf));
            if(written < 0)
            {
                LOG_DEBUG("%s 0x8080 very-long frame write failed (result=%d) feat=0x%02X func=0x%02X",
                          log_prefix.c_str(), written, f, FN_SET_KEYS << 4);
                // A failed write does not stop the frame. It is left out of the sent count, so
                // nobody waits for its answer, but it still makes the method return false.
                write_failed = true;
            }
            else
            {
                sent++;
            }
        }
    }

    // Collects the answers still open, which can be up to a full window. Running out of time here
    // is no abort: the commit is still sent, and late answers can arrive while it waits.
    if(!aborted)
    {
        const Clock::time_point until = Clock::Now() + std::chrono::milliseconds(COLLECT_MS);
        while(acknowledged < sent)
        {
            const long long left = RemainingMs(until);
            if(left <= 0
               || ReadVeryLongAck(static_cast<int>(std::min<long long>(left, STALL_MS)), acknowledged, rejected) <= 0)
            {
                break;
            }
        }
    }

    // An aborted frame is never committed. The loss must be computed after this call, because the
    // commit raises the counters: with 5 sent and 4 answered before it, a fifth answer during the
    // commit brings the loss to 0.
    const bool     committed = !aborted && sent > 0 && CommitVeryLongFrame(acknowledged, rejected);
    const uint64_t lost      = sent > acknowledged ? sent - acknowledged : 0;

    // Loss halves the window at once, 4 to 2 to 1, while growth takes CLEAN_FRAMES frames without
    // loss for each single step. A rejected chunk was answered, so it does not count as loss.
    if(lost > 0)
    {
        vlong_window_clean_count = 0;
        vlong_window             = std::max<uint64_t>(1, vlong_window / 2);
    }
    else if(sent > 0 && vlong_window < MAX_WINDOW && ++vlong_window_clean_count >= CLEAN_FRAMES)
    {
        vlong_window_clean_count = 0;
        vlong_window++;
    }

    if(sent > 0)
    {
        vlong_stats.frames++;
        vlong_stats.acks_lost += lost;
        vlong_stats.writes_rejected += rejected;
        // An aborted frame also has no commit, so testing this first keeps it from being counted
        // twice.
        if(aborted)
        {
            vlong_stats.aborted++;
        }
        else if(!committed)
        {
            vlong_stats.commits_failed++;
        }
        const Clock::time_point now = Clock::Now();
        if(PeriodOver(vlong_stats.period_start, now))
        {
            if(vlong_stats.aborted || vlong_stats.acks_lost || vlong_stats.writes_rejected
               || vlong_stats.commits_failed)
            {
                LOG_DEBUG("%s 0x8080 link, last %ds: %zu frames, %zu aborted, %zu ACKs lost, %zu writes rejected, "
                          "%zu commits failed, last error 0x%02X, window %zu",
                          log_prefix.c_str(), STATS_PERIOD_S, static_cast<size_t>(vlong_stats.frames),
                          static_cast<size_t>(vlong_stats.aborted), static_cast<size_t>(vlong_stats.acks_lost),
                          static_cast<size_t>(vlong_stats.writes_rejected),
                          static_cast<size_t>(vlong_stats.commits_failed), vlong_last_error,
                          static_cast<size_t>(vlong_window));
            }
            // The counters start over even when nothing was logged, so each line covers one period
            // only. The start time is set after the reset, which would otherwise wipe it.
            vlong_stats              = VeryLongStats();
            vlong_stats.period_start = now;
            vlong_last_error         = 0;
        }
    }
    return committed && !write_failed && lost == 0 && rejected == 0;
}

// Returns the read result if nothing came, and 1 for any answer, even an unrelated one. Callers
// must therefore look at the counters, not at the return value, to learn of progress.
int LogitechHIDPP20Controller::ReadVeryLongAck(int timeout_ms, uint64_t& acknowledged, uint64_t& rejected)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    uint8_t   rf      = 0;
    uint8_t   rb      = 0;
    uint8_t   buf[60] = {};
    const int read    = ReadAnswer(&rf, &rb, buf, sizeof(buf), timeout_ms);
    if(read <= 0)
    {
        return read;
    }
    const uint8_t f = info.perkey_v1_index;
    // An error answer carries the feature index in rb, the function and software id in buf[0] and
    // the error code in buf[1]. It counts as acknowledged too, since the device is done with the
    // chunk and its place in the window is free.
    if(rf == ERROR_INDEX && rb == f && Ours(buf[0]) && FunctionNumber(buf[0]) == FN_SET_KEYS)
    {
        vlong_last_error = buf[1];
        acknowledged++;
        rejected++;
    }
    else if(rf == f && Ours(rb) && FunctionNumber(rb) == FN_SET_KEYS)
    {
        acknowledged++;
    }
    return 1;
}

// Sends the commit and waits up to COMMIT_MS in total, retries included. Answers to earlier chunks
// may still arrive first and are added to the caller's counters.
bool LogitechHIDPP20Controller::CommitVeryLongFrame(uint64_t& acknowledged, uint64_t& rejected)
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    const uint8_t f      = info.perkey_v1_index;
    const uint8_t commit = static_cast<uint8_t>(FN_COMMIT << 4);
    if(f == 0 || WriteReport(f, commit, nullptr, 0) < 0)
    {
        return false;
    }
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(COMMIT_MS);
    while(true)
    {
        const long long left = RemainingMs(deadline);
        // Ends the wait before a timeout of zero or less could reach the read.
        if(left < 1)
        {
            break;
        }
        uint8_t   rf      = 0;
        uint8_t   rb      = 0;
        uint8_t   buf[60] = {};
        const int read    = ReadAnswer(&rf, &rb, buf, sizeof(buf), static_cast<int>(left));
        if(read <= 0)
        {
            break;
        }
        if(rf == ERROR_INDEX && rb == f && Ours(buf[0]))
        {
            if(FunctionNumber(buf[0]) == FN_SET_KEYS)
            {
                vlong_last_error = buf[1];
                acknowledged++;
                rejected++;
            }
            else if(FunctionNumber(buf[0]) == FN_COMMIT)
            {
                // Busy is the one error worth a retry: the commit is sent again after a short
                // pause. Other errors end the call at once without raising failed_calls, because
                // the device did answer.
                if(buf[1] != ERROR_BUSY)
                {
                    vlong_last_error = buf[1];
                    return false;
                }
                Clock::SleepMs(BUSY_WAIT_MS);
                if(WriteReport(f, commit, nullptr, 0) < 0)
                {
                    break;
                }
            }
        }
        else if(rf == f && Ours(rb))
        {
            if(FunctionNumber(rb) == FN_COMMIT)
            {
                failed_calls = 0;
                return true;
            }
            if(FunctionNumber(rb) == FN_SET_KEYS)
            {
                acknowledged++;
            }
        }
    }
    // Reached when the time ran out, a read brought nothing or a repeated commit could not be
    // written. A confirmed commit resets the count, so only consecutive failures lead to offline.
    const int count = ++failed_calls;
    // Testing online as well logs the change once, not on each further failure.
    if(count >= OFFLINE_THRESHOLD && online)
    {
        LOG_DEBUG("%s Device appears offline (%d consecutive failed calls)", log_prefix.c_str(), count);
        online = false;
    }
    return false;
}
