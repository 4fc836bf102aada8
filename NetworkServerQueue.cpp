/*
 * Queues work for a controller's worker and lets a newer colour update take the place of the last
 * queued one when it covers it. NetColourShapeOf tells what a packet writes, and
 * NetColourUpdateReplaces compares two such shapes on the controller's layout. Push merges or
 * appends under queue_mutex; Next hands items out in order, along with the statuses owed to the
 * requests they replaced. A caller that finds the queue full leaves a waiter, which Next or Stop
 * wakes. Until RefreshLayout has supplied a layout, only equal shapes merge.
 */
#include "NetworkServerQueue.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "NetworkProtocol.h"
#include "RGBController.h"

// ---- Colour shapes

NetColourShape NetColourShapeOf(uint32_t packet_id, const std::vector<unsigned char>& payload, bool check_leading_size)
{
    const uint64_t size  = payload.size();
    const auto     u32   = [&](std::size_t offset) { return NetReadU32(payload.data() + offset); };
    const auto     u16   = [&](std::size_t offset) { return uint32_t(payload[offset] | (payload[offset + 1] << 8)); };
    // These packets start with a four-byte size, compared with the real one only on request.
    // Testing size >= 4 first keeps u32(0) inside the payload.
    const bool     sized = size >= 4 && (!check_leading_size || u32(0) == size);

    NetColourShape shape;
    switch(static_cast<NetPacketId>(packet_id))
    {
    case NetPacketId::UpdateLEDs:
        // Checking size >= 6 first keeps the subtraction from wrapping. A count of 3 needs 6 + 4 *
        // 3 = 18 bytes.
        if(sized && size >= 6 && size - 6 >= 4 * uint64_t(u16(4)))
        {
            shape = {NetColourShape::Kind::All, 0, 0, u16(4)};
        }
        break;
    case NetPacketId::UpdateZoneLEDs:
        if(sized && size >= 10 && size - 10 >= 4 * uint64_t(u16(8)))
        {
            shape = {NetColourShape::Kind::Zone, u32(4), 0, u16(8)};
        }
        break;
    case NetPacketId::UpdateSingleLED:
        // This packet has no leading size: the LED index comes first, and the length must match
        // exactly.
        if(size == 8)
        {
            shape = {NetColourShape::Kind::Led, 0, u32(0), 1};
        }
        break;
    default:
        break;
    }
    return shape;
}

// Turns the zone's colour pointer into a start index in controller.colors and a count cut at the
// end of that vector. With 10 colours, a zone of 5 LEDs starting at index 8 gives {8, 2}. A null
// pointer or one outside the vector gives {0, 0}.
std::pair<uint32_t, uint32_t> NetZoneColourSpan(const RGBController& controller, const zone& z)
{
    const rgb_color* begin = controller.colors.data();
    const rgb_color* end   = begin + controller.colors.size();
    if(z.colors == nullptr || z.colors < begin || z.colors >= end)
    {
        return {0, 0};
    }
    uint64_t room = std::min<uint64_t>(ZoneEffectiveLEDCount(z), uint64_t(end - z.colors));
    return {static_cast<uint32_t>(z.colors - begin), static_cast<uint32_t>(room)};
}

// Takes no lock itself: the caller must keep the controller from changing meanwhile, as
// RefreshLayout does with access_mutex.
void NetColourLayout::ReadFrom(RGBController* controller)
{
    known   = true;
    colours = static_cast<uint32_t>(controller->colors.size());
    leds    = static_cast<uint32_t>(controller->leds.size());
    zones.clear();
    for(const zone& z : controller->zones)
    {
        auto [first, room] = NetZoneColourSpan(*controller, z);
        zones.push_back(Zone{first, room});
    }
}

namespace
{
// Half-open range of colour positions.
struct Span
{
    uint64_t lo = 0;
    uint64_t hi = 0;

