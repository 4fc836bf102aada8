/*
 * Streams per-key colour writes with a limited number of unacknowledged requests, then commits
 * them as one frame. SendPerKeyWrite records each request and reads answers when the window is
 * full; SendFrameEnd collects the remaining answers, sends the commit, reports which keys were
 * confirmed and tunes the window and the pacing for later frames. The frame state they share is
 * reset at the end of SendFrameEnd, so each batch of writes must be closed by that call. A
 * separate writer thread hands the newest submitted frame to a painter callback.
 */
#include "LogitechHIDPP20Controller.h"
#include "LogitechHIDPP20Wire.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>

using namespace HIDPP20Wire;

namespace
{
constexpr uint8_t  FN_FRAME_END       = 7;
constexpr uint8_t  FRAME_END_BYTE     = 0x70;
// The window of unacknowledged writes moves between these bounds: it halves after a frame with
// losses and grows by one after a run of clean frames.
constexpr uint64_t MIN_WINDOW         = 2;
constexpr uint64_t MAX_WINDOW         = 8;
constexpr uint8_t  PROBE_EVERY        = 32;
constexpr int      FRAME_END_MS       = 250;
constexpr int      DRAIN_MS           = 150;
constexpr int      SLICE_MS           = 25;
constexpr int      POWER_STATE_SLEEP  = 3;
constexpr int      DEEP_SLEEP_FRAMES  = 5;
// Delays before successive retry paints. The budget is the length of this table, so adding an
// entry also adds an attempt.
constexpr int      RETRY_PAINT_MS[]   = {50, 100, 200, 400, 800};
constexpr size_t   RETRY_PAINT_BUDGET = sizeof(RETRY_PAINT_MS) / sizeof(RETRY_PAINT_MS[0]);

// Only the high nibble, which holds the function number, is compared, so 0x10 and 0x1A belong to
// the same family.
bool SameFamily(const PerKeyWrite& w, uint8_t function)
{
    return (w.function & 0xF0) == (function & 0xF0);
}

bool Contains(const std::vector<uint8_t>& v, uint8_t x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}
}

void LogitechHIDPP20Controller::SendPerKeyWrite(uint8_t f, uint8_t b, const uint8_t* p, size_t n,
                                                const std::vector<uint8_t>& keys)
{
    // Keys are recorded before the abort check, so keys skipped in an aborted frame still count as
    // written. They then stay unconfirmed in the result and the frame cannot pass as complete.
    frame_pending_leds.insert(frame_pending_leds.end(), keys.begin(), keys.end());
    if(frame_aborted)
    {
        return;
    }
    // The min keeps the unsigned subtraction from wrapping when more answers than writes have been
    // counted, for instance when a late answer from an earlier frame arrives.
    const auto in_flight = [this] {
        return inflight_writes.size() - std::min<uint64_t>(acks_received, inflight_writes.size());
    };
    // Only an acknowledgement ends the wait: other reports do not extend it.
    const Clock::time_point stall_until = Clock::Now() + std::chrono::milliseconds(STALL_MS);
    while(in_flight() >= ack_window)
    {
        const long long left = RemainingMs(stall_until);
        if(left <= 0 || ReadPerKeyAck(static_cast<int>(left), f) <= 0)
        {
            LOG_DEBUG("%s per-key ACK stream stalled (%zu in flight), aborting frame", log_prefix.c_str(),
                      static_cast<size_t>(in_flight()));
            frame_aborted = true;
            return;
        }
    }
    // A failed send is not added to inflight_writes, since no answer will come for it. Its keys
    // remain in frame_pending_leds and so show up as written but not confirmed.
    const int written = WriteReport(f, b, p, n);
    if(written < 0)
    {
        LOG_DEBUG("%s per-key write wire send failed (result=%d) func=0x%02X", log_prefix.c_str(), written, b);
        return;
    }
    // The request is copied because the caller reuses its buffer, and MatchPerKeyAck later
    // compares the answer with these bytes.
    PerKeyWrite w;
    w.function = b;
    w.length   = std::min<size_t>(n, sizeof(w.params));
    if(p)
    {
        memcpy(w.params, p, w.length);
    }
    w.keys = keys;
    inflight_writes.push_back(std::move(w));
    // This adds the number of keys, not of bytes; the pacing in SendFrameEnd is calculated per
    // key.
    frame_bytes += keys.size();
}

