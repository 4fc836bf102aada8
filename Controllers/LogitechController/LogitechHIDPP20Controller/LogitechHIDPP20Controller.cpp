/*
 * Carries HID++ 2.0 requests and answers for one device, in standard reports or 64-byte Centurion
 * frames, and claims and returns software control of its lighting. A request runs from Call()
 * through SendAcked(), which writes with WriteReport() and reads with ReadAnswer() until a
 * matching answer, an error or the last attempt. While the event watcher runs, answers come from a
 * queue instead of the handle. call_mutex serialises requests, the optional write_mutex guards
 * single writes, and the stopping and online flags cut waits short.
 */
#include "LogitechHIDPP20Controller.h"

#include "LogitechHIDPP20ReceiverWatcher.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace HIDPP20Policy
{
// The list holds the wait in ms before each attempt and is indexed by attempt number; then come
// the attempt count and the answer window in ms. Against a silent device Reliable spends 3938 ms
// in waits and 7 x 300 ms in windows, about 6 seconds, unless a flag ends it sooner.
const SendAckedPolicy Reliable     = {{0, 63, 125, 250, 500, 1000, 2000}, 7, 300, true, true, "reliable"};
const SendAckedPolicy Probe        = {{0, 100}, 2, 200, true, true, "probe"};
const SendAckedPolicy FirstContact = {{0, 100, 250, 500}, 4, 300, true, true, "first-contact"};
const SendAckedPolicy Bluetooth    = {{0, 200, 500}, 3, 700, true, true, "bluetooth"};
}

namespace
{
constexpr uint8_t SOFTWARE_ID = 0x07;
constexpr uint8_t ERROR_INDEX = 0xFF;
constexpr uint8_t ERROR_BUSY  = 0x08;

// Keeps the function number in the high four bits and puts the software ID in the low four: 0x60
// becomes 0x67.
uint8_t WithSoftwareId(uint8_t function)
{
    return static_cast<uint8_t>((function & 0xF0) | SOFTWARE_ID);
}

// Ignores the low bits of `wanted`, so 0x60 matches an answer of 0x67. An answer of 0x60 is
// refused, as it lacks our software ID.
bool SameFunction(uint8_t got, uint8_t wanted)
{
    return (got & 0xF0) == (wanted & 0xF0) && (got & 0x0F) == SOFTWARE_ID;
}

// Truncates to whole milliseconds, so the last fraction of a millisecond already reads as 0, which
// callers treat as expired.
long long RemainingMs(Clock::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::Now()).count();
}
}

// The object takes over the handles, and Shutdown() closes them. `write_mutex` may be null, and
// then writes go out unlocked; `very_long_handle` may be null or the same as `handle`.
LogitechHIDPP20Controller::LogitechHIDPP20Controller(hid_device* handle, const char* node_path, uint8_t device_index,
                                                     bool via_receiver, std::shared_ptr<std::mutex> write_mutex,
                                                     uint16_t usage_page, hid_device* very_long_handle,
                                                     bool is_bluetooth)
    : handle(handle), very_long_handle(very_long_handle), node_path(node_path ? node_path : ""),
      device_index(device_index), via_receiver(via_receiver), write_mutex(std::move(write_mutex)),
      usage_page(usage_page), is_bluetooth(is_bluetooth)
{
    // `this->` selects the member string; the bare name is the parameter, which may be null.
    log_prefix = "[LogitechHID++ " + this->node_path + "]";
}

LogitechHIDPP20Controller::~LogitechHIDPP20Controller()
{
    Shutdown();
}

// The order matters: raise the stop, leave the live-device registry, end the threads, hand control
// back, then close the handles. A repeated call, such as the destructor's after an explicit one,
// finds `adopted` false and the handles null, so it sends and closes nothing.
void LogitechHIDPP20Controller::Shutdown()
{
    stopping = true;
    UnregisterLogitechHIDPP20LiveDevice(this);
    StopThreads();
    // A device that was never adopted is closed without hand-back requests. If the link is already
    // marked offline, SendAcked() returns before writing, so the hand-back costs no retries.
    if(adopted)
    {
        // No other thread of this object runs any more; lift the stop for the
        // hand-back calls, which would otherwise be abandoned unsent.
        stopping = false;
        if(info.rgb_index)
        {
            SetSWControl(0, 0);
        }
        // The same quirk made ClaimSWControl() leave the onboard mode alone, so there is nothing
        // to switch back.
        if(!(info.quirks & HIDPP20_QUIRK_KEEP_ONBOARD_MODE))
        {
            uint8_t answer[64];
            if(info.profile_management_index)
            {
                // Counterpart of the 0x05 sent by the claim; in the other branch 0x01 answers the
                // claim's 0x02.
                const uint8_t p = 0x03;
                Call(info.profile_management_index, 0x60, &p, 1, answer, HIDPP20Policy::Reliable);
            }
            else if(info.onboard_profiles_index)
            {
                const uint8_t p = 0x01;
                Call(info.onboard_profiles_index, 0x10, &p, 1, answer, HIDPP20Policy::Reliable);
            }
        }
        if(info.headset_index)
        {
            uint8_t       answer[64];
            const uint8_t p = 0x00;
            Call(info.headset_index, 0x80, &p, 1, answer, HIDPP20Policy::Reliable);
        }
        adopted  = false;
        // Raised again so that a late SendAcked() gives up rather than write while the handles are
        // being closed.
        stopping = true;
    }
    StopThreads();
    if(handle)
    {
        hid_close(handle);
    }
    // Both pointers may name the same handle, which must be closed once.
    if(very_long_handle && very_long_handle != handle)
    {
        hid_close(very_long_handle);
    }
    handle           = nullptr;
    very_long_handle = nullptr;
    write_mutex.reset();
}

