#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Clock.h"

class NetworkServerClient;
class RGBController;
struct zone;

// Requests a controller worker may hold before the listener that feeds it
// stops reading from its client. An item larger than the byte bound is still
// taken into an empty queue. The connections with work queued (and those
// waiting to queue their first request) share both bounds evenly.
static constexpr std::size_t NET_SERVER_WORKER_QUEUE_MAX_ITEMS = 64;
static constexpr std::size_t NET_SERVER_WORKER_QUEUE_MAX_BYTES = 256u << 10;
// Replaced colour updates whose status is still owed: small records, bounded
// apart from the items.
static constexpr std::size_t NET_SERVER_WORKER_SUPERSEDED_MAX  = 4096;
// Requests a worker takes under one lock; they count against the bounds
// until it comes back for more.
static constexpr std::size_t NET_SERVER_WORKER_BATCH_MAX        = 16;

// Which LEDs a colour update writes, read from its payload alone. Anything
// that is not a well-formed colour update is `None` and is never replaced.
struct NetColourShape
{
    enum class Kind : uint8_t
    {
        None,
        All,     // 1050: colours 0 .. count-1, then the whole device is sent
        Zone,    // 1051: colours 0 .. count-1 of one zone, then that zone is sent
        Led,     // 1052: one LED
    };
    Kind     kind  = Kind::None;
    uint32_t zone  = 0;
    uint32_t index = 0;    // the LED of a `Led` update
    uint32_t count = 0;    // colours carried by `All` and `Zone`

    bool operator==(const NetColourShape&) const = default;
};

// Shape of a queued request; `check_leading_size` is off only for the legacy
// clients that are let through without it.
NetColourShape NetColourShapeOf(uint32_t packet_id, const std::vector<unsigned char>& payload, bool check_leading_size);

// First colour position and writable colours of a zone in its device's
// list; (0, 0) when the zone's view lies outside it. Under the device's lock.
std::pair<uint32_t, uint32_t> NetZoneColourSpan(const RGBController& controller, const zone& z);

// The colour layout of a controller as its worker last saw it.
struct NetColourLayout
{
    struct Zone
    {
        uint32_t first = 0;    // position of the zone's first colour in the device's list
        uint32_t room  = 0;    // colours the zone may be written
        bool operator==(const Zone&) const = default;
    };
    bool              known   = false;
    uint32_t          colours = 0;
    uint32_t          leds    = 0;
    std::vector<Zone> zones;

    bool operator==(const NetColourLayout&) const = default;
    // Read under the device's lock.
    void ReadFrom(RGBController* controller);
};

// True when `next`, queued right behind `queued`, makes it invisible: it
// writes every LED the queued one writes and sends at least what it sends.
// Two updates of the same shape always qualify (they pass or fail the same
// checks); other pairs need the layout.
bool NetColourUpdateReplaces(const NetColourLayout& layout, const NetColourShape& queued, const NetColourShape& next);

// One queued request for a controller worker (or the profile worker).
struct NetworkServerWorkItem
{
    uint32_t                             device       = 0;
    uint32_t                             packet_id    = 0;
    std::vector<unsigned char>           payload;
    // Shared: an item never refers to a client that has gone.
    std::shared_ptr<NetworkServerClient> client;
    NetColourShape                       shape;
    // Replaced requests that take this item's status.
    uint32_t                             superseded   = 0;
    // Its execution never waits on hardware: the listener that holds the
    // worker's claim may carry it out (see TakeClaimed).
    bool                                 inline_ok    = false;
    // Counted in its client's `device_items_owed` (`profile_items_owed` for
    // the profile worker's) until its status goes out.
    bool                                 counted      = false;
    // Place in the order the worker's items were queued; a colour update that
    // replaces another keeps the older one's.
    uint64_t                             ticket       = 0;
};

// Who gets the status of a replaced colour update.
struct NetworkServerOwedStatus
{
    std::shared_ptr<NetworkServerClient> client;
    uint32_t                             device    = 0;
    uint32_t                             packet_id = 0;
};