// Counts an answer to a per-key write and returns false for anything else, including FrameEnd
// answers, which SendFrameEnd handles itself. An error answer frees a place in the window but
// confirms no key, so its write stays open.
bool LogitechHIDPP20Controller::BookPerKeyAnswer(uint8_t f, uint8_t rf, uint8_t rb, const uint8_t* d)
{
    if(rf == ERROR_INDEX && rb == f && Ours(d[0]) && FunctionNumber(d[0]) != FN_FRAME_END)
    {
        LOG_DEBUG("%s per-key write error 0x%02X func=0x%02X", log_prefix.c_str(), d[1], d[0]);
        acks_received++;
        return true;
    }
    if(rf == f && Ours(rb) && FunctionNumber(rb) != FN_FRAME_END)
    {
        acks_received++;
        const uint8_t c = static_cast<uint8_t>(rb & 0xF0);
        if(MatchPerKeyAck(c, d, acked_leds) >= 0)
        {
            acks_matched++;
        }
        else
        {
            // The answer is genuine but fits no open write. It is counted by function family so
            // that SendFrameEnd can try to settle it once the other answers are in.
            unmatched_acks[c]++;
        }
        return true;
    }
    return false;
}

// Returns 1 for any report that was read, even one that is not a per-key answer, and 0 or less
// when nothing arrived or the read failed. Callers therefore need their own deadline or counter to
// end a loop.
int LogitechHIDPP20Controller::ReadPerKeyAck(int timeout_ms, uint8_t f)
{
    uint8_t   rf      = 0;
    uint8_t   rb      = 0;
    uint8_t   buf[60] = {};
    const int read    = ReadAnswer(&rf, &rb, buf, sizeof(buf), timeout_ms);
    if(read <= 0)
    {
        return read;
    }
    BookPerKeyAnswer(f, rf, rb, buf);
    return 1;
}

// Finds the oldest open write that the answer fits, marks it acknowledged and appends its
// confirmed keys. Returns its position in inflight_writes, or -1 if none fits. Acknowledged writes
// are skipped, so two identical writes need two answers.
int LogitechHIDPP20Controller::MatchPerKeyAck(uint8_t c, const uint8_t* d, std::vector<uint8_t>& keys)
{
    for(size_t i = 0; i < inflight_writes.size(); i++)
    {
        PerKeyWrite& w = inflight_writes[i];
        if(w.acked || !SameFamily(w, c))
        {
            continue;
        }
        bool matched = false;
        switch(w.function & 0xF0)
        {
        // The answer echoes one zone id per four-byte group, with 0xFF in place of a rejected
        // zone. A write of zones 4, 5, 6, 7 answered by 4, 0xFF, 6, 7 matches and confirms all but
        // 5. At least one real id must agree, because an answer of only 0xFF could belong to any
        // write.
        case 0x10:
        {
            const size_t groups = std::max<size_t>(1, w.length / 4);
            bool         any    = false;
            matched             = true;
            for(size_t k = 0; k < groups && matched; k++)
            {
                matched = d[k] == w.params[4 * k] || d[k] == 0xFF;
                any     = any || d[k] == w.params[4 * k];
            }
            matched = matched && any;
            if(matched)
            {
                for(size_t k = 0; k < groups; k++)
                {
                    if(d[k] == w.params[4 * k])
                    {
                        keys.push_back(w.params[4 * k]);
                    }
                    else
                    {
                        LOG_DEBUG("%s per-key zone 0x%02X rejected by firmware", log_prefix.c_str(),
                                  w.params[4 * k]);
                    }
                }
            }
            break;
        }
        // Range writes use five-byte groups, and only the first id of each range is compared.
        case 0x50:
        {
            const size_t groups = w.length / 5;
            matched             = groups >= 1;
            for(size_t j = 0; j < groups && matched; j++)
            {
                matched = d[j] == w.params[5 * j];
            }
            break;
        }
        // The first three bytes must equal those of the request, and the fourth must be one of the
        // keys recorded for it.
        case 0x60:
            matched = !w.keys.empty() && memcmp(d, w.params, 3) == 0 && Contains(w.keys, d[3]);
            break;
        default:
            matched = memcmp(d, w.params, w.length) == 0;
            break;
        }
        if(!matched)
        {
            continue;
        }
        w.acked = true;
        // Family 0x10 has already added its keys one by one, leaving out rejected zones. The other
        // families confirm all keys of the write together.
        if((w.function & 0xF0) != 0x10)
        {
            keys.insert(keys.end(), w.keys.begin(), w.keys.end());
        }
        return static_cast<int>(i);
    }
    return -1;
}