void LogitechHIDPP20Controller::StopThreads()
{
    // The thread loops are started by the frame writer and power manager;
    // stopping is idempotent and safe when none was started.
    StopFrameWriter();
    StopPowerManager();
}

int LogitechHIDPP20Controller::GetPowerState()
{
    // Lock-free: painters that hold call_mutex read it while the power
    // manager holds power_mutex and waits for call_mutex.
    return power_state.load();
}

// Marks the device as one that Shutdown() must hand back.
void LogitechHIDPP20Controller::MarkAdopted()
{
    generation++;
    adopted = true;
}

// Returns true once per claim. ClaimSWControl() arms it again by setting upgrade_pending and
// clearing perkey_prep_done.
bool LogitechHIDPP20Controller::TakePerKeyPreparation()
{
    if(!upgrade_pending || perkey_prep_done)
    {
        return false;
    }
    perkey_prep_done = true;
    return true;
}

// Reads and clears the count in one atomic step, so concurrent callers cannot both receive the
// same count.
uint8_t LogitechHIDPP20Controller::TakeRetryPaintCount()
{
    retry_paint_deadline.exchange(0);
    return retry_paint_count.exchange(0);
}

// Switches requests to Centurion framing. With `addressed` set, the device address takes byte 1
// and every later field moves up by one, which the code tracks as the offset `a`.
void LogitechHIDPP20Controller::SetCenturion(uint8_t report_id, bool addressed, uint8_t device_addr)
{
    framing          = 1;
    cent_report_id   = report_id;
    cent_addressed   = addressed;
    cent_device_addr = device_addr;
}

// Index 0 means there is no bridge. The route is cut to four bits because WriteCenturion() packs
// it into the high half of a byte.
void LogitechHIDPP20Controller::SetBridge(uint8_t index, uint8_t route, uint16_t mtu)
{
    bridge_index = index;
    bridge_route = route & 0x0F;
    bridge_mtu   = mtu & 0x0FFF;
}

int LogitechHIDPP20Controller::WriteLocked(const uint8_t* buf, size_t size)
{
    return WriteOn(handle, buf, size);
}

// Returns what hid_write() returns, or -1 when there is no handle. The mutex is held for the one
// write, not for the answer.
int LogitechHIDPP20Controller::WriteOn(hid_device* target, const uint8_t* buf, size_t size)
{
    if(!target)
    {
        return -1;
    }
    if(write_mutex)
    {
        std::lock_guard<std::mutex> lock(*write_mutex);
        return hid_write(target, buf, size);
    }
    return hid_write(target, buf, size);
}

// In a standard frame, parameters beyond 16 bytes are cut and shorter ones are followed by zeros.
int LogitechHIDPP20Controller::WriteReport(uint8_t feature_index, uint8_t function, const uint8_t* params,
                                           size_t length)
{
    if(framing == 1)
    {
        return WriteCenturion(feature_index, function, params, length);
    }
    uint8_t buf[STANDARD_SIZE] = {};
    buf[0]                     = 0x11;
    buf[1]                     = device_index;
    buf[2]                     = feature_index;
    buf[3]                     = WithSoftwareId(function);
    if(params)
    {
        memcpy(buf + 4, params, std::min<size_t>(length, 16));
    }
    return WriteLocked(buf, sizeof(buf));
}

