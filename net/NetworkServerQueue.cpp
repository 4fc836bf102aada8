/*
 * Decides which queued colour updates a later one makes pointless, and runs the bounded queue that
 * feeds them to one controller's worker. Push files an item in its client's lane; Take serves the
 * lanes in turn and hands out a batch, whose items stay counted against the bounds until the next
 * take or a release. A pushing thread can instead claim the idle device, take work through
 * TakeClaimed and finish with EndClaim, and the worker takes nothing while that claim lasts. The
 * lanes, counters, waiting list and layout are guarded by queue_mutex. Waiters picked under that
 * lock are collected in `waking` and woken after it is released.
 */
#include "NetworkServerQueue.h"

#include <algorithm>
#include <iterator>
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
    // The length test comes first, so a payload under four bytes is never read for its leading
    // size.
    const bool     sized = size >= 4 && (!check_leading_size || u32(0) == size);

    NetColourShape shape;
    switch(static_cast<NetPacketId>(packet_id))
    {
    case NetPacketId::UpdateLEDs:
        // `size >= 6` has to come before the rest: it keeps u16(4) inside the payload and `size -
        // 6` from wrapping below zero. A count of 3 needs 6 + 12 = 18 bytes; a longer payload
        // passes, a shorter one leaves the shape at its default.
        if(sized && size >= 6 && size - 6 >= 4 * uint64_t(u16(4)))
        {
            shape = {NetColourShape::Kind::All, 0, 0, u16(4)};
        }
        break;
    case NetPacketId::UpdateZoneLEDs:
        // Same order of tests with a ten-byte header: the zone index sits at offset 4 and the
        // count at offset 8.
        if(sized && size >= 10 && size - 10 >= 4 * uint64_t(u16(8)))
        {
            shape = {NetColourShape::Kind::Zone, u32(4), 0, u16(8)};
        }
        break;
    case NetPacketId::UpdateSingleLED:
        // This packet has no leading size, so its length must match exactly: four bytes of LED
        // index, then four of colour.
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

// Turns the zone's raw pointer into a start index and a length clipped to the colour vector. With
// 16 colours, a zone of 8 LEDs starting at colour 10 gives {10, 6}.
std::pair<uint32_t, uint32_t> NetZoneColourSpan(const RGBController& controller, const zone& z)
{
    const rgb_color* begin = controller.colors.data();
    const rgb_color* end   = begin + controller.colors.size();
    // A zone whose pointer does not land in this vector gets no room, so ExtentOf refuses a zone
    // update on it that carries any colours.
    if(z.colors == nullptr || z.colors < begin || z.colors >= end)
    {
        return {0, 0};
    }
    uint64_t room = std::min<uint64_t>(ZoneEffectiveLEDCount(z), uint64_t(end - z.colors));
    return {static_cast<uint32_t>(z.colors - begin), static_cast<uint32_t>(room)};
}

// Takes no lock itself, so the caller must keep the controller from changing meanwhile;
// RefreshLayout holds access_mutex shared around it.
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

    // An empty span lies within any other, so an update that writes nothing never blocks a
    // replacement on that account.
    bool Within(const Span& other) const { return lo >= hi || (other.lo <= lo && hi <= other.hi); }
};

// The two spans differ because an update can write a few colours and still send a larger part of
// the device.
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
        // However few colours it writes, this kind counts as sending the whole device, so no zone
        // or single LED update can cover it.
        return Extent{{0, shape.count}, {0, UINT64_MAX}};
    case NetColourShape::Kind::Zone:
    {
        if(shape.zone >= layout.zones.size() || shape.count > layout.zones[shape.zone].room)
        {
            return std::nullopt;
        }
        const NetColourLayout::Zone& z = layout.zones[shape.zone];
        // Writes `count` colours but sends the full zone: with first 10, room 8 and count 3 it
        // writes 10 to 13 and sends 10 to 18, ends excluded.
        return Extent{{z.first, uint64_t(z.first) + shape.count}, {z.first, uint64_t(z.first) + z.room}};
    }
    case NetColourShape::Kind::Led:
        // The index must be valid in both lists, hence the smaller of the two sizes.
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

