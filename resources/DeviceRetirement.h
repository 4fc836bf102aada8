#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class RGBController;

// Devices that left the published lists but that a reader may still hold.
//
// Every published list has a generation. A retired batch is tagged with the
// generation current when it was handed in: every list of that generation or
// later lacks its devices. A registered reader (the window, told of changes
// by a queued event) acknowledges a generation once it holds nothing from
// older lists; a pin (a profile save, a command-line action) holds the lists
// of its own generation for as long as it lives. A batch is freed once every
// reader acknowledged its tag and no older pin is held; with no reader and
// no pin, at once.
class DeviceRetirement
{
public:
    DeviceRetirement()                                   = default;
    DeviceRetirement(const DeviceRetirement&)            = delete;
    DeviceRetirement& operator=(const DeviceRetirement&) = delete;
    // Frees whatever is still queued.
    ~DeviceRetirement();

    uint64_t Generation();
    // A new list is published: under the lock that guards the lists' copies.
    void     Advance();

    // Makes every device inert and queues the batch; `after` runs once its
    // devices are freed (the client that owned them). Frees on this thread
    // when nothing may hold them.
    void Retire(std::vector<RGBController*> devices, std::function<void()> after = {});

    uint64_t AddReader();
    // True when a batch became free to go: the caller frees it where it likes.
    bool     Acknowledge(uint64_t reader, uint64_t generation);
    // Frees on this thread what only this reader still held.
    void     RemoveReader(uint64_t reader);

    // Pins the current generation; Unpin frees on this thread what only
    // this pin still held.
    uint64_t Pin();
    void     Unpin(uint64_t pin);

    // Frees every batch nothing holds any more, on this thread.
    void        FreeReady();
    std::size_t PendingDevices();

private:
    struct Batch
    {
        uint64_t                    tag = 0;
        std::vector<RGBController*> devices;
        std::function<void()>       after;
    };

    // Drops a reader or a pin and frees, on this thread, what that let go.
    void               Forget(std::map<uint64_t, uint64_t>& holders, uint64_t id);
    // Under `mutex`: the batches that may go now, taken off the queue.
    std::vector<Batch> TakeReadyLocked();
    bool               ReadyLocked(const Batch& batch) const;
    static void        Free(std::vector<Batch>& batches);

    std::mutex                   mutex;
    uint64_t                     generation = 1;
    uint64_t                     next_id    = 1;
    // Reader id -> the generation it acknowledged last.
    std::map<uint64_t, uint64_t> readers;
    // Pin id -> the generation it holds.
    std::map<uint64_t, uint64_t> pins;
    std::deque<Batch>            batches;
};