    // An empty span lies within any other, so an update that writes no colours never fails the
    // test on written colours.
    bool Within(const Span& other) const { return lo >= hi || (other.lo <= lo && hi <= other.hi); }
};

struct Extent
{
    Span written;    // colours the update writes
    Span sent;       // LEDs its update call sends to the device
};

// What an update does on this layout; nothing when the server would refuse it.
std::optional<Extent> ExtentOf(const NetColourLayout& layout, const NetColourShape& shape)
{
    switch(shape.kind)
    {
    case NetColourShape::Kind::All:
        if(shape.count > layout.colours)
        {
            return std::nullopt;
        }
        // The sent span has no upper end whatever the count, so only another whole-device update
        // can contain it.
        return Extent{{0, shape.count}, {0, UINT64_MAX}};
    case NetColourShape::Kind::Zone:
    {
        if(shape.zone >= layout.zones.size() || shape.count > layout.zones[shape.zone].room)
        {
            return std::nullopt;
        }
        const NetColourLayout::Zone& z = layout.zones[shape.zone];
        // Writes only count colours but sends the whole zone: first 8, room 5 and count 3 write 8
        // to 10 and send 8 to 12. The 64-bit sums cannot wrap.
        return Extent{{z.first, uint64_t(z.first) + shape.count}, {z.first, uint64_t(z.first) + z.room}};
    }
    case NetColourShape::Kind::Led:
        if(shape.index >= std::min(layout.colours, layout.leds))
        {
            return std::nullopt;
        }
        return Extent{{shape.index, uint64_t(shape.index) + 1}, {shape.index, uint64_t(shape.index) + 1}};
    case NetColourShape::Kind::None:
        break;
    }
    return std::nullopt;
}
}

// The queued update may be dropped only if the next one overwrites every colour it writes and also
// sends every LED it sends. A whole-device update of 10 colours replaces one for LED 4, but not a
// whole-device update of 12.
bool NetColourUpdateReplaces(const NetColourLayout& layout, const NetColourShape& queued, const NetColourShape& next)
{
    if(queued.kind == NetColourShape::Kind::None || next.kind == NetColourShape::Kind::None)
    {
        return false;
    }
    // Equal shapes cover each other on any layout, so this needs no known layout.
    if(queued == next)
    {
        return true;
    }
    if(!layout.known)
    {
        return false;
    }
    std::optional<Extent> old_extent = ExtentOf(layout, queued);
    std::optional<Extent> new_extent = ExtentOf(layout, next);
    // An update that does not fit the layout has no extent, so it can never push out a valid one.
    return old_extent && new_extent && old_extent->written.Within(new_extent->written)
           && old_extent->sent.Within(new_extent->sent);
}

// ---- Waiting for room

void NetworkServerRoomWaiter::Arm()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Arm before handing the waiter to Push; arming later could erase a wake that has already
    // come.
    woken = false;
}

void NetworkServerRoomWaiter::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        woken = true;
    }
    cv.notify_all();
}

bool NetworkServerRoomWaiter::Wait(Clock::duration slice)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Waits on the flag rather than on the notification, so a Wake that came before this call
    // still counts.
    return Clock::WaitFor(cv, lock, slice, [this] { return woken; });
}

// ---- Worker queue