// Behind a bridge, the request is wrapped as an inner message inside a call to the bridge. One
// parameter gives a length byte of 4 without a bridge; with one, the outer length is 9 and the
// inner length 4. Each length counts the bytes that come after it.
int LogitechHIDPP20Controller::WriteCenturion(uint8_t feature_index, uint8_t function, const uint8_t* params,
                                              size_t length)
{
    uint8_t      buf[CENTURION_SIZE] = {};
    const size_t a                   = cent_addressed ? 1 : 0;
    // Bytes ahead of the parameters. Of the 64, this leaves 59 for them, or 54 behind a bridge,
    // and one fewer when addressed.
    const size_t head                = bridge_index ? 10 + a : 5 + a;
    // The frame is fixed at 64 bytes: parameters past it cannot be sent.
    const size_t n                   = params ? std::min(length, CENTURION_SIZE - head) : 0;
    buf[0]                           = cent_report_id;
    if(a)
    {
        buf[1] = cent_device_addr;
    }
    if(bridge_index == 0)
    {
        buf[1 + a] = static_cast<uint8_t>(n + 3);
        buf[2 + a] = 0x00;
        buf[3 + a] = feature_index;
        buf[4 + a] = WithSoftwareId(function);
    }
    else
    {
        buf[1 + a] = static_cast<uint8_t>((n + 8) & 0xFF);
        buf[2 + a] = 0x00;
        buf[3 + a] = bridge_index;
        // The low four bits equal SOFTWARE_ID; ReadCenturionDirect() recognises the bridge's
        // receipt by them.
        buf[4 + a] = 0x17;
        // The 12-bit inner length shares its first byte with the route: 4 parameters on route 1
        // give 0x10, 0x07.
        buf[5 + a] = static_cast<uint8_t>((((n + 3) >> 8) & 0x0F) | (bridge_route << 4));
        buf[6 + a] = static_cast<uint8_t>((n + 3) & 0xFF);
        buf[7 + a] = 0x00;
        buf[8 + a] = feature_index;
        buf[9 + a] = WithSoftwareId(function);
    }
    if(n)
    {
        memcpy(buf + head, params, n);
    }
    return WriteLocked(buf, sizeof(buf));
}

// Returns the size of the frame read, 0 when time or the drain budget runs out, and a negative
// value on a read error. Each output pointer may be null.
int LogitechHIDPP20Controller::ReadStandardDirect(uint8_t* feature_index, uint8_t* function, uint8_t* data,
                                                  size_t length, int timeout_ms)
{
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    int                     dropped  = 0;
    while(true)
    {
        // Worked out anew each round, so unrelated frames cannot stretch the caller's timeout.
        const long long remaining = RemainingMs(deadline);
        if(remaining <= 0 || !handle)
        {
            return 0;
        }
        uint8_t   buf[64] = {};
        const int read    = hid_read_timeout(handle, buf, sizeof(buf), static_cast<int>(remaining));
        if(read <= 0)
        {
            return read;
        }
        // Frames for other device indices can arrive on the same node and are dropped here. Four
        // bytes are the least that hold the whole header.
        if(read >= 4 && (buf[0] == 0x10 || buf[0] == 0x11 || buf[0] == 0x12) && buf[1] == device_index)
        {
            if(feature_index)
            {
                *feature_index = buf[2];
            }
            if(function)
            {
                *function = buf[3];
            }
            if(data)
            {
                // The buffer is zeroed and holds 60 bytes past the header, so the tail of a 7-byte
                // short answer is copied as zeros.
                memcpy(data, buf + 4, std::min<size_t>(length, 60));
            }
            return read;
        }
        // Ends the call as a timeout when a busy node keeps delivering other frames, even if time
        // is left.
        if(++dropped > DRAIN_BUDGET)
        {
            LOG_DEBUG("%s ReadStandardDirect: drain budget (%d) exceeded", log_prefix.c_str(), DRAIN_BUDGET);
            return 0;
        }
    }
}

// `sub_answer` marks a message relayed by the bridge, whose feature and function sit five bytes
// further in, at 8 and 9 instead of 3 and 4. `frame` must be a whole CENTURION_SIZE buffer,
// because header bytes are read whatever `read` says. The return value is `read`, not the number
// of bytes copied.
int LogitechHIDPP20Controller::DecodeCenturion(const uint8_t* frame, int read, uint8_t* feature_index,
                                               uint8_t* function, uint8_t* data, size_t length, bool sub_answer)
{
    const int a = cent_addressed ? 1 : 0;
    int       offset;
    int       count;
    if(sub_answer)
    {
        if(feature_index)
        {
            *feature_index = frame[8 + a];
        }
        if(function)
        {
            *function = frame[9 + a];
        }
        offset = 10 + a;
        count  = read - offset;
    }
    else
    {
        if(feature_index)
        {
            *feature_index = frame[3 + a];
        }
        if(function)
        {
            *function = frame[4 + a];
        }
        offset = 5 + a;
        // The length byte counts the bytes after it; the data follow 2 of them.
        count  = std::min(static_cast<int>(frame[1 + a]) - 2, read - offset);
    }
    // Limited to the caller's buffer and then to the frame. A frame shorter than its header makes
    // the count negative, and then `data` is left untouched.
    count = std::min(count, static_cast<int>(std::min<size_t>(length, CENTURION_SIZE)));
    count = std::min(count, static_cast<int>(CENTURION_SIZE) - offset);
    if(data && count > 0)
    {
        memcpy(data, frame + offset, static_cast<size_t>(count));
    }
    return read;
}

