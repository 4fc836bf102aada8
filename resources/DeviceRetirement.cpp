/*
 * Delays the freeing of removed devices by comparing generation numbers. Retire queues a batch
 * under the current generation, while Acknowledge, RemoveReader and Unpin move or drop the marks
 * that hold it back. One mutex guards the queue, the marks and the counters; batches that are due
 * are moved out under it and passed to Free after it is released, so neither slow freeing nor an
 * `after` callback runs with it held.
 */
#include "DeviceRetirement.h"

#include "ControllerRelease.h"
#include "RGBController.h"

#include <algorithm>

// Readers and pins are not consulted here, so no holder may still use a queued device by now.
DeviceRetirement::~DeviceRetirement()
{
    std::vector<Batch> all;
    {
        std::lock_guard<std::mutex> lock(mutex);
        all.assign(std::make_move_iterator(batches.begin()), std::make_move_iterator(batches.end()));
        batches.clear();
    }
    Free(all);
}

uint64_t DeviceRetirement::Generation()
{
    std::lock_guard<std::mutex> lock(mutex);
    return generation;
}

void DeviceRetirement::Advance()
{
    std::lock_guard<std::mutex> lock(mutex);
    generation++;
}

void DeviceRetirement::Retire(std::vector<RGBController*> devices, std::function<void()> after)
{
    std::erase(devices, nullptr);
    // A batch without devices is still queued when it has an `after`, so that callback waits for
    // older holders like any other.
    if(devices.empty() && !after)
    {
        return;
    }
    // Comes before queueing: once the batch is in the queue, another thread may take it out and
    // free its devices.
    for(RGBController* device : devices)
    {
        device->Retire();
    }
    std::vector<Batch> ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        batches.push_back({generation, std::move(devices), std::move(after)});
        ready = TakeReadyLocked();
    }
    Free(ready);
}

uint64_t DeviceRetirement::AddReader()
{
    std::lock_guard<std::mutex> lock(mutex);
    uint64_t id = next_id++;
    // Starting at the current generation, a new reader holds back none of the batches already
    // queued, whose tags are no higher.
    readers[id] = generation;
    return id;
}

bool DeviceRetirement::Acknowledge(uint64_t reader, uint64_t acknowledged)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto found = readers.find(reader);
    if(found == readers.end())
    {
        return false;
    }
    // Never past what was published: a later batch is not the reader's to free.
    found->second = std::max(found->second, std::min(acknowledged, generation));
    return std::any_of(batches.begin(), batches.end(), [this](const Batch& b) { return ReadyLocked(b); });
}

void DeviceRetirement::RemoveReader(uint64_t reader)
{
    Forget(readers, reader);
}

uint64_t DeviceRetirement::Pin()
{
    std::lock_guard<std::mutex> lock(mutex);
    uint64_t id = next_id++;
    pins[id]    = generation;
    return id;
}

void DeviceRetirement::Unpin(uint64_t pin)
{
    Forget(pins, pin);
}

void DeviceRetirement::Forget(std::map<uint64_t, uint64_t>& holders, uint64_t id)
{
    std::vector<Batch> ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // An unknown id erases nothing, but batches that are due are still taken and freed.
        holders.erase(id);
        ready = TakeReadyLocked();
    }
    Free(ready);
}

void DeviceRetirement::FreeReady()
{
    std::vector<Batch> ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready = TakeReadyLocked();
    }
    Free(ready);
}

// Counts devices, not batches, and leaves out those already taken off the queue to be freed.
std::size_t DeviceRetirement::PendingDevices()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t count = 0;
    for(const Batch& batch : batches)
    {
        count += batch.devices.size();
    }
    return count;
}

// A batch tagged 5 waits for a reader at 4 and may go once that reader reaches 5, as lists of
// generation 5 already lack its devices.
bool DeviceRetirement::ReadyLocked(const Batch& batch) const
{
    for(const auto& [id, acknowledged] : readers)
    {
        if(acknowledged < batch.tag)
        {
            return false;
        }
    }
    for(const auto& [id, pinned] : pins)
    {
        if(pinned < batch.tag)
        {
            return false;
        }
    }
    return true;
}

std::vector<DeviceRetirement::Batch> DeviceRetirement::TakeReadyLocked()
{
    std::vector<Batch> ready;
    // Tags only grow along the queue: the first batch still held stops the walk.
    while(!batches.empty() && ReadyLocked(batches.front()))
    {
        ready.push_back(std::move(batches.front()));
        batches.pop_front();
    }
    return ready;
}

void DeviceRetirement::Free(std::vector<Batch>& batches_to_free)
{
    for(Batch& batch : batches_to_free)
    {
        FreeReleasedControllers(batch.devices);
        // Runs last because it may delete the client that owned the devices just freed.
        if(batch.after)
        {
            batch.after();
        }
    }
    batches_to_free.clear();
}