NetworkServerControllerWorker::PushResult NetworkServerControllerWorker::Push(
    NetworkServerWorkItem& item, const std::shared_ptr<NetworkServerRoomWaiter>& waiter)
{
    bool was_empty;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        // Stopped and Full leave item untouched, so the caller still owns it and can push it again
        // after Full.
        if(!running)
        {
            return PushResult::Stopped;
        }
        // A colour update that hides the one queued just before it takes its
        // place; the replaced request gets this one's status.
        if(!queue.empty() && owed_statuses.size() < NET_SERVER_WORKER_SUPERSEDED_MAX
           && NetColourUpdateReplaces(layout, queue.back().shape, item.shape))
        {
            // Only the tail is a candidate, so no update jumps ahead of other queued work.
            NetworkServerWorkItem& tail = queue.back();
            owed_statuses.push_back(NetworkServerOwedStatus{std::move(tail.client), tail.device, tail.packet_id});
            // Counts every request this item has absorbed: if the tail had already replaced 2,
            // this becomes 3, and Next will hand out 3 owed statuses with it.
            item.superseded = tail.superseded + 1;
            // Must come before the move, while item still has its payload.
            queued_bytes    = queued_bytes - tail.payload.size() + item.payload.size();
            tail            = std::move(item);
            return PushResult::Queued;
        }
        // An empty queue takes an item of any size; otherwise one above the byte limit could never
        // get in.
        bool room = queue.empty()
                    || (queue.size() < NET_SERVER_WORKER_QUEUE_MAX_ITEMS
                        && queued_bytes + item.payload.size() <= NET_SERVER_WORKER_QUEUE_MAX_BYTES);
        if(!room)
        {
            if(waiter)
            {
                // Registered under the same lock as the room test, so Next cannot free room in
                // between without waking this waiter.
                waiters.push_back(waiter);
            }
            return PushResult::Full;
        }
        was_empty = queue.empty();
        queued_bytes += item.payload.size();
        queue.push_back(std::move(item));
        high_water = std::max(high_water, queue.size());
    }
    // The worker only waits on an empty queue.
    if(was_empty)
    {
        queue_cv.notify_one();
    }
    return PushResult::Queued;
}

// Blocks until there is an item. After Stop it still hands out what is queued and returns false
// only once the queue is empty. Statuses are appended to owed, which is not cleared here.
bool NetworkServerControllerWorker::Next(NetworkServerWorkItem& item, std::vector<NetworkServerOwedStatus>& owed)
{
    {
        std::unique_lock<std::mutex> lock(queue_mutex);
        while(queue.empty())
        {
            if(!running)
            {
                return false;
            }
            // Push and Stop change the predicate under this lock: no wake is missed.
            Clock::WaitFor(queue_cv, lock, std::chrono::milliseconds(NET_RECV_WAIT_MS),
                           [this] { return !queue.empty() || !running; });
        }
        item = std::move(queue.front());
        queue.pop_front();
        queued_bytes -= item.payload.size();
        // Merges happen only at the tail, so owed statuses lie in queue order and those of the
        // front item come first.
        for(uint32_t i = 0; i < item.superseded && !owed_statuses.empty(); i++)
        {
            owed.push_back(std::move(owed_statuses.front()));
            owed_statuses.pop_front();
        }
        waking.swap(waiters);
    }
    // Done after queue_mutex is released, so a woken caller can push at once. All waiters are
    // woken, and each has to try Push again.
    WakeWaiters(waking);
    return true;
}

void NetworkServerControllerWorker::WakeWaiters(std::vector<std::shared_ptr<NetworkServerRoomWaiter>>& woken)
{
    for(const auto& waiter : woken)
    {
        waiter->Wake();
    }
    woken.clear();
}

bool NetworkServerControllerWorker::Empty()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return queue.empty();
}

// Must not be called on the worker thread, which cannot join itself. Callers waiting for room are
// woken last and get Stopped from their next Push.
void NetworkServerControllerWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        running = false;
    }
    queue_cv.notify_all();
    if(thread.joinable())
    {
        thread.join();
    }
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        // Next uses waking outside the lock, so it is touched here only after the worker has been
        // joined.
        waking.swap(waiters);
    }
    WakeWaiters(waking);
}

// Reads the controller into scratch_layout first and takes queue_mutex afterwards, so the two
// locks are never held together and Push does not wait for the controller. No lock guards
// scratch_layout between calls, so calls must not overlap.
void NetworkServerControllerWorker::RefreshLayout(RGBController* controller)
{
    {
        std::shared_lock<std::shared_mutex> lock(controller->access_mutex);
        scratch_layout.ReadFrom(controller);
    }
    std::lock_guard<std::mutex> lock(queue_mutex);
    if(!(layout == scratch_layout))
    {
        layout = scratch_layout;
    }
}

std::size_t NetworkServerControllerWorker::Length()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return queue.size();
}

std::size_t NetworkServerControllerWorker::HighWater()
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    return high_water;
}