// True when dropping `queued` and carrying out just `next` leaves the same result. On 20 colours,
// a queued zone update of colours 0 to 10 is covered by an All update of 20, but not by one of 5,
// which would leave colours 5 to 10 unwritten.
bool NetColourUpdateReplaces(const NetColourLayout& layout, const NetColourShape& queued, const NetColourShape& next)
{
    if(queued.kind == NetColourShape::Kind::None || next.kind == NetColourShape::Kind::None)
    {
        return false;
    }
    // Equal shapes touch the same positions whatever the layout is, so this answer needs no known
    // layout and comes before that test.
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
    return old_extent && new_extent && old_extent->written.Within(new_extent->written)
           && old_extent->sent.Within(new_extent->sent);
}

// ---- Waiting for room

void NetworkServerRoomWaiter::Arm()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Must be cleared before the Push that may report Full. Clearing it afterwards could erase a
    // wake that came in between, and the thread would sleep through its turn.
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
    // The flag is the predicate, so a wake sent before the wait began still ends it, and a
    // spurious wakeup does not.
    return Clock::WaitFor(cv, lock, slice, [this] { return woken; });
}

void NetworkServerRoomWaiter::Withdraw()
{
    // Set before the wake. The entry in a worker's waiting list is not removed here; ItemShare
    // sweeps it out the next time it runs.
    withdrawn = true;
    Wake();
}

// ---- Worker queue

NetworkServerControllerWorker::Lane* NetworkServerControllerWorker::FindLane(const NetworkServerClient* key)
{
    // The caller holds queue_mutex. A lane can be in the ring, among the taken lanes or in both;
    // null means the client has nothing queued and nothing being carried out.
    for(Lane* lane : ring)
    {
        if(lane->key == key)
        {
            return lane;
        }
    }
    // A client whose items are all being carried out still holds them.
    for(Lane* lane : taken_lanes)
    {
        if(lane->key == key)
        {
            return lane;
        }
    }
    return nullptr;
}

// Room for one more item of `bytes` from the client of `lane` (null: it has
// nothing queued). Every client with work, and every one waiting to queue its
// first item, may hold an even share of both bounds; a client over its share
// waits while the others are served, so a flood cannot keep them out.
std::size_t NetworkServerControllerWorker::ItemShare(std::size_t& contenders, const Lane* asking)
{
    // This shrinks `waiting`, so ItemShare must not be called while iterating over it; PickWoken
    // calls it before its loops.
    std::erase_if(waiting, [](const Waiting& w) { return w.waiter->Withdrawn(); });
    // A client whose items are all being carried out wants a share too.
    const bool asking_apart = asking != nullptr && !asking->in_ring;
    contenders = ring.size() + asking_apart
                 + static_cast<std::size_t>(std::count_if(waiting.begin(), waiting.end(), [&](const Waiting& w) {
                       // Skips the asking client when it was already added through asking_apart,
                       // so it is not counted twice.
                       return w.newcomer && !(asking_apart && w.key == asking->key);
                   }));
    // With three lanes in the ring and one newcomer waiting, each may hold a quarter of the items.
    // The outer max keeps the share at one or more however many clients there are.
    return std::max<std::size_t>(1, NET_SERVER_WORKER_QUEUE_MAX_ITEMS / std::max<std::size_t>(1, contenders));
}

bool NetworkServerControllerWorker::HasRoom(const Lane* lane, std::size_t bytes, const NetworkServerRoomWaiter* self)
{
    // An empty queue takes an item of any size; otherwise a payload above the byte bound could
    // never get in.
    if(queued_items + taken_items == 0)
    {
        return true;
    }
    // Items kept for the woken waiters that have not tried again yet.
    const std::size_t kept = static_cast<std::size_t>(
        std::count_if(waiting.begin(), waiting.end(), [&](const Waiting& w) { return w.woken && w.waiter.get() != self; }));
    if(queued_items + taken_items + kept >= NET_SERVER_WORKER_QUEUE_MAX_ITEMS
       || queued_bytes + taken_bytes + bytes > NET_SERVER_WORKER_QUEUE_MAX_BYTES)
    {
        return false;
    }
    // A client with no lane has used none of its share, so the overall bounds are enough.
    if(lane == nullptr)
    {
        return true;
    }
    std::size_t       contenders = 0;
    const std::size_t share      = ItemShare(contenders, lane);
    // Taken items are added to the count, but not to the bytes, since lane->bytes still includes
    // them until ReleaseTaken. `contenders` cannot be zero here: the lane is either in the ring or
    // counted apart.
    return lane->items.size() + lane->taken < share && lane->bytes + bytes <= NET_SERVER_WORKER_QUEUE_MAX_BYTES / contenders;
}

