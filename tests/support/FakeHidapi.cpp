/*
 * Answers the hidapi C functions from one in-memory state that tests fill through the FakeHid
 * functions. Writes and feature reports go through Send, reads and report requests through
 * Receive; both pick an outcome from the device list, injected faults and scripted data, and
 * record the call under its path. Plugging and unplugging change the device list at once, then
 * queue an event that a separate thread passes to the hub. One mutex guards the devices and nodes,
 * and helpers ending in Locked need it held by the caller. It is not recursive, so responders and
 * the hub are called with it released.
 */
#include "FakeHidapi.h"

#include "Clock.h"
#include "hid/HidHotplugHub.h"
#include "hid/hidapi_hotplug.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

// An open handle. It keeps its own copy of the record it was opened from, so info can still be
// given after the node is unplugged.
struct hid_device_
{
    std::string     path;
    HidDeviceRecord record;
    hid_device_info info{};
};

namespace FakeHid
{
namespace
{
// An unset written_prefix or report_id places no condition on the call that takes the reply.
struct ScriptedReply
{
    Report::Kind               op;
    std::optional<std::vector<uint8_t>> written_prefix;
    std::optional<uint8_t>     report_id;
    std::vector<uint8_t>       bytes;
};

struct Fault
{
    int result = -1;
    int count  = 0;
    int skip   = 0;    // calls that pass before the fault starts
};

struct Input
{
    std::vector<uint8_t>             bytes;
    std::optional<Clock::time_point> due;
};

// Everything scripted or recorded for one path. A node comes into being when its path is first
// looked up with nodes[path], listed device or not, so a test can script a path before plugging it
// in. It outlives an unplug and is dropped by Reset.
struct Node
{
    // One queue per open handle. The key itself marks the handle as open: hid_open_path adds it
    // with an empty queue and hid_close removes it.
    std::map<const hid_device*, std::deque<Input>> inputs;
    std::vector<Report>            reports;
    std::deque<ScriptedReply>      replies;
    // Changed only by a send that met no fault, so a failed write leaves the prefix conditions of
    // queued replies as they were.
    std::vector<uint8_t>           last_written;
    std::map<Report::Kind, Fault>  faults;
    std::map<int, std::wstring>    indexed_strings;
    bool                           fail_open       = false;
    bool                           fail_descriptor = false;
    int                            open_handles    = 0;
    Responder                      responder;
    Clock::duration                send_duration{};
};

struct HotplugEvent
{
    bool                         arrival;
    std::string                  path;
    std::vector<HidDeviceRecord> records;
};

// The fake library thread: delivers queued arrivals and removals through the hub.
class HotplugThread
{
public:
    explicit HotplugThread(HidHotplugHub& hub) : hub(hub) {}
    ~HotplugThread() { Stop(); }

    void Push(HotplugEvent ev)
    {
        std::lock_guard<std::mutex> lock(mtx);
        // The thread starts on first use. It blocks on mtx until this function returns, so it
        // finds the event already queued.
        Start();
        events.push_back(std::move(ev));
        cv.notify_all();
    }

    std::thread::id Id()
    {
        std::lock_guard<std::mutex> lock(mtx);
        Start();
        return thread.get_id();
    }

    bool WaitIdle(int timeout_ms)
    {
        std::unique_lock<std::mutex> lock(mtx);
        // An empty queue is not enough: the last event leaves the queue before it is delivered,
        // and busy covers that gap. A hot-plug callback that waits here holds busy true itself, so
        // it can only time out.
        return cv.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return events.empty() && !busy; });
    }