// A listener waiting for room in a worker queue. The worker wakes it when it
// takes an item or stops; the client wakes it when it is dropped.
class NetworkServerRoomWaiter
{
public:
    // Before each try: a wake from then on ends the next Wait at once.
    void Arm();
    void Wake();
    // Until woken, at most `slice`; true when woken.
    bool Wait(Clock::duration slice);
    // The connection is gone: it no longer counts for a share of any queue.
    void Withdraw();
    bool Withdrawn() const { return withdrawn.load(); }

private:
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    woken = false;
    std::atomic<bool>       withdrawn{false};
};

// One pause of a short spin on a lock.
inline void NetSpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// A mutex that tries a little while before it sleeps: a worker queue is held
// for well under a microsecond at a time, by every listener that feeds it,
// and a sleep and wake-up cost far more than that wait.
class NetSpinThenSleepMutex
{
public:
    void lock()
    {
        for(int i = 0; i < 64; i++)
        {
            if(mutex.try_lock())
            {
                return;
            }
            NetSpinPause();
        }
        mutex.lock();
    }
    bool try_lock() { return mutex.try_lock(); }
    void unlock() { mutex.unlock(); }

private:
    std::mutex mutex;
};

class NetworkServerControllerWorker
{
public:
    enum class PushResult
    {
        Queued,     // queued, or replaced the colour update queued before it
        Claimed,    // queued, and the caller now holds the claim (see below)
        Full,       // no room: the waiter is woken once there is
        Stopped,
    };

    uint32_t                          controller_id = 0;
    uint32_t                          index         = 0;
    // Tells this worker from any other, also one made later at its address.
    const uint64_t                    serial        = NextSerial();
    std::thread                       thread;
    std::atomic<bool>                 running{false};
    // Requests carried out or replaced, for benchmarks.
    std::atomic<uint64_t>             handled{0};
    // Requests a listener carries out on this device without the queue; the
    // queue is not empty while there are any.
    std::atomic<uint32_t>             direct{0};
    // Those begun and ended so far.
    std::atomic<uint64_t>             direct_begun{0};
    std::atomic<uint64_t>             direct_ended{0};
    // The device's updates wait on a peer (it is another server's): only this
    // worker's thread carries out its requests, never a listener.
    std::atomic<bool>                 worker_only{false};

    // Moves the item in unless the answer is Full or Stopped. Items of one
    // client (the item's `client`) keep their order. With `claim`, the caller
    // takes the claim when nothing is taken, claimed or waiting for room.
    PushResult Push(NetworkServerWorkItem& item, const std::shared_ptr<NetworkServerRoomWaiter>& waiter, bool claim = false);
    // Next item and the statuses it owes, taking the clients with work in
    // turn; false once stopped and drained.
    bool Next(NetworkServerWorkItem& item, std::vector<NetworkServerOwedStatus>& owed);
    // Gives back the room of the last batch, then takes up to `most` items in
    // the order Next would, each with `superseded` set to the statuses it owes
    // (in `owed`, in order). The batch holds its room until the next Take or
    // Release. False once stopped and drained.
    bool Take(std::vector<NetworkServerWorkItem>& batch, std::vector<NetworkServerOwedStatus>& owed, std::size_t most);
    void Release();
    // The holder of a claim (a listener) carries out queued requests itself
    // instead of the worker thread, in the order Take would. Until EndClaim
    // the worker takes nothing; the claim counts as work.
    // Under a claim: gives back the room of the items taken before, then
    // takes up to `most` next items while they are `inline_ok`, as Take does.
    // False when there is none.
    bool TakeClaimed(std::vector<NetworkServerWorkItem>& batch, std::vector<NetworkServerOwedStatus>& owed, std::size_t most);
    // Under a claim, with the device's lock held: re-reads its layout.
    void NoteClaimedLayout(RGBController* controller);
    // Gives back what the claim took. With `hand_over` what queued meanwhile
    // goes to the worker; without, the caller calls Reclaim next.
    void EndClaim(bool hand_over = true);
    // After EndClaim(false): takes the claim again while requests are queued
    // and nothing else holds the device; else wakes the worker for them,
    // unless another claimer holds them. True when claimed.
    bool Reclaim();
    bool Empty();
    // The work queued so far: what a wait for it (DoneUpTo) covers. Work
    // queued later is not part of it.
    struct Mark
    {
        uint64_t ticket = 0;
        uint64_t direct = 0;
    };
    Mark MarkQueued();
    bool DoneUpTo(const Mark& mark);
    // Drops the items `key` queued that are not being carried out, with the
    // statuses they owe; returns them.
    std::vector<NetworkServerWorkItem> Discard(const NetworkServerClient* key);
    // Clears running, wakes and joins the thread, wakes every waiting
    // listener. What is queued is carried out first, unless `drop_queued`.
    void Stop(bool drop_queued = false);