// Wakes no more waiters than there are free items, first come first, and
// only those under their share: waking every one for each item taken would
// cost a wake per waiting client and item.
void NetworkServerControllerWorker::PickWoken()
{
    std::size_t       contenders = 0;
    const std::size_t share      = ItemShare(contenders, nullptr);
    std::size_t       used       = queued_items + taken_items;
    for(const Waiting& w : waiting)
    {
        // Waiters woken earlier that have not retried yet have a slot set aside, so those slots
        // are not offered again.
        used += w.woken;
    }
    for(Waiting& w : waiting)
    {
        if(used >= NET_SERVER_WORKER_QUEUE_MAX_ITEMS)
        {
            break;
        }
        // A client at its share is passed over without ending the loop, so a later waiter can
        // still get the free slot.
        const Lane* lane = w.woken ? nullptr : FindLane(w.key);
        if(!w.woken && (lane == nullptr || lane->items.size() + lane->taken < share))
        {
            w.woken = true;
            waking.push_back(w.waiter);
            used++;
        }
    }
}

// The item is moved from only on Queued or Claimed. On Full or Stopped the caller keeps its
// payload and client and can push it again.
NetworkServerControllerWorker::PushResult NetworkServerControllerWorker::Push(
    NetworkServerWorkItem& item, const std::shared_ptr<NetworkServerRoomWaiter>& waiter, bool claim)
{
    bool was_empty;
    bool took_claim = false;
    if(worker_only.load(std::memory_order_relaxed))
    {
        item.inline_ok = false;
        claim          = false;
    }
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        if(!running)
        {
            return PushResult::Stopped;
        }
        Lane* lane = FindLane(item.client.get());
        const auto stop_waiting = [&] {
            if(waiter)
            {
                std::erase_if(waiting, [&](const Waiting& w) { return w.waiter == waiter; });
            }
        };
        const auto try_claim = [&] {
            // The claim is refused while a batch is out, as the worker may be using the device,
            // and while others wait for room, so that the claimer does not get ahead of them.
            if(claim && !claimed && taken_items == 0 && waiting.empty())
            {
                claimed      = true;
                // Keeps EndClaim from publishing a scratch layout left over from before this
                // claim.
                claim_layout = false;
                took_claim   = true;
            }
            return took_claim;
        };
        // A colour update that hides the one its client queued just before it
        // takes its place; the replaced request gets this one's status.
        if(lane != nullptr && !lane->items.empty() && owed_count < NET_SERVER_WORKER_SUPERSEDED_MAX
           && NetColourUpdateReplaces(layout, lane->items.back().shape, item.shape))
        {
            NetworkServerWorkItem& tail = lane->items.back();
            lane->owed.push_back(NetworkServerOwedStatus{std::move(tail.client), tail.device, tail.packet_id});
            owed_count++;
            // The count carries over along a chain: if B replaces A and C then replaces B, C holds
            // 2 and the lane owes the statuses of A and B, in that order.
            item.superseded = tail.superseded + 1;
            // Keeping the older ticket makes DoneUpTo wait for the replacement; with a new one, a
            // mark taken after the first push would pass before its colours were applied.
            item.ticket     = tail.ticket;
            // Both sums need the old payload's size, so they come before the move into `tail`.
            lane->bytes     = lane->bytes - tail.payload.size() + item.payload.size();
            queued_bytes    = queued_bytes - tail.payload.size() + item.payload.size();
            tail            = std::move(item);
            stop_waiting();
            return try_claim() ? PushResult::Claimed : PushResult::Queued;
        }
        if(!HasRoom(lane, item.payload.size(), waiter.get()))
        {
            if(waiter)
            {
                auto known = std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& w) { return w.waiter == waiter; });
                if(known == waiting.end())
                {
                    // A newcomer has nothing queued yet and so counts as a contender in ItemShare,
                    // which shrinks the share of the clients already in the ring.
                    waiting.push_back(Waiting{waiter, item.client.get(), lane == nullptr || lane->items.empty(), false});
                }
                else
                {
                    // Keeps its place in the line.
                    known->newcomer = lane == nullptr || lane->items.empty();
                    // A failed retry gives up the slot kept for it and becomes eligible for the
                    // next PickWoken.
                    known->woken    = false;
                }
            }
            return PushResult::Full;
        }
        stop_waiting();
        if(lane == nullptr)
        {
            // `lanes` owns each lane while the other lists hold plain pointers. The unique_ptr
            // keeps a lane's address fixed as the vector grows, and emptied lanes are used again.
            if(spare_lanes.empty())
            {
                lanes.push_back(std::make_unique<Lane>());
                spare_lanes.push_back(lanes.back().get());
            }
            lane = spare_lanes.back();
            spare_lanes.pop_back();
            lane->key = item.client.get();
        }
        // A lane whose items were all taken has left the ring but keeps its key, so new work puts
        // it back at the end of the turn.
        if(!lane->in_ring)
        {
            lane->in_ring = true;
            ring.push_back(lane);
        }
        queued_items++;
        queued_bytes += item.payload.size();
        lane->bytes += item.payload.size();
        item.ticket = next_ticket++;
        lane->items.push_back(std::move(item));
        high_water = std::max(high_water, queued_items + taken_items);
        // A claimer hands what is left to the worker when it ends.
        try_claim();
        // Only the step from empty to one item needs a notify. Under a claim it is left out,
        // because EndClaim or Reclaim deals with what remains.
        was_empty = queued_items == 1 && !claimed;
    }
    // The worker only waits on an empty queue.
    if(was_empty)
    {
        queue_cv.notify_one();
    }
    return took_claim ? PushResult::Claimed : PushResult::Queued;
}