    // Ends the thread and drops the events it had not delivered. It must not run on the hot-plug
    // thread, which cannot join itself.
    void Stop()
    {
        std::thread running;
        {
            std::lock_guard<std::mutex> lock(mtx);
            stop = true;
            cv.notify_all();
            // Moved out under the lock and joined outside it, because Run needs mtx to see stop
            // and leave. The move also leaves the member not joinable, which lets a later Start
            // create a new thread.
            running = std::move(thread);
        }
        if(running.joinable())
        {
            running.join();
        }
        std::lock_guard<std::mutex> lock(mtx);
        events.clear();
        // Cleared only after the join. Left set, it would make the next thread leave its loop at
        // once.
        stop = false;
    }

private:
    void Start()
    {
        if(!thread.joinable())
        {
            thread = std::thread(&HotplugThread::Run, this);
        }
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mtx);
        while(!stop)
        {
            if(events.empty())
            {
                // There is no predicate here: the loop tests stop and events again after each
                // wake-up, so a spurious one does no harm.
                cv.wait_for(lock, std::chrono::milliseconds(100));
                continue;
            }
            HotplugEvent ev = std::move(events.front());
            events.pop_front();
            // Set before the lock is dropped, so WaitIdle never sees an empty queue while this
            // event is still on its way.
            busy = true;
            // The hub runs without mtx, so a callback can cause another Push without deadlocking.
            lock.unlock();
            if(ev.arrival)
            {
                hub.Arrived(ev.records);
            }
            else
            {
                hub.Left(ev.path);
            }
            lock.lock();
            busy = false;
            cv.notify_all();
        }
    }

    HidHotplugHub&           hub;
    std::mutex               mtx;
    std::condition_variable  cv;
    std::deque<HotplugEvent> events;
    bool                     busy = false;
    bool                     stop = false;
    std::thread              thread;
};

struct State
{
    std::mutex                  mtx;
    // Wakes timed reads when a reply is queued or a node goes.
    std::condition_variable     replies_cv;
    bool                        timed_reads = false;
    std::vector<VirtualDevice>  devices;
    std::map<std::string, Node> nodes;
    int                         init_calls  = 0;
    int                         exit_calls  = 0;
    int                         init_result = 0;
    // The hub outlives the thread that feeds it.
    HidHotplugHub               hub;
    // Members are destroyed in reverse order, so this destructor joins the thread while hub still
    // exists. Keep it declared after hub.
    HotplugThread               hotplug{hub};
};

State& S()
{
    static State state;
    return state;
}

// The copy comes from calloc because hid_free_enumeration releases it with free. The extra zeroed
// element is the terminator, so an empty string gives an allocated L"" where InfoOf gives null.
wchar_t* DupWide(const std::wstring& s)
{
    wchar_t* out = static_cast<wchar_t*>(calloc(s.size() + 1, sizeof(wchar_t)));
    if(out)
    {
        wmemcpy(out, s.c_str(), s.size());
    }
    return out;
}

HidDeviceRecord ToRecord(const VirtualDevice& d)
{
    return HidDeviceRecord::From(InfoOf(d));
}

// Returns the first record of the path, so on a node with several records the strings and the
// descriptor come from the one listed first. The pointer holds only while the mutex is held, as
// the vector may grow or shrink afterwards.
const VirtualDevice* FindLocked(const std::string& path)
{
    for(const VirtualDevice& d : S().devices)
    {
        if(d.path == path)
        {
            return &d;
        }
    }
    return nullptr;
}

std::vector<uint8_t> CannedDescriptor(const VirtualDevice& d)
{
    // Two-byte values go low byte first: a usage page of 0xFF00 becomes 0x00, 0xFF.
    return {0x06, uint8_t(d.usage_page & 0xFF), uint8_t(d.usage_page >> 8), // Usage Page
            0x0A, uint8_t(d.usage & 0xFF), uint8_t(d.usage >> 8),           // Usage
            0xA1, 0x01,                                                     // Collection (Application)
            0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40,           // 64 bytes of 0..255
            0x09, 0x01, 0x81, 0x02,                                         // Input
            0x09, 0x01, 0x91, 0x02,                                         // Output
            0xC0};
}