// A relayed call is answered in two frames: the bridge's receipt, then the sub-device's message.
// The receipt only sets awaiting_relay and the next Centurion frame is decoded as the answer. Both
// have to arrive within the one deadline.
int LogitechHIDPP20Controller::ReadCenturionDirect(uint8_t* feature_index, uint8_t* function, uint8_t* data,
                                                   size_t length, int timeout_ms)
{
    const Clock::time_point deadline      = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    const int               a             = cent_addressed ? 1 : 0;
    int                     dropped       = 0;
    bool                    awaiting_relay = false;
    while(true)
    {
        const long long remaining = RemainingMs(deadline);
        if(remaining <= 0 || !handle)
        {
            return 0;
        }
        uint8_t   buf[CENTURION_SIZE] = {};
        const int read                = hid_read_timeout(handle, buf, sizeof(buf), static_cast<int>(remaining));
        if(read <= 0)
        {
            return read;
        }
        // 5 + a bytes are needed to reach the function byte. Shorter frames and other report IDs
        // use up the drain budget.
        if(buf[0] != cent_report_id || read < 5 + a)
        {
            if(++dropped > DRAIN_BUDGET)
            {
                if(awaiting_relay)
                {
                    LOG_DEBUG("%s ReadCenturionDirect: drain budget (%d) exceeded on bridge MessageEvent",
                              log_prefix.c_str(), DRAIN_BUDGET);
                }
                else
                {
                    LOG_DEBUG("%s ReadCenturionDirect: drain budget (%d) exceeded", log_prefix.c_str(),
                              DRAIN_BUDGET);
                }
                return 0;
            }
            continue;
        }
        const uint8_t f = buf[3 + a];
        const uint8_t c = buf[4 + a];
        // After the receipt, the next frame is returned whatever its feature: unpacked as relayed
        // if it comes from the bridge, as plain otherwise. The caller does the matching.
        if(awaiting_relay)
        {
            return DecodeCenturion(buf, read, feature_index, function, data, length, f == bridge_index);
        }
        // Without a bridge, or from another feature, the frame is a top-level message and needs no
        // unwrapping.
        if(bridge_index == 0 || f != bridge_index)
        {
            return DecodeCenturion(buf, read, feature_index, function, data, length, false);
        }
        if((c & 0x0F) == SOFTWARE_ID)
        {
            // The bridge took the relay; the sub-device's answer follows.
            awaiting_relay = true;
            continue;
        }
        // Without our software ID this is no receipt but a message the bridge sent by itself. A
        // non-zero function number means a relayed message inside; zero is decoded as a plain one.
        return DecodeCenturion(buf, read, feature_index, function, data, length, (c & 0xF0) != 0);
    }
}

// Picks the source of answers. With the watcher running the handle must not be read here, or the
// two readers would take frames from each other.
int LogitechHIDPP20Controller::ReadAnswer(uint8_t* feature_index, uint8_t* function, uint8_t* data, size_t length,
                                          int timeout_ms)
{
    if(event_watcher_running)
    {
        return ReadQueued(feature_index, function, data, length, timeout_ms);
    }
    if(framing == 1)
    {
        return ReadCenturionDirect(feature_index, function, data, length, timeout_ms);
    }
    return ReadStandardDirect(feature_index, function, data, length, timeout_ms);
}

// Lets a series of reads share one deadline; returns 0 without reading once it has passed.
int LogitechHIDPP20Controller::ReadAnswerUntil(Clock::time_point deadline, uint8_t* feature_index, uint8_t* function,
                                               uint8_t* data, size_t length)
{
    const long long remaining = RemainingMs(deadline);
    if(remaining <= 0)
    {
        return 0;
    }
    return ReadAnswer(feature_index, function, data, length, static_cast<int>(remaining));
}

// A call that succeeded on a retry may still get answers to its earlier attempts. Left unread,
// they could be taken for the answer to the next call of the same function. At most `count`
// matches are removed within 150 ms in total; other answers read meanwhile are dropped without
// being counted.
void LogitechHIDPP20Controller::DiscardLateAnswers(uint8_t feature_index, uint8_t function, int count)
{
    const Clock::time_point deadline  = Clock::Now() + std::chrono::milliseconds(150);
    int                     discarded = 0;
    while(discarded < count)
    {
        uint8_t   f       = 0;
        uint8_t   b       = 0;
        uint8_t   buf[60] = {};
        const int read    = ReadAnswerUntil(deadline, &f, &b, buf, sizeof(buf));
        if(read <= 0)
        {
            break;
        }
        if(f == feature_index && SameFunction(b, function))
        {
            discarded++;
        }
    }
    if(discarded > 0)
    {
        LOG_DEBUG("%s Discarded %d late answer(s) for feat=0x%02X func=0x%02X", log_prefix.c_str(), discarded,
                  feature_index, function);
    }
}