bool NetworkServerControllerWorker::Next(NetworkServerWorkItem& item, std::vector<NetworkServerOwedStatus>& owed)
{
    std::vector<NetworkServerWorkItem> one;
    if(!Take(one, owed, 1))
    {
        return false;
    }
    item = std::move(one.front());
    // Released at once, so the item no longer counts in Length, Empty or DoneUpTo while the caller
    // carries it out.
    Release();
    return true;
}

bool NetworkServerControllerWorker::Take(std::vector<NetworkServerWorkItem>& batch, std::vector<NetworkServerOwedStatus>& owed,
                                         std::size_t most)
{
    batch.clear();
    owed.clear();
    std::unique_lock<NetSpinThenSleepMutex> lock(queue_mutex);
    // Asking for more work is what marks the previous batch as done, so the caller must have
    // finished it before calling again.
    ReleaseTaken();
    if(!waking.empty())
    {
        // Woken outside the lock, from a list of our own: a claimer may fill
        // `waking` meanwhile.
        std::vector<std::shared_ptr<NetworkServerRoomWaiter>> woken;
        woken.swap(waking);
        lock.unlock();
        WakeWaiters(woken);
        lock.lock();
    }
    // While a listener holds the device its work comes first; what queued
    // behind it is drained once it ends, also after a stop.
    while(queued_items == 0 || claimed)
    {
        // After a stop the queue is still drained; false comes only once nothing is queued.
        if(!running && queued_items == 0)
        {
            return false;
        }
        // Push, EndClaim and Stop change the predicate under this lock: no wake is missed.
        Clock::WaitFor(queue_cv, lock, std::chrono::milliseconds(NET_RECV_WAIT_MS),
                       [this] { return (queued_items != 0 && !claimed) || (!running && queued_items == 0); });
    }
    while(queued_items > 0 && batch.size() < std::max<std::size_t>(most, 1))
    {
        TakeFront(batch, owed);
    }
    return true;
}

void NetworkServerControllerWorker::TakeFront(std::vector<NetworkServerWorkItem>& batch, std::vector<NetworkServerOwedStatus>& owed)
{
    // Needs queue_mutex and a non-empty queue; a lane in the ring has at least one item. If A
    // holds a1 and a2 and B holds b1, three calls yield a1, b1, a2.
    Lane* lane = ring.front();
    ring.pop_front();
    NetworkServerWorkItem& item = batch.emplace_back(std::move(lane->items.front()));
    lane->items.pop_front();
    queued_items--;
    queued_bytes -= item.payload.size();
    taken_items++;
    taken_bytes += item.payload.size();
    taken_oldest = std::min(taken_oldest, item.ticket);
    // The old value is tested, so a lane enters taken_lanes once however many of its items go into
    // the batch.
    if(lane->taken++ == 0)
    {
        taken_lanes.push_back(lane);
    }
    lane->taken_bytes += item.payload.size();
    uint32_t owes = 0;
    for(; owes < item.superseded && !lane->owed.empty(); owes++)
    {
        owed.push_back(std::move(lane->owed.front()));
        lane->owed.pop_front();
        owed_count--;
    }
    // Set to the number of statuses really moved, so the caller can split `owed` among the batch:
    // an item with 2 here owns the next two entries.
    item.superseded = owes;
    // Served once: to the back of the turn, or out of it.
    if(lane->items.empty())
    {
        lane->in_ring = false;
    }
    else
    {
        ring.push_back(lane);
    }
}