// Takes an injected fault of `op`, if one is pending.
std::optional<int> TakeFaultLocked(Node& node, Report::Kind op)
{
    // With count 2 and skip 1, the first call lowers skip to 0 and passes, the second and third
    // return the result, and the fourth passes because the entry was erased when count reached 0.
    auto it = node.faults.find(op);
    if(it == node.faults.end() || it->second.count <= 0)
    {
        return std::nullopt;
    }
    if(it->second.skip > 0)
    {
        it->second.skip--;
        return std::nullopt;
    }
    int result = it->second.result;
    if(--it->second.count == 0)
    {
        node.faults.erase(it);
    }
    return result;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& prefix)
{
    // The size test must come first: std::equal reads as many elements from bytes as prefix has.
    // An empty prefix matches anything.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// The reply answers a request of this kind and report id (none for reads).
bool MatchesLocked(const Node& node, const ScriptedReply& reply, Report::Kind op, std::optional<uint8_t> report_id)
{
    // The prefix is compared with what was last written when the reply is looked for, not when it
    // was queued. A reply tied to a report id never answers a read, since reads pass no id.
    return reply.op == op && (!reply.written_prefix || StartsWith(node.last_written, *reply.written_prefix))
        && (!reply.report_id || reply.report_id == report_id);
}

// Removes and returns the first reply that matches. Replies passed over stay queued in place, so a
// later one can be used before an earlier one whose condition does not hold yet.
std::optional<std::vector<uint8_t>> TakeReplyLocked(Node& node, Report::Kind op, std::optional<uint8_t> report_id)
{
    for(auto it = node.replies.begin(); it != node.replies.end(); ++it)
    {
        if(!MatchesLocked(node, *it, op, report_id))
        {
            continue;
        }
        std::vector<uint8_t> bytes = std::move(it->bytes);
        node.replies.erase(it);
        return bytes;
    }
    return std::nullopt;
}

// Tests for removal first, then for a fault, so a send to an unplugged node uses up no fault.
// Calls rejected for their arguments are not recorded.
int Send(hid_device* dev, Report::Kind kind, const unsigned char* data, size_t length)
{
    if(!dev || (!data && length > 0))
    {
        return -1;
    }
    std::unique_lock<std::mutex> lock(S().mtx);
    Node&  node = S().nodes[dev->path];
    Report rep{kind, std::vector<uint8_t>(data, data + length), length};
    rep.at = Clock::Now();
    if(!FindLocked(dev->path))
    {
        rep.result = -1;
    }
    else if(std::optional<int> fault = TakeFaultLocked(node, kind))
    {
        rep.result = *fault;
    }
    else
    {
        rep.result        = static_cast<int>(length);
        node.last_written = rep.bytes;
    }
    node.reports.push_back(rep);
    // Copied while locked, because node may not be used after the unlock. A fault with a result of
    // zero or more, such as a short write, still gets the delay and the responder, though
    // last_written stays unchanged.
    Responder             responder = rep.result >= 0 && kind == Report::Write ? node.responder : Responder();
    const Clock::duration took      = rep.result >= 0 ? node.send_duration : Clock::duration::zero();
    // Released for the sleep and the responder, so other threads can go on using the fake and the
    // responder may call FakeHid functions.
    lock.unlock();
    if(took > Clock::duration::zero())
    {
        Clock::SleepFor(took);
    }
    if(!responder)
    {
        return rep.result;
    }
    std::vector<std::vector<uint8_t>> replies = responder(rep.bytes);
    lock.lock();
    // Looked up afresh: a Reset during the unlocked stretch would have destroyed the earlier node
    // and left the old reference dangling.
    Node& again = S().nodes[dev->path];
    for(std::vector<uint8_t>& r : replies)
    {
        again.replies.push_back(ScriptedReply{Report::Read, std::nullopt, std::nullopt, std::move(r)});
    }
    S().replies_cv.notify_all();
    return rep.result;
}

// A reply a read would take now.
bool HasReadReplyLocked(const Node& node)
{
    // Uses the same test as TakeReplyLocked does for a read, so a wait that ends for a reply finds
    // one to take.
    return std::any_of(node.replies.begin(), node.replies.end(), [&](const ScriptedReply& r) {
        return MatchesLocked(node, r, Report::Read, std::nullopt);
    });
}

bool IsDue(const Input& in, Clock::time_point now)
{
    return !in.due || *in.due <= now;
}

// The handle's oldest input copy that is due, if any.
std::optional<std::deque<Input>::iterator> DueInputLocked(Node& node, const hid_device* dev)
{
    // Uses find rather than the index operator, which would add a queue and so make an unknown
    // handle look open.
    auto it = node.inputs.find(dev);
    if(it == node.inputs.end())
    {
        return std::nullopt;
    }
    const Clock::time_point now = Clock::Now();
    // The queue is in the order of queueing, not of due times. If the first copy is due at 50 and
    // the second has no due time, a read at 10 gets the second. The iterator returned is valid
    // only until the queue changes.
    for(auto in = it->second.begin(); in != it->second.end(); ++in)
    {
        if(IsDue(*in, now))
        {
            return in;
        }
    }
    return std::nullopt;
}

// The earliest due time of the handle's copies that are not due yet.
std::optional<Clock::time_point> NextDueLocked(Node& node, const hid_device* dev)
{
    std::optional<Clock::time_point> next;
    auto                             it = node.inputs.find(dev);
    if(it == node.inputs.end())
    {
        return next;
    }
    for(const Input& in : it->second)
    {
        if(in.due && (!next || *in.due < *next))
        {
            next = in.due;
        }
    }
    return next;
}

// A timed read: waits on the clock helper until a read reply, a due input
// copy, a fault or the node's removal ends it, or the time-out passes. A copy
// due before the time-out ends the wait at its due time.
void WaitForReadLocked(std::unique_lock<std::mutex>& lock, const hid_device* dev, int timeout_ms)
{
    const std::string path  = dev->path;
    auto              ready = [&] {
        // Looked up at each test because the wait gives up the lock, and a Reset may clear the map
        // meanwhile.
        Node& node = S().nodes[path];
        auto  f    = node.faults.find(Report::Read);
        return !FindLocked(path) || (f != node.faults.end() && f->second.count > 0) || HasReadReplyLocked(node)
            || DueInputLocked(node, dev).has_value();
    };
    // Fixed once before the loop, so several passes together still last no longer than one
    // time-out.
    const Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(timeout_ms);
    // Each pass ends at a due time or the deadline, so a few passes suffice.
    for(int pass = 0; pass < 1024 && !ready(); pass++)
    {
        const Clock::time_point now = Clock::Now();
        if(now >= deadline)
        {
            return;
        }
        Clock::time_point                      until = deadline;
        const std::optional<Clock::time_point> next  = NextDueLocked(S().nodes[path], dev);
        // With a time-out of 100 ms and a copy due after 30, the wait is cut to 30 so that the
        // read gets the copy on time. A due time that has already passed is ignored, which keeps
        // the length of the wait positive.
        if(next && *next > now && *next < until)
        {
            until = *next;
        }
        Clock::WaitFor(S().replies_cv, lock, until - now, ready);
    }
}

// Picks the first outcome that applies: node gone, fault, due input copy, scripted reply, nothing.
// As faults come before data, an injected failure leaves queued input and replies for the next
// call.
int Receive(hid_device* dev, Report::Kind kind, unsigned char* data, size_t length, int timeout_ms)
{
    if(!dev || (!data && length > 0))
    {
        return -1;
    }
    std::unique_lock<std::mutex> lock(S().mtx);
    std::optional<uint8_t>       report_id;
    if(kind != Report::Read && length > 0)
    {
        // The caller puts the report id in the first byte of the buffer. It has to be read now,
        // because the reply is later copied over it.
        report_id = data[0];
    }
    Report rep{kind, report_id ? std::vector<uint8_t>{*report_id} : std::vector<uint8_t>(), length, timeout_ms};
    // Taken before a timed read starts to wait, so it gives the time of the call and not of its
    // return.
    rep.at = Clock::Now();
    if(kind == Report::Read && S().timed_reads && timeout_ms > 0)
    {
        WaitForReadLocked(lock, dev, timeout_ms);
    }
    // Bound only after the wait, during which a Reset could have destroyed the node.
    Node& node = S().nodes[dev->path];
    if(!FindLocked(dev->path))
    {
        rep.result = -1;
    }
    else if(std::optional<int> fault = TakeFaultLocked(node, kind))
    {
        rep.result = *fault;
    }
    else if(std::optional<std::deque<Input>::iterator> in = kind == Report::Read ? DueInputLocked(node, dev)
                                                                                 : std::nullopt)
    {
        // The bytes are moved out first, since the erase destroys the entry that the iterator
        // points to.
        std::vector<uint8_t> bytes = std::move((*in)->bytes);
        node.inputs[dev].erase(*in);
        // The copy is used up even when the buffer is too short: a 64-byte report read with length
        // 8 gives 8 bytes, and the other 56 are lost.
        size_t n = std::min(bytes.size(), length);
        // A zero length may come with a null data pointer, which must not reach memcpy.
        if(n > 0)
        {
            memcpy(data, bytes.data(), n);
        }
        rep.result = static_cast<int>(n);
    }
    else if(std::optional<std::vector<uint8_t>> reply = TakeReplyLocked(node, kind, report_id))
    {
        size_t n = std::min(reply->size(), length);
        if(n > 0)
        {
            memcpy(data, reply->data(), n);
        }
        rep.result = static_cast<int>(n);
    }
    else
    {
        rep.result = (kind == Report::Read) ? 0 : -1;
    }
    node.reports.push_back(rep);
    return rep.result;
}

int CopyString(const std::wstring& s, wchar_t* out, size_t maxlen)
{
    if(!out || maxlen == 0)
    {
        return -1;
    }
    // One element is kept for the terminator: with maxlen 4, "abcdef" becomes "abc". Cut text
    // still counts as success.
    size_t n = std::min(s.size(), maxlen - 1);
    wmemcpy(out, s.c_str(), n);
    out[n] = L'\0';
    return 0;
}

// The member pointer selects which string to copy, so one function serves the three string
// getters. An unplugged node gives -1, although the handle still holds its own record.
int GetString(hid_device* dev, std::wstring VirtualDevice::*field, wchar_t* out, size_t maxlen)
{
    if(!dev)
    {
        return -1;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    const VirtualDevice*        d = FindLocked(dev->path);
    return d ? CopyString(d->*field, out, maxlen) : -1;
}
}

hid_device_info InfoOf(const VirtualDevice& dev)
{
    // hid_device_info has no const members; callers only read them.
    auto text = [](const std::wstring& s) { return s.empty() ? nullptr : const_cast<wchar_t*>(s.c_str()); };
    hid_device_info info{};
    info.path                = const_cast<char*>(dev.path.c_str());
    info.vendor_id           = dev.vendor_id;
    info.product_id          = dev.product_id;
    info.serial_number       = text(dev.serial_number);
    info.manufacturer_string = text(dev.manufacturer_string);
    info.product_string      = text(dev.product_string);
    info.release_number      = dev.release_number;
    info.usage_page          = dev.usage_page;
    info.usage               = dev.usage;
    info.interface_number    = dev.interface_number;
    info.bus_type            = dev.bus_type;
    return info;
}

void AddDevice(const VirtualDevice& dev)
{
    {
        std::lock_guard<std::mutex> lock(S().mtx);
        S().devices.push_back(dev);
    }
    S().hub.AddPresent({ToRecord(dev)});
}

void Reset()
{
    // The thread is stopped first, so it can deliver nothing to the hub once the callbacks are
    // cleared. That happens before the mutex is taken, because a callback still running may need
    // the mutex to finish. For the same reason as Stop, Reset must not be called from a hot-plug
    // callback.
    S().hotplug.Stop();
    S().hub.Clear();
    std::lock_guard<std::mutex> lock(S().mtx);
    S().devices.clear();
    S().nodes.clear();
    S().init_calls  = 0;
    S().exit_calls  = 0;
    S().init_result = 0;
    S().timed_reads = false;
    // Timed reads wake, find their node no longer listed and return -1.
    S().replies_cv.notify_all();
}

std::vector<Report> Reports(const std::string& path)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    auto it = S().nodes.find(path);
    return it == S().nodes.end() ? std::vector<Report>() : it->second.reports;
}