// Clears what belongs to a single frame. The window size and the latency estimate are kept, as
// they are learned over many frames.
void LogitechHIDPP20Controller::ResetFrameState()
{
    frame_pending_leds.clear();
    inflight_writes.clear();
    acked_leds.clear();
    unmatched_acks.clear();
    acks_received = 0;
    acks_matched  = 0;
    frame_aborted = false;
}

FrameResult LogitechHIDPP20Controller::SendFrameEnd()
{
    // Rediscovery publishes a new record under the exclusive side.
    const auto info_lock = ReadInfo();
    const uint8_t c = info.perkey_v2_index;
    FrameResult   result;
    result.written_keys = frame_pending_leds;
    if(!online || c == 0)
    {
        result.confirmed_keys = std::move(acked_leds);
        ResetFrameState();
        return result;
    }

    if(!frame_aborted)
    {
        // Outstanding answers are collected before the commit. A silent slice of 25 ms ends the
        // wait early, so a lost answer does not cost the whole COLLECT_MS.
        const Clock::time_point until = Clock::Now() + std::chrono::milliseconds(COLLECT_MS);
        while(acks_received < inflight_writes.size())
        {
            const long long left = RemainingMs(until);
            if(left <= 0 || ReadPerKeyAck(static_cast<int>(std::min<long long>(left, SLICE_MS)), c) <= 0)
            {
                break;
            }
        }
    }

    const Clock::time_point t0 = Clock::Now();
    frame_start                = t0;
    bool committed             = false;
    bool probe                 = false;
    int  polls                 = 0;
    int  pace                  = 0;
    if(!frame_aborted)
    {
        // The estimate is in thousandths of a millisecond per key: 100 keys at 200 give a wait of
        // 20 ms, and the result is capped at 100 ms. Every 32nd frame with a wait above 5 ms tries
        // 5 ms less, to find out whether the device has become faster.
        pace = static_cast<int>(std::min<double>(100.0, static_cast<double>(frame_bytes) * ack_latency_ms / 1000.0));
        if(pace > 5 && ++pacing_probe_counter >= PROBE_EVERY)
        {
            pacing_probe_counter = 0;
            pace -= 5;
            probe = true;
        }
        if(pace != 0)
        {
            Clock::SleepMs(pace);
        }
        static const uint8_t zeros[16] = {};
        int                  written   = WriteReport(c, FRAME_END_BYTE, zeros, sizeof(zeros));
        if(written < 0)
        {
            LOG_DEBUG("%s FrameEnd wire send failed (result=%d)", log_prefix.c_str(), written);
        }
        else
        {
            // The deadline covers the whole exchange, so repeated commits after a busy answer do
            // not extend it.
            const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(FRAME_END_MS);
            while(true)
            {
                const long long left = RemainingMs(deadline);
                if(left <= 0)
                {
                    LOG_DEBUG("%s FrameEnd timed out waiting for ACK", log_prefix.c_str());
                    break;
                }
                uint8_t   rf      = 0;
                uint8_t   rb      = 0;
                uint8_t   buf[60] = {};
                const int read    = ReadAnswer(&rf, &rb, buf, sizeof(buf), static_cast<int>(left));
                if(read == 0)
                {
                    LOG_DEBUG("%s FrameEnd timed out waiting for ACK", log_prefix.c_str());
                    break;
                }
                if(read < 0)
                {
                    LOG_DEBUG("%s FrameEnd read error (result=%d)", log_prefix.c_str(), read);
                    break;
                }
                if(rf == ERROR_INDEX && rb == c && Ours(buf[0]) && FunctionNumber(buf[0]) == FN_FRAME_END)
                {
                    if(buf[1] != ERROR_BUSY)
                    {
                        LOG_DEBUG("%s FrameEnd error 0x%02X (polls=%d)", log_prefix.c_str(), buf[1], polls);
                        break;
                    }
                    // Busy means the commit has to be sent again after a short pause. The poll
                    // count later shows that the wait before the first commit was too short.
                    polls++;
                    Clock::SleepMs(pace != 0 ? 3 : 10);
                    written = WriteReport(c, FRAME_END_BYTE, zeros, sizeof(zeros));
                    if(written < 0)
                    {
                        LOG_DEBUG("%s FrameEnd wire send failed (result=%d)", log_prefix.c_str(), written);
                        break;
                    }
                    continue;
                }
                if(rf == c && Ours(rb) && FunctionNumber(rb) == FN_FRAME_END)
                {
                    committed = true;
                    break;
                }
                // Per-key answers can still arrive while the commit is pending, and booking them
                // here lets their keys be confirmed.
                BookPerKeyAnswer(c, rf, rb, buf);
            }
        }
    }

    if(committed)
    {
        const uint64_t keys_written = frame_bytes;
        frame_bytes                 = 0;
        if(keys_written != 0)
        {
            const double b = static_cast<double>(keys_written);
            // A probe accepted at once pulls the estimate towards the shorter wait: 15 ms for 100
            // keys turns 200 into 0.3 * 150 + 0.7 * 200 = 185. A normal frame that met busy
            // answers pulls it towards the time really taken: 40 ms gives 0.3 * 400 + 140 = 260.
            // Other outcomes leave the estimate alone.
            if(probe && polls == 0)
            {
                ack_latency_ms = static_cast<float>(0.3 * (pace * 1000.0 / b) + 0.7 * ack_latency_ms);
            }
            else if(!probe && polls > 0)
            {
                const double e = static_cast<double>(Clock::ElapsedMs(t0));
                ack_latency_ms = static_cast<float>(std::min(2000.0, 0.3 * (e * 1000.0 / b) + 0.7 * ack_latency_ms));
            }
        }
    }

    // Settles answers that matched no write, by counting. Two such answers and two open writes of
    // the same family are paired off and their keys confirmed; with three open writes it is
    // unclear which one was missed, so all three stay open.
    for(const auto& [function, count] : unmatched_acks)
    {
        uint64_t open = 0;
        for(const PerKeyWrite& w : inflight_writes)
        {
            open += (!w.acked && SameFamily(w, function)) ? 1 : 0;
        }
        if(open != count)
        {
            continue;
        }
        for(PerKeyWrite& w : inflight_writes)
        {
            if(!w.acked && SameFamily(w, function))
            {
                w.acked = true;
                acked_leds.insert(acked_leds.end(), w.keys.begin(), w.keys.end());
            }
        }
    }
    result.confirmed_keys = acked_leds;

    uint64_t lost = 0;
    if(!inflight_writes.empty())
    {
        for(const PerKeyWrite& w : inflight_writes)
        {
            lost += w.acked ? 0 : 1;
        }
        if(lost > 0)
        {
            window_clean_count = 0;
            perkey_stats.acks_lost += lost;
            if(ack_window > MIN_WINDOW)
            {
                // Halving stops at the lower bound, so 8 goes to 4 and then 2, and 5 goes straight
                // to 2.
                ack_window = std::max(MIN_WINDOW, ack_window / 2);
            }
        }
        else if(ack_window < MAX_WINDOW && ++window_clean_count >= CLEAN_FRAMES)
        {
            window_clean_count = 0;
            ack_window++;
        }
    }

    const bool complete = committed && result.confirmed_keys.size() == result.written_keys.size();
    // After an incomplete frame, late answers are read and thrown away so that the next frame does
    // not count them as its own. The drain ends at the first silent slice or after 150 ms.
    if(!complete)
    {
        const Clock::time_point until = Clock::Now() + std::chrono::milliseconds(DRAIN_MS);
        while(true)
        {
            const long long left = RemainingMs(until);
            if(left <= 0
               || ReadAnswer(nullptr, nullptr, nullptr, 0, static_cast<int>(std::min<long long>(left, SLICE_MS))) <= 0)
            {
                break;
            }
        }
    }

    if(!result.written_keys.empty())
    {
        perkey_stats.frames++;
        // An aborted frame never sends its commit, so it is counted under no_frame_end as well,
        // but not as partial.
        if(frame_aborted)
        {
            perkey_stats.aborted++;
        }
        else if(!complete)
        {
            perkey_stats.partial++;
        }
        if(!committed)
        {
            perkey_stats.no_frame_end++;
        }
        const Clock::time_point now = Clock::Now();
        if(PeriodOver(perkey_stats.period_start, now))
        {
            if(perkey_stats.partial || perkey_stats.aborted || perkey_stats.no_frame_end || perkey_stats.acks_lost)
            {
                LOG_DEBUG("%s per-key link, last %ds: %zu frames, %zu partial, %zu aborted, %zu without FrameEnd ack, "
                          "%zu ACKs lost, window %zu",
                          log_prefix.c_str(), STATS_PERIOD_S, static_cast<size_t>(perkey_stats.frames),
                          static_cast<size_t>(perkey_stats.partial), static_cast<size_t>(perkey_stats.aborted),
                          static_cast<size_t>(perkey_stats.no_frame_end), static_cast<size_t>(perkey_stats.acks_lost),
                          static_cast<size_t>(ack_window));
            }
            perkey_stats              = LinkStats();
            perkey_stats.period_start = now;
        }
    }

    ResetFrameState();

    if(committed)
    {
        frameend_failures = 0;
    }
    else
    {
        // The state is atomic: no power_mutex here, which the power thread
        // takes before call_mutex.
        if(power_state == POWER_STATE_SLEEP)
        {
            const int failures = ++frameend_failures;
            if(failures >= DEEP_SLEEP_FRAMES && !deep_sleep_reported.exchange(true))
            {
                LOG_DEBUG("%s Device entered deep sleep (%d consecutive FrameEnd failures)", log_prefix.c_str(),
                          failures);
            }
        }
    }
    result.committed = committed;
    return result;
}