// For the holder of the claim: it does not block, and its next call releases the batch before. It
// stops at the first item not marked inline_ok, which stays queued for the worker.
bool NetworkServerControllerWorker::TakeClaimed(std::vector<NetworkServerWorkItem>& batch,
                                                std::vector<NetworkServerOwedStatus>& owed, std::size_t most)
{
    batch.clear();
    owed.clear();
    std::vector<std::shared_ptr<NetworkServerRoomWaiter>> woken;
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        ReleaseTaken();
        woken.swap(waking);
        while(queued_items != 0 && batch.size() < most && ring.front()->items.front().inline_ok)
        {
            TakeFront(batch, owed);
        }
    }
    WakeWaiters(woken);
    return !batch.empty();
}

void NetworkServerControllerWorker::NoteClaimedLayout(RGBController* controller)
{
    // Written without queue_mutex, so this relies on the caller holding the claim; EndClaim
    // publishes the result under the lock.
    scratch_layout.ReadFrom(controller);
    claim_layout = true;
}

bool NetworkServerControllerWorker::Reclaim()
{
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        if(queued_items == 0 || claimed)
        {
            return false;
        }
        // The same conditions as for a claim in Push. If they fail while work is queued, the
        // worker is notified instead, since its wake may have been left out during the earlier
        // claim.
        if(taken_items == 0 && waiting.empty())
        {
            claimed      = true;
            claim_layout = false;
            return true;
        }
    }
    queue_cv.notify_one();
    return false;
}

void NetworkServerControllerWorker::EndClaim(bool hand_over)
{
    std::vector<std::shared_ptr<NetworkServerRoomWaiter>> woken;
    bool                                                  queued;
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        ReleaseTaken();
        woken.swap(waking);
        // Cleared under the same lock as the queue check, so a concurrent Push either has its item
        // seen here or sees the claim gone and notifies by itself.
        claimed = false;
        if(claim_layout && !(layout == scratch_layout))
        {
            layout = scratch_layout;
        }
        queued = queued_items != 0;
    }
    WakeWaiters(woken);
    // Without hand_over, items left behind wait for a Reclaim, another notify or the end of the
    // worker's current wait slice.
    if(queued && hand_over)
    {
        queue_cv.notify_one();
    }
}

// Runs under queue_mutex. It fills `waking` through PickWoken, so callers must swap that list out
// and wake it after unlocking.
void NetworkServerControllerWorker::ReleaseTaken()
{
    if(taken_lanes.empty())
    {
        return;
    }
    for(Lane* lane : taken_lanes)
    {
        lane->bytes -= lane->taken_bytes;
        lane->taken       = 0;
        lane->taken_bytes = 0;
        // A lane still in the ring has more items queued and keeps its client; the others are free
        // for any client.
        if(!lane->in_ring)
        {
            lane->key = nullptr;
            spare_lanes.push_back(lane);
        }
    }
    taken_lanes.clear();
    taken_items  = 0;
    taken_bytes  = 0;
    // The largest value stands for nothing taken, so it never wins the minimum in TakeFront or
    // DoneUpTo.
    taken_oldest = UINT64_MAX;
    PickWoken();
}

void NetworkServerControllerWorker::Release()
{
    std::vector<std::shared_ptr<NetworkServerRoomWaiter>> woken;
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        ReleaseTaken();
        woken.swap(waking);
    }
    WakeWaiters(woken);
}

void NetworkServerControllerWorker::WakeWaiters(std::vector<std::shared_ptr<NetworkServerRoomWaiter>>& woken)
{
    // Called without queue_mutex, so a woken thread that goes straight back to Push does not run
    // into a lock its waker still holds.
    for(const auto& waiter : woken)
    {
        waiter->Wake();
    }
    woken.clear();
}

bool NetworkServerControllerWorker::Empty()
{
    std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
    // A claim counts as work even when nothing is queued, because its holder may still be using
    // the device.
    return queued_items + taken_items == 0 && !claimed && direct.load() == 0;
}