    // Worker thread only: re-reads the controller's layout for coalescing.
    void RefreshLayout(RGBController* controller);

    // Tests: items queued and the most ever queued at once.
    std::size_t Length();
    std::size_t HighWater();

private:
    // One client's queued items in its own order, with the statuses its
    // replaced items owe (in the order they were replaced).
    struct Lane
    {
        const NetworkServerClient*          key   = nullptr;
        // Bytes and items held, those of the batch being carried out included.
        std::size_t                         bytes = 0;
        std::size_t                         taken = 0;
        std::size_t                         taken_bytes = 0;
        bool                                in_ring = false;
        std::deque<NetworkServerWorkItem>   items;
        std::deque<NetworkServerOwedStatus> owed;
    };

    // A listener held back, in the order they came.
    struct Waiting
    {
        std::shared_ptr<NetworkServerRoomWaiter> waiter;
        const NetworkServerClient*               key       = nullptr;
        bool                                     newcomer  = false;    // nothing queued when refused
        bool                                     woken     = false;    // room is kept for it until it tries again
    };

    void        WakeWaiters(std::vector<std::shared_ptr<NetworkServerRoomWaiter>>& woken);
    // Under the lock: frees the room of the items taken, picks who to wake.
    void        ReleaseTaken();
    static uint64_t NextSerial();
    // Under the lock: moves a lane's queued items and the statuses they owe
    // out, the lane out of the turn (the caller takes it off the ring).
    void        EmptyLane(Lane* lane, std::vector<NetworkServerWorkItem>& dropped, std::vector<NetworkServerOwedStatus>& owed);
    // Under the lock: moves the front item of the turn to `batch`.
    void        TakeFront(std::vector<NetworkServerWorkItem>& batch, std::vector<NetworkServerOwedStatus>& owed);
    Lane*       FindLane(const NetworkServerClient* key);
    // Items each client may hold now; drops the waiters that went away.
    // `asking`: the lane of the client that pushes, null for none.
    std::size_t ItemShare(std::size_t& contenders, const Lane* asking);
    bool        HasRoom(const Lane* lane, std::size_t bytes, const NetworkServerRoomWaiter* self);
    // Picks the waiters that the room now free lets in.
    void        PickWoken();

    NetSpinThenSleepMutex                                 queue_mutex;
    std::condition_variable_any                           queue_cv;
    // Lanes with work, the one served next in front; emptied lanes are kept
    // for reuse.
    std::deque<Lane*>                                     ring;
    std::vector<std::unique_ptr<Lane>>                    lanes;
    std::vector<Lane*>                                    spare_lanes;
    std::size_t                                           queued_items = 0;
    std::size_t                                           queued_bytes = 0;
    std::size_t                                           owed_count   = 0;
    // Items of the batch being carried out, and their lanes.
    std::size_t                                           taken_items  = 0;
    std::size_t                                           taken_bytes  = 0;
    std::vector<Lane*>                                    taken_lanes;
    std::size_t                                           high_water   = 0;
    uint64_t                                              next_ticket  = 1;
    // Oldest ticket among the items taken; UINT64_MAX for none.
    uint64_t                                              taken_oldest = UINT64_MAX;
    // A listener carries out requests of this device (Push with `claim`).
    bool                                                  claimed      = false;
    bool                                                  claim_layout = false;
    // Newcomers among them count for a share.
    std::vector<Waiting>                                  waiting;
    NetColourLayout                                       layout;
    // The worker thread's, or the claimer's while it holds the claim.
    NetColourLayout                                       scratch_layout;
    std::vector<std::shared_ptr<NetworkServerRoomWaiter>> waking;
};