// Does nothing if a writer thread already exists, so the first painter stays in place. The
// callback and the running flag are set before the thread starts because the loop reads both.
void LogitechHIDPP20Controller::StartFrameWriter(std::function<void(std::vector<uint32_t>&)> painter)
{
    if(frame_thread.joinable())
    {
        return;
    }
    frame_callback       = std::move(painter);
    frame_thread_running = true;
    frame_thread         = std::thread(&LogitechHIDPP20Controller::FrameWriterLoop, this);
}

void LogitechHIDPP20Controller::FrameWriterLoop()
{
    while(frame_thread_running)
    {
        std::vector<uint32_t> frame;
        {
            std::unique_lock<std::mutex> lock(frame_mutex);
            // Idle waits have no time-out: only a frame or a stop wakes the thread.
            frame_cv.wait(lock, [&] { return frame_pending || !frame_thread_running; });
            if(!frame_thread_running)
            {
                return;
            }
            frame.swap(pending_frame);
            frame_pending = false;
        }
        // While stopping is set the frame is put back rather than painted, unless a newer one has
        // been submitted meanwhile. The 10 ms wait keeps the loop from spinning, and
        // StopFrameWriter can cut it short.
        if(stopping)
        {
            std::unique_lock<std::mutex> lock(frame_mutex);
            if(!frame_pending)
            {
                pending_frame.swap(frame);
                frame_pending = true;
            }
            Clock::WaitFor(frame_cv, lock, std::chrono::milliseconds(10), [&] { return !frame_thread_running; });
            continue;
        }
        if(frame_callback)
        {
            // The callback runs without frame_mutex, so SubmitFrame does not block while a frame
            // is being painted.
            frame_callback(frame);
        }
    }
}