void ClearReports()
{
    std::lock_guard<std::mutex> lock(S().mtx);
    for(auto& [path, node] : S().nodes)
    {
        // Only the recordings go. last_written stays, so replies queued with a prefix condition
        // still match.
        node.reports.clear();
    }
}

std::vector<uint8_t> LastWritten(const std::string& path)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    return S().nodes[path].last_written;
}

void QueueReply(const std::string& path, Report::Kind op, std::vector<uint8_t> reply)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().nodes[path].replies.push_back({op, std::nullopt, std::nullopt, std::move(reply)});
    S().replies_cv.notify_all();
}

void QueueInput(const std::string& path, std::vector<uint8_t> report, std::optional<Clock::time_point> due)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // The keys are the handles open now. With none open, the report is dropped.
    for(auto& [handle, queue] : S().nodes[path].inputs)
    {
        queue.push_back({report, due});
    }
    S().replies_cv.notify_all();
}

size_t PendingInput(hid_device* handle)
{
    if(!handle)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    Node& node = S().nodes[handle->path];
    auto  it   = node.inputs.find(handle);
    // Copies whose due time has not come are counted too.
    return it == node.inputs.end() ? 0 : it->second.size();
}

void SetResponder(const std::string& path, Responder responder)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // A send that has already copied the earlier responder still calls that one.
    S().nodes[path].responder = std::move(responder);
}