uint64_t NetworkServerControllerWorker::NextSerial()
{
    static std::atomic<uint64_t> serials{0};
    // Shared by all workers and starting at 1. Relaxed order is enough because only the uniqueness
    // of the number matters.
    return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

NetworkServerControllerWorker::Mark NetworkServerControllerWorker::MarkQueued()
{
    std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
    // Tickets below next_ticket belong to items already queued: a mark of 8 covers tickets up to
    // 7.
    return Mark{next_ticket, direct_begun.load(std::memory_order_acquire)};
}

bool NetworkServerControllerWorker::DoneUpTo(const Mark& mark)
{
    // Direct updates take well under a microsecond each: counting them out
    // in any order is close enough.
    if(direct_ended.load(std::memory_order_acquire) < mark.direct)
    {
        return false;
    }
    std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
    // Each lane holds its items in the order they came: its front is its oldest.
    uint64_t oldest = taken_oldest;
    for(const Lane* lane : ring)
    {
        oldest = std::min(oldest, lane->items.front().ticket);
    }
    // With a mark of 8, an oldest ticket of 7 means not done and 8 means done. With nothing queued
    // or taken, `oldest` is UINT64_MAX and the answer is true.
    return oldest >= mark.ticket;
}

void NetworkServerControllerWorker::EmptyLane(Lane* lane, std::vector<NetworkServerWorkItem>& dropped,
                                              std::vector<NetworkServerOwedStatus>& owed)
{
    // Leaves the ring itself alone, as Stop is iterating over it; the caller must take the lane
    // out. Items are moved to the caller's lists so that they are destroyed after the lock is
    // released.
    for(NetworkServerWorkItem& item : lane->items)
    {
        queued_items--;
        queued_bytes -= item.payload.size();
        lane->bytes -= item.payload.size();
        dropped.push_back(std::move(item));
    }
    lane->items.clear();
    owed_count -= lane->owed.size();
    std::move(lane->owed.begin(), lane->owed.end(), std::back_inserter(owed));
    lane->owed.clear();
    lane->in_ring = false;
    // A lane with an item being carried out goes back once that is done.
    if(lane->taken == 0)
    {
        lane->key = nullptr;
        spare_lanes.push_back(lane);
    }
}

std::vector<NetworkServerWorkItem> NetworkServerControllerWorker::Discard(const NetworkServerClient* key)
{
    std::vector<NetworkServerWorkItem>                    dropped;
    std::vector<NetworkServerOwedStatus>                  owed;
    std::vector<std::shared_ptr<NetworkServerRoomWaiter>> woken;
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        Lane* lane = FindLane(key);
        // A lane outside the ring has only items being carried out, and those cannot be taken
        // back.
        if(lane == nullptr || !lane->in_ring)
        {
            return dropped;
        }
        ring.erase(std::find(ring.begin(), ring.end(), lane));
        EmptyLane(lane, dropped, owed);
        // The dropped items made room, so waiters are picked here as they are after a release.
        PickWoken();
        woken.swap(waking);
    }
    WakeWaiters(woken);
    return dropped;
}

// With drop_queued false, the worker finishes what is queued before it ends. The join below waits
// for that, so this must not be called from the worker thread itself.
void NetworkServerControllerWorker::Stop(bool drop_queued)
{
    std::vector<NetworkServerWorkItem>   dropped;
    std::vector<NetworkServerOwedStatus> owed;
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        running = false;
        if(drop_queued)
        {
            for(Lane* lane : ring)
            {
                EmptyLane(lane, dropped, owed);
            }
            ring.clear();
        }
    }
    // Their clients are let go outside the lock.
    dropped.clear();
    owed.clear();
    queue_cv.notify_all();
    if(thread.joinable())
    {
        thread.join();
    }
    std::vector<std::shared_ptr<NetworkServerRoomWaiter>> woken;
    {
        std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
        woken.swap(waking);
        // Everyone still waiting is woken whatever its share, since no room will be announced any
        // more; their next Push returns Stopped.
        for(Waiting& w : waiting)
        {
            woken.push_back(std::move(w.waiter));
        }
        waiting.clear();
    }
    WakeWaiters(woken);
}

void NetworkServerControllerWorker::RefreshLayout(RGBController* controller)
{
    {
        // The two locks are taken one after the other, never together, so pushes are not held up
        // while the controller is being read.
        std::shared_lock<std::shared_mutex> lock(controller->access_mutex);
        scratch_layout.ReadFrom(controller);
    }
    std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
    if(!(layout == scratch_layout))
    {
        layout = scratch_layout;
    }
}

std::size_t NetworkServerControllerWorker::Length()
{
    std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
    return queued_items + taken_items;
}

std::size_t NetworkServerControllerWorker::HighWater()
{
    std::lock_guard<NetSpinThenSleepMutex> lock(queue_mutex);
    // Raised in Push when an item is added; a replacement leaves the length unchanged and so does
    // not affect it.
    return high_water;
}