// Drops stale answers from the queue and, if no watcher reads the handle, from the device as well.
// A timeout of 0 keeps these reads from blocking, and the budget stops a steady stream of events
// from holding the caller.
void LogitechHIDPP20Controller::FlushInput()
{
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        answer_queue.clear();
    }
    if(event_watcher_running || !handle)
    {
        return;
    }
    for(int i = 0; i < DRAIN_BUDGET; i++)
    {
        uint8_t buf[CENTURION_SIZE];
        if(hid_read_timeout(handle, buf, sizeof(buf), 0) <= 0)
        {
            break;
        }
    }
}

// Sleeps in steps of up to 50 ms, so a stop or a lost link is noticed within about one step.
// Returns true if the full time has passed and false if it was cut short; a negative time counts
// as 0.
bool LogitechHIDPP20Controller::SleepInterruptible(int ms)
{
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(std::max(ms, 0));
    while(!stopping && online)
    {
        const long long remaining = RemainingMs(deadline);
        if(remaining <= 0)
        {
            return true;
        }
        Clock::SleepMs(std::min<long long>(remaining, 50));
    }
    return RemainingMs(deadline) <= 0;
}

// Returns the positive size read on success, -1 for an error answer from the device, -2 when the
// transport fails, and 0 for silence, a stop or an offline device. The lock is held across all
// attempts, so calls cannot mix their answers; it is recursive because ClaimSWControl() already
// holds it.
int LogitechHIDPP20Controller::SendAcked(uint8_t f, uint8_t b, const uint8_t* params, size_t length, uint8_t* answer,
                                         size_t answer_length, const SendAckedPolicy& policy, uint8_t* error_out)
{
    std::lock_guard<std::recursive_mutex> lock(call_mutex);
    if(error_out)
    {
        *error_out = 0;
    }
    // Done once, before the first attempt. Answers to earlier attempts are kept, since any of them
    // can still complete this call.
    if(policy.flush_first)
    {
        FlushInput();
    }
    int     result    = 0;
    uint8_t last_code = 0;
    for(int i = 0; i < policy.attempts; i++)
    {
        if(policy.delays[i] != 0)
        {
            SleepInterruptible(policy.delays[i]);
        }
        // Both flags are checked after the delay because a change in either ends the delay early.
        if(!online)
        {
            return 0;
        }
        if(stopping)
        {
            LOG_TRACE("%s SendAcked[%s] abandoned, link change pending", log_prefix.c_str(), policy.name);
            return 0;
        }
        const int written = WriteReport(f, b, params, length);
        if(written < 0)
        {
            LOG_DEBUG("%s SendAcked[%s] wire send failed (attempt %d, result=%d) feat=0x%02X func=0x%02X",
                      log_prefix.c_str(), policy.name, i, written, f, b);
            // A failed write uses up one attempt. The next successful write resets the result, so
            // -2 survives to the end only when the last attempt's write failed.
            result = -2;
            continue;
        }
        result                           = 0;
        const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(policy.window_ms);
        // Keeps reading until the window closes, passing over events and answers to other
        // requests.
        while(true)
        {
            if(stopping)
            {
                LOG_TRACE("%s SendAcked[%s] abandoned, link change pending", log_prefix.c_str(), policy.name);
                return 0;
            }
            if(Clock::Now() >= deadline)
            {
                LOG_TRACE("%s SendAcked[%s] window expired (attempt %d)", log_prefix.c_str(), policy.name, i);
                break;
            }
            uint8_t   rf      = 0;
            uint8_t   rb      = 0;
            uint8_t   buf[60] = {};
            const int read    = ReadAnswerUntil(deadline, &rf, &rb, buf, sizeof(buf));
            // A read error ends the call at once, without further attempts.
            if(read < 0)
            {
                return -2;
            }
            if(read == 0)
            {
                break;
            }
            // An error answer has the failed feature in the function's place, then the function
            // byte and the code as data. For feature 0x05, function 0x10, that is rf 0xFF, rb
            // 0x05, buf[0] 0x17 and the code in buf[1]. Behind a bridge, an error that names the
            // bridge's own index counts too, as the request went through it.
            const bool error_for_us =
                rf == ERROR_INDEX
                && ((rb == f && SameFunction(buf[0], b)) || (bridge_index != 0 && rb == bridge_index));
            if(error_for_us)
            {
                const uint8_t code = buf[1];
                if(code == ERROR_BUSY && policy.busy_retry)
                {
                    LOG_TRACE("%s SendAcked[%s] BUSY (attempt %d) feat=0x%02X func=0x%02X", log_prefix.c_str(),
                              policy.name, i, f, b);
                    // Busy ends this window early and goes on to the next attempt and its longer
                    // delay. The code reaches error_out only if the attempts run out.
                    last_code = ERROR_BUSY;
                    break;
                }
                LOG_DEBUG("%s SendAcked[%s] LogitechHID++ error 0x%02X feat=0x%02X func=0x%02X", log_prefix.c_str(),
                          policy.name, code, f, b);
                last_error = code;
                if(error_out)
                {
                    *error_out = code;
                }
                return -1;
            }
            if(rf == f && SameFunction(rb, b))
            {
                if(answer)
                {
                    memcpy(answer, buf, std::min<size_t>(answer_length, 60));
                }
                if(i > 0)
                {
                    LOG_DEBUG("%s SendAcked[%s] succeeded on attempt %d feat=0x%02X func=0x%02X",
                              log_prefix.c_str(), policy.name, i, f, b);
                    DiscardLateAnswers(f, b, i);
                }
                // A matching answer ends the run of failures. An error answer returns earlier and
                // neither raises nor clears the count.
                failed_calls = 0;
                return read;
            }
        }
    }
    LOG_DEBUG("%s SendAcked[%s] exhausted %d attempts feat=0x%02X func=0x%02X (last_error=0x%02X)",
              log_prefix.c_str(), policy.name, policy.attempts, f, b, last_code);
    if(error_out)
    {
        *error_out = last_code;
    }
    // A failed write says nothing about whether the device is listening, so it does not count
    // towards offline.
    if(result == -2)
    {
        return -2;
    }
    // Counts whole calls that ended in silence or busy, not attempts. Once the threshold marks the
    // device offline, later calls return 0 before writing.
    const int count = ++failed_calls;
    if(count >= OFFLINE_THRESHOLD && online)
    {
        LOG_DEBUG("%s Device appears offline (%d consecutive failed calls)", log_prefix.c_str(), count);
        online = false;
    }
    return 0;
}