void QueueReplyAfter(const std::string& path, Report::Kind op, std::vector<uint8_t> written_prefix,
                     std::vector<uint8_t> reply)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().nodes[path].replies.push_back({op, std::move(written_prefix), std::nullopt, std::move(reply)});
    S().replies_cv.notify_all();
}

void QueueReplyForId(const std::string& path, Report::Kind op, uint8_t report_id, std::vector<uint8_t> reply)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().nodes[path].replies.push_back({op, std::nullopt, report_id, std::move(reply)});
    S().replies_cv.notify_all();
}

size_t PendingReplies(const std::string& path)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    return S().nodes[path].replies.size();
}

void FailNext(const std::string& path, Report::Kind op, int result, int count, int skip)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // Replaces a fault still pending for the same kind of call instead of adding to it, so a count
    // of 0 cancels it.
    S().nodes[path].faults[op] = {result, count, skip};
    // A pending read fault ends a timed read, so waiting reads have to look again.
    S().replies_cv.notify_all();
}

void SetSendDuration(const std::string& path, Clock::duration duration)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().nodes[path].send_duration = duration;
}

void FailOpen(const std::string& path, bool fail)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // Affects later opens only; handles already open go on working.
    S().nodes[path].fail_open = fail;
}

void FailReportDescriptor(const std::string& path, bool fail)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().nodes[path].fail_descriptor = fail;
}