// Only the newest frame is kept: one submitted before the writer has taken the previous frame
// replaces it. Frames are ignored while no writer is running.
void LogitechHIDPP20Controller::SubmitFrame(const std::vector<uint32_t>& colours)
{
    if(!frame_thread_running)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(frame_mutex);
        pending_frame = colours;
        frame_pending = true;
    }
    frame_cv.notify_one();
}

void LogitechHIDPP20Controller::StopFrameWriter()
{
    {
        // The flag changes under the mutex so that the writer cannot test it, miss the
        // notification and then sleep for good. This method must not be called from the painter,
        // as a thread cannot join itself.
        std::lock_guard<std::mutex> lock(frame_mutex);
        frame_thread_running = false;
    }
    frame_cv.notify_all();
    if(frame_thread.joinable())
    {
        frame_thread.join();
    }
    frame_thread = std::thread();
}

// Stores the time of the next retry paint, or 0 when the budget is used up, and returns whether
// one was scheduled. The count is only read here: 0 gives 50 ms and 4 gives 800 ms.
bool LogitechHIDPP20Controller::ScheduleRetryPaint()
{
    const uint8_t n = retry_paint_count.load();
    if(n < RETRY_PAINT_BUDGET)
    {
        retry_paint_deadline = DeadlineNs(Clock::Now() + std::chrono::milliseconds(RETRY_PAINT_MS[n]));
        return true;
    }
    retry_paint_deadline = 0;
    LOG_DEBUG("%s retry paint budget exhausted (%zu attempts)", log_prefix.c_str(), RETRY_PAINT_BUDGET);
    return false;
}