// `answer` must hold 64 bytes and is zeroed first. On success it gets a standard header in bytes 0
// to 3 and the data from byte 4, whatever framing was used, so callers read a single layout.
int LogitechHIDPP20Controller::Call(uint8_t f, uint8_t b, const uint8_t* params, size_t length, uint8_t answer[64],
                                    const SendAckedPolicy& policy)
{
    memset(answer, 0, 64);
    // While recording, the request is written without waiting, the policy is not used and `answer`
    // stays zero. A positive result then means written, not acknowledged; ReplayClaimPipeline()
    // collects the answers. Sends past the 16th still go out but are not tracked.
    if(recording_sends)
    {
        const int written = WriteReport(f, b, params, length);
        if(written > 0 && recorded_sends.size() < 16)
        {
            RecordedSend rec{};
            rec.feature_index = f;
            rec.function      = b;
            rec.length        = std::min<size_t>(length, 20);
            if(params)
            {
                memcpy(rec.params, params, rec.length);
            }
            recorded_sends.push_back(rec);
        }
        return written;
    }
    uint8_t   data[60] = {};
    const int result   = SendAcked(f, b, params, length, data, sizeof(data), policy);
    if(result > 0)
    {
        answer[0] = 0x11;
        answer[1] = device_index;
        answer[2] = f;
        answer[3] = b;
        memcpy(answer + 4, data, 60);
    }
    return result;
}

// Copies what it needs and drops the info lock before the call, which may retry for seconds.
// Returns 0 when the device has no RGB feature.
int LogitechHIDPP20Controller::SetSWControl(uint8_t mode, uint8_t flags)
{
    uint8_t rgb_index;
    uint8_t fn_sw_control;
    bool    color_led_effects;
    {
        auto lock         = ReadInfo();
        rgb_index         = info.rgb_index;
        fn_sw_control     = info.fn_sw_control;
        color_led_effects = info.is_color_led_effects;
    }
    if(rgb_index == 0)
    {
        return 0;
    }
    uint8_t params[3] = {0x01, mode, flags};
    size_t  length    = 3;
    // This feature takes two on/off bytes and no flags: mode 3 goes out as 1, 1 and mode 0 as 0,
    // 0.
    if(color_led_effects)
    {
        params[0] = params[1] = mode != 0 ? 1 : 0;
        length    = 2;
    }
    uint8_t   answer[64];
    const int result = Call(rgb_index, fn_sw_control, params, length, answer, HIDPP20Policy::Reliable);
    LOG_DEBUG("%s SetSWControl mode=%d flags=0x%02X result=%d", log_prefix.c_str(), mode, flags, result);
    return result;
}

// Returns a copy, so callers can send requests without holding the info lock.
LogitechHIDPP20Controller::PowerFeature LogitechHIDPP20Controller::ReadPowerFeature() const
{
    auto lock = ReadInfo();
    return {info.rgb_index, info.has_power_functions, info.fn_power_mode, info.fn_power_config};
}

// Returns quietly when the RGB feature or its power functions are absent, so the claim can call it
// for any device. The outcome of the request is not reported back.
void LogitechHIDPP20Controller::SetRGBPowerMode(uint8_t mode)
{
    const PowerFeature pf = ReadPowerFeature();
    if(pf.rgb_index == 0 || !pf.has_power_functions)
    {
        return;
    }
    const uint8_t params[2] = {0x01, mode};
    uint8_t       answer[64];
    Call(pf.rgb_index, pf.fn_power_mode, params, sizeof(params), answer, HIDPP20Policy::Reliable);
    LOG_DEBUG("%s SetRGBPowerMode mode=%d", log_prefix.c_str(), mode);
}