void SetTimedReads(bool on)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // Read once at the start of each read, so a read that is already waiting keeps waiting after
    // this is turned off.
    S().timed_reads = on;
}

void SetIndexedString(const std::string& path, int index, std::wstring text)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().nodes[path].indexed_strings[index] = std::move(text);
}

void SetInitResult(int result)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    S().init_result = result;
}

int OpenHandles(const std::string& path)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    return S().nodes[path].open_handles;
}

int InitCalls()
{
    std::lock_guard<std::mutex> lock(S().mtx);
    return S().init_calls;
}

int ExitCalls()
{
    std::lock_guard<std::mutex> lock(S().mtx);
    return S().exit_calls;
}

void PlugIn(const std::vector<VirtualDevice>& records)
{
    if(records.empty())
    {
        return;
    }
    // One arrival per node, with all of its records.
    std::map<std::string, std::vector<HidDeviceRecord>> by_path;
    // Keeps the paths in order of first appearance, which the map would sort. Records for paths b,
    // a, b give one event for b with two records, then one for a.
    std::vector<std::string>                            order;
    {
        std::lock_guard<std::mutex> lock(S().mtx);
        for(const VirtualDevice& d : records)
        {
            S().devices.push_back(d);
            // Has to be tested before the index operator below adds the path.
            if(by_path.find(d.path) == by_path.end())
            {
                order.push_back(d.path);
            }
            by_path[d.path].push_back(ToRecord(d));
        }
    }
    for(const std::string& path : order)
    {
        // Pushed after all records are listed and the mutex is released, so a callback can already
        // open any of the new paths.
        S().hotplug.Push({true, path, by_path[path]});
    }
}