// Second step of the claim, moving the flags from 6 to 5. A failed request leaves upgrade_pending
// set, so a later call tries again; a missing RGB feature or an offline device cancels the
// upgrade.
void LogitechHIDPP20Controller::UpgradeSWControl()
{
    if(!upgrade_pending)
    {
        return;
    }
    if(ReadPowerFeature().rgb_index == 0 || !online)
    {
        upgrade_pending = false;
        return;
    }
    const int result = SetSWControl(3, 5);
    if(result > 0)
    {
        upgrade_pending = false;
        LOG_DEBUG("%s Upgraded SW control to flags=5 (per-key layer now masks zone layer)", log_prefix.c_str());
    }
    else
    {
        LOG_DEBUG("%s SW control upgrade to flags=5 failed (result=%d)", log_prefix.c_str(), result);
    }
}

// Collects the answers to the requests written during recording, then sends the unanswered ones
// again and waits for each. The caller must have cleared recording_sends first, or these calls
// would be recorded again instead of awaited.
void LogitechHIDPP20Controller::ReplayClaimPipeline()
{
    std::vector<bool> acked(recorded_sends.size(), false);
    // Four reads beyond the number of sends leave room for unrelated frames: 6 sends allow up to
    // 10 reads of 60 ms each. The loop ends sooner once all are answered or one read comes back
    // empty.
    const size_t      reads = recorded_sends.size() + 4;
    for(size_t r = 0; r < reads && std::find(acked.begin(), acked.end(), false) != acked.end(); r++)
    {
        uint8_t   f       = 0;
        uint8_t   b       = 0;
        uint8_t   buf[60] = {};
        const int read    = ReadAnswer(&f, &b, buf, sizeof(buf), 60);
        if(read <= 0)
        {
            break;
        }
        // An error is not matched to its request, which therefore stays unanswered and is sent
        // again below.
        if(f == ERROR_INDEX)
        {
            continue;
        }
        for(size_t i = 0; i < recorded_sends.size(); i++)
        {
            if(!acked[i] && recorded_sends[i].feature_index == f && SameFunction(b, recorded_sends[i].function))
            {
                acked[i] = true;
                // One answer settles one send, so two sends of the same function need two answers.
                break;
            }
        }
    }
    std::vector<RecordedSend> pending;
    for(size_t i = 0; i < recorded_sends.size(); i++)
    {
        if(!acked[i])
        {
            pending.push_back(recorded_sends[i]);
        }
    }
    recorded_sends.clear();
    for(const RecordedSend& rec : pending)
    {
        LOG_DEBUG("%s claim pipeline: re-sending feat=0x%02X func=0x%02X blocking", log_prefix.c_str(),
                  rec.feature_index, rec.function);
        uint8_t answer[64];
        Call(rec.feature_index, rec.function, rec.params, static_cast<size_t>(rec.length), answer,
             HIDPP20Policy::Reliable);
    }
}