void PlugIn(const VirtualDevice& record)
{
    PlugIn(std::vector<VirtualDevice>{record});
}

void Unplug(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(S().mtx);
        auto& devs = S().devices;
        // Only the device records go. The node keeps its recordings, replies and faults, and a
        // later PlugIn of the same path meets them again.
        devs.erase(std::remove_if(devs.begin(), devs.end(), [&](const VirtualDevice& d) { return d.path == path; }),
                   devs.end());
    }
    S().replies_cv.notify_all();
    // Queued after the records are gone, so a callback for the removal can no longer open the path
    // unless it has been plugged in again.
    S().hotplug.Push({false, path, {}});
}

bool WaitForHotplug(int timeout_ms)
{
    return S().hotplug.WaitIdle(timeout_ms);
}

std::thread::id HotplugThreadId()
{
    // Starts the thread if none is running. An id taken before a Reset belongs to a thread that
    // has ended.
    return S().hotplug.Id();
}

size_t HotplugCallbackCount()
{
    return S().hub.CallbackCount();
}
}

using namespace FakeHid;

extern "C" {

int hid_init(void)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // Counted even when a failure is scripted. The other calls do not depend on it and work
    // without hid_init.
    S().init_calls++;
    return S().init_result;
}

int hid_exit(void)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    // Only counts the call: open handles and devices stay as they are.
    S().exit_calls++;
    return 0;
}

struct hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    std::lock_guard<std::mutex> lock(S().mtx);
    hid_device_info*  head = nullptr;
    // Points at the link to fill next, so records are appended in list order with no special case
    // for the first.
    hid_device_info** tail = &head;
    for(const VirtualDevice& d : S().devices)
    {
        // An id of 0 matches any device. Each record is tested by itself, so a path with two
        // matching records appears twice.
        if((vendor_id && d.vendor_id != vendor_id) || (product_id && d.product_id != product_id))
        {
            continue;
        }
        hid_device_info* info = static_cast<hid_device_info*>(calloc(1, sizeof(hid_device_info)));
        if(!info)
        {
            break;
        }
        *info                     = InfoOf(d);
        // InfoOf left pointers into the device list. They are replaced by copies the caller owns,
        // because the list may change after this call and hid_free_enumeration frees each string.
        info->path                = strdup(d.path.c_str());
        info->serial_number       = DupWide(d.serial_number);
        info->manufacturer_string = DupWide(d.manufacturer_string);
        info->product_string      = DupWide(d.product_string);
        *tail = info;
        tail  = &info->next;
    }
    return head;
}

void hid_free_enumeration(struct hid_device_info* devs)
{
    while(devs)
    {
        // Read before the entry that holds it is freed.
        hid_device_info* next = devs->next;
        free(devs->path);
        free(devs->serial_number);
        free(devs->manufacturer_string);
        free(devs->product_string);
        free(devs);
        devs = next;
    }
}

hid_device* hid_open_path(const char* path)
{
    if(!path)
    {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    const VirtualDevice*        d    = FindLocked(path);
    Node&                       node = S().nodes[path];
    if(!d || node.fail_open)
    {
        return nullptr;
    }
    hid_device* dev = new hid_device_;
    dev->path       = d->path;
    dev->record     = ToRecord(*d);
    // Taken from the handle's own record, not from the device list, whose entries can go while the
    // handle is open.
    dev->info       = dev->record.View();
    node.open_handles++;
    // The bare lookup creates the empty queue, without which QueueInput would pass this handle
    // over.
    node.inputs[dev];
    return dev;
}

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(S().mtx);
        for(const VirtualDevice& d : S().devices)
        {
            // Unlike in hid_enumerate, an id of 0 is no wildcard here. Only the first match is
            // tried: if its open fails, the result is null even when another device matches.
            if(d.vendor_id == vendor_id && d.product_id == product_id
               && (!serial_number || d.serial_number == serial_number))
            {
                path = d.path;
                break;
            }
        }
    }
    // Called after the lock is released, since hid_open_path takes the same mutex. If the node
    // goes in between, the open just returns null.
    return path.empty() ? nullptr : hid_open_path(path.c_str());
}

void hid_close(hid_device* dev)
{
    if(!dev)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(S().mtx);
        auto it = S().nodes.find(dev->path);
        // A handle opened before a Reset may be closed when its path has a new node with a count
        // of 0; the test keeps that count from going negative.
        if(it != S().nodes.end() && it->second.open_handles > 0)
        {
            it->second.open_handles--;
        }
        if(it != S().nodes.end())
        {
            // A later handle may be allocated at the same address and must not inherit these
            // copies.
            it->second.inputs.erase(dev);
        }
    }
    delete dev;
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    return Send(dev, Report::Write, data, length);
}

int hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length)
{
    return Send(dev, Report::Feature, data, length);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    return Receive(dev, Report::Read, data, length, milliseconds);
}

int hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    return Receive(dev, Report::Read, data, length, -1);
}

int hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length)
{
    return Receive(dev, Report::GetFeature, data, length, -1);
}

int hid_get_input_report(hid_device* dev, unsigned char* data, size_t length)
{
    return Receive(dev, Report::GetInput, data, length, -1);
}

// The mode is ignored, as hid_read returns at once either way.
int hid_set_nonblocking(hid_device* dev, int) { return dev ? 0 : -1; }

int hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return GetString(dev, &VirtualDevice::manufacturer_string, string, maxlen);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return GetString(dev, &VirtualDevice::product_string, string, maxlen);
}

int hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return GetString(dev, &VirtualDevice::serial_number, string, maxlen);
}

int hid_get_indexed_string(hid_device* dev, int string_index, wchar_t* string, size_t maxlen)
{
    if(!dev)
    {
        return -1;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    const Node&                 node = S().nodes[dev->path];
    auto                        it   = node.indexed_strings.find(string_index);
    if(!FindLocked(dev->path) || it == node.indexed_strings.end())
    {
        return -1;
    }
    return CopyString(it->second, string, maxlen);
}

struct hid_device_info* hid_get_device_info(hid_device* dev)
{
    // Points into the handle, so it is valid until hid_close, and it shows the record as it was
    // when opened.
    return dev ? &dev->info : nullptr;
}

const wchar_t* hid_error(hid_device*) { return L"fake hidapi error"; }

const struct hid_api_version* hid_version(void)
{
    static const hid_api_version v{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
    return &v;
}

const char* hid_version_str(void) { return HID_API_VERSION_STR; }

int hid_get_report_descriptor(hid_device* dev, unsigned char* buf, size_t buf_size)
{
    if(!dev || !buf || buf_size == 0)
    {
        return -1;
    }
    std::lock_guard<std::mutex> lock(S().mtx);
    const VirtualDevice*        d = FindLocked(dev->path);
    if(!d || S().nodes[dev->path].fail_descriptor)
    {
        return -1;
    }
    std::vector<uint8_t> desc = d->report_descriptor.empty() ? CannedDescriptor(*d) : d->report_descriptor;
    // The count returned is that of the bytes copied, so a descriptor longer than the buffer is
    // cut without an error.
    size_t               n    = std::min(desc.size(), buf_size);
    memcpy(buf, desc.data(), n);
    return static_cast<int>(n);
}

int hid_hotplug_register_callback(unsigned short vendor_id, unsigned short product_id, int events, int flags,
                                  hid_hotplug_callback_fn callback, void* user_data,
                                  hid_hotplug_callback_handle* handle)
{
    HotplugThreadId(); // the library thread runs from the first registration on
    // Called without the state mutex, so a callback that the hub runs during registration can use
    // the library functions.
    return S().hub.Register(vendor_id, product_id, events, flags, callback, user_data, handle);
}

int hid_hotplug_deregister_callback(hid_hotplug_callback_handle handle)
{
    return S().hub.Deregister(handle);
}
}