// Takes lighting control from the firmware in a way that depends on the features found, and
// returns true at once if already claimed. call_mutex is held throughout, so no other request can
// come between the recorded writes and the reading of their answers.
bool LogitechHIDPP20Controller::ClaimSWControl()
{
    std::lock_guard<std::recursive_mutex> lock(call_mutex);
    if(sw_claimed)
    {
        return true;
    }
    // A copy: the claim's requests are sent without holding the shared side.
    const HIDPP20DeviceInfo known = [this] {
        auto lock = ReadInfo();
        return info;
    }();
    uint8_t answer[64];
    // Headsets with this feature need a single awaited request; the RGB, power and profile steps
    // below do not apply.
    if(known.headset_index)
    {
        if(!online)
        {
            return false;
        }
        const uint8_t p      = 0x01;
        const int     result = Call(known.headset_index, 0x80, &p, 1, answer, HIDPP20Policy::Reliable);
        if(result < 1)
        {
            LOG_DEBUG("%s 0x0620 SetHostModeState(1) claim failed (result=%d)", log_prefix.c_str(), result);
            return false;
        }
        sw_claimed = true;
        LOG_DEBUG("%s 0x0620 host mode claimed", log_prefix.c_str());
        return true;
    }
    // Accepted without sending anything; sw_claimed stays false, so each later call takes this
    // path again.
    if(known.rgb_feature_id == 0x8070 && known.perkey_v1_index)
    {
        return true;
    }
    if(known.rgb_index == 0 || !online)
    {
        return false;
    }
    // Claimed with one awaited call, without the recording and the upgrade step.
    if(known.rgb_feature_id == 0x8070)
    {
        const int result = SetSWControl(1, 1);
        if(result > 0)
        {
            sw_claimed = true;
            return true;
        }
        LOG_DEBUG("%s 0x8070 SetSWControl(1,1) claim failed (result=%d)", log_prefix.c_str(), result);
        return false;
    }
    // From here the requests are written back to back and their answers collected at the end,
    // which saves a round trip per request.
    recorded_sends.clear();
    recording_sends  = true;
    // While recording, the result is that of the write, so a value below 1 means the request never
    // went out. The device's answer is looked at during the replay.
    const int result = SetSWControl(3, 6);
    if(result < 1)
    {
        recording_sends = false;
        recorded_sends.clear();
        LOG_DEBUG("%s SW control claim failed (SetSWControl(3,6) result=%d)", log_prefix.c_str(), result);
        return false;
    }
    if(known.disable_keys_index && online)
    {
        // Probe has no effect while recording; if one of these stays unanswered, the replay
        // repeats it with Reliable.
        Call(known.disable_keys_index, 0x30, nullptr, 0, answer, HIDPP20Policy::Probe);
        Call(known.disable_keys_index, 0x10, nullptr, 0, answer, HIDPP20Policy::Probe);
        LOG_DEBUG("%s 0x4522 DisableKeysByUsage handshake sent (fn3 + fn1)", log_prefix.c_str());
    }
    SetRGBPowerMode(1);
    WritePowerConfig(idle_timeout_s, sleep_timeout_s);
    if(known.quirks & HIDPP20_QUIRK_KEEP_ONBOARD_MODE)
    {
        LOG_INFO("%s KEEP_ONBOARD_MODE quirk: skipping onboard->host switch", log_prefix.c_str());
    }
    else if(known.profile_management_index)
    {
        // Profile management wins when a device has both features, the same choice Shutdown()
        // makes when it switches back.
        const uint8_t p = 0x05;
        Call(known.profile_management_index, 0x60, &p, 1, answer, HIDPP20Policy::Reliable);
        LOG_DEBUG("%s ProfileManagement set to host mode", log_prefix.c_str());
    }
    else if(known.onboard_profiles_index)
    {
        const uint8_t p = 0x02;
        Call(known.onboard_profiles_index, 0x10, &p, 1, answer, HIDPP20Policy::Reliable);
        LOG_DEBUG("%s OnboardProfiles set to host mode", log_prefix.c_str());
    }
    // Must come before the replay, whose repeated requests have to wait for their answers.
    recording_sends = false;
    ReplayClaimPipeline();
    device_idle_timeout_s  = idle_timeout_s;
    device_sleep_timeout_s = sleep_timeout_s;
    // The replay reports no result, so the claim stands once it has run. The next two flags arm
    // UpgradeSWControl() and TakePerKeyPreparation().
    sw_claimed       = true;
    upgrade_pending  = true;
    perkey_prep_done = false;
    LOG_DEBUG("%s Claimed SW control at flags=6 (effect engine still autonomous until first per-key frame)",
              log_prefix.c_str());
    return true;
}

// Makes up to six attempts through claim_callback, so without a callback every attempt fails.
// `reset` discards a claim already on record, for a device that may have lost its state. Returns
// false early when the device goes offline or a stop is raised.
bool LogitechHIDPP20Controller::ClaimSWControlWithRetries(const std::string& reason, bool reset)
{
    // Waits before each attempt, doubling from 20 ms, 620 ms in all.
    static constexpr int    WAITS_MS[] = {0, 20, 40, 80, 160, 320};
    static constexpr size_t ATTEMPTS   = sizeof(WAITS_MS) / sizeof(WAITS_MS[0]);
    // Reconnection runs this on the power manager thread while the adapter
    // may be claiming: the flags change under the claim's own lock.
    std::unique_lock<std::recursive_mutex> claim_lock(call_mutex);
    if(reset || !sw_claimed)
    {
        sw_claimed           = false;
        upgrade_pending      = false;
        perkey_prep_done     = false;
        retry_paint_deadline = 0;
        retry_paint_count    = 0;
    }
    // Released before the waits and the callback, so other requests can run between attempts.
    claim_lock.unlock();
    for(size_t k = 1; k <= ATTEMPTS; k++)
    {
        if(WAITS_MS[k - 1] != 0)
        {
            SleepInterruptible(WAITS_MS[k - 1]);
        }
        if(!online)
        {
            return false;
        }
        if(stopping)
        {
            LOG_DEBUG("%s SW control claim abandoned, link change pending", log_prefix.c_str());
            return false;
        }
        if(claim_callback && claim_callback())
        {
            LOG_INFO("%s SW control claimed after %s (attempt %zu/%zu)", log_prefix.c_str(), reason.c_str(), k,
                     ATTEMPTS);
            return true;
        }
    }
    LOG_WARNING("%s SW control claim failed after %s (%zu attempts); the device is still showing its onboard profile",
                log_prefix.c_str(), reason.c_str(), ATTEMPTS);
    return false;
}
