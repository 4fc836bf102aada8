/*
 * Answers driver calls from a vector of GPUs, with one mutex around the driver calls and the logs.
 * AddGpu appends a GPU, EnumGPUs gives out handles that encode its index, and Find turns a handle
 * back into the entry. Illumination logs the call, takes its status from a script through Next,
 * and on a successful set keeps the zones for later gets to return.
 */
#include "FakeNvApi.h"

#include "Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
// Log entries hold differences from start_ms, so the clock's epoch does not matter.
long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now().time_since_epoch()).count();
}
}

// The GPU index plus one, so that no GPU has a null handle.
NvPhysicalGpuHandle FakeNvApi::HandleOf(size_t index)
{
    return reinterpret_cast<NvPhysicalGpuHandle>(static_cast<uintptr_t>(index + 1));
}

FakeNvApi::FakeNvApi() : start_ms(NowMs())
{
}

NvAPI_Status FakeNvApi::Load()
{
    std::lock_guard<std::mutex> lock(mutex);
    return load_status;
}

NvAPI_Status FakeNvApi::EnumGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], int32_t* count)
{
    std::lock_guard<std::mutex> lock(mutex);
    if(enum_status != NVAPI_OK)
    {
        return enum_status;
    }
    // Capped to the size of the caller's array. reported_count replaces the number only: with two
    // GPUs and reported_count 5, two handles are written and 5 is reported.
    size_t n = std::min<size_t>(gpus.size(), NVAPI_MAX_PHYSICAL_GPUS);
    for(size_t i = 0; i < n; i++)
    {
        handles[i] = HandleOf(i);
    }
    *count = reported_count >= 0 ? reported_count : static_cast<int32_t>(n);
    return NVAPI_OK;
}

NvAPI_Status FakeNvApi::GetGPUPCIIds(NvPhysicalGpuHandle gpu, uint32_t* device_id, uint32_t* subsystem_id,
                                     uint32_t* revision_id, uint32_t* ext_device_id)
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t index = 0;
    Gpu*   g     = Find(&gpu, index);
    if(!g)
    {
        return FAILED;
    }
    // A scripted failure returns before any output is written.
    if(g->pci_status != NVAPI_OK)
    {
        return g->pci_status;
    }
    *device_id     = g->device_word;
    *subsystem_id  = g->subsystem_word;
    *revision_id   = 0xA1;
    *ext_device_id = g->device_word >> 16;
    return NVAPI_OK;
}

NvAPI_Status FakeNvApi::Illumination(NvPhysicalGpuHandle* gpu, char set, NvIlluminationZoneControl* params)
{
    std::lock_guard<std::mutex> lock(mutex);
    size_t index = 0;
    Gpu*   g     = Find(gpu, index);
    // Logged before the checks, so refused calls show up as well; a handle that names no GPU gives
    // "get ? @30".
    calls.push_back(std::string(set ? "set " : "get ") + (g ? std::to_string(index) : "?") + " @"
                    + std::to_string(NowMs() - start_ms));
    // Returning here leaves the scripted results for the next valid call, because Next has not
    // run.
    if(!g || !params || params->version != NV_ILLUMINATION_CONTROL_VERSION)
    {
        return FAILED;
    }
    if(set)
    {
        // Kept before the status is known, so Sets() also holds the records of sets that failed.
        sets.emplace_back(index, *params);
        NvAPI_Status result = Next(set_results);
        if(result == NVAPI_OK)
        {
            // Only the zones are taken over; the GPU keeps the zone count AddGpu gave it.
            std::memcpy(g->state.zones, params->zones, sizeof(params->zones));
        }
        return result;
    }
    NvAPI_Status result = Next(get_results);
    if(result == NVAPI_OK || failed_get_fills)
    {
        // Built as a copy so that the caller's version and default_values survive when the whole
        // record is overwritten.
        NvIlluminationZoneControl reply = g->state;
        reply.version                   = params->version;
        reply.default_values            = params->default_values;
        *params                         = reply;
    }
    return result;
}

size_t FakeNvApi::AddGpu(uint16_t vendor, uint16_t device, uint16_t subsystem_vendor, uint16_t subsystem_device,
                         const std::vector<Zone>& zones)
{
    std::lock_guard<std::mutex> lock(mutex);
    Gpu g;
    // Vendor in the low half, device in the high half: 0x1234 and 0xABCD give 0xABCD1234.
    // GetGPUPCIIds shifts the device back out.
    g.device_word          = vendor | static_cast<uint32_t>(device) << 16;
    g.subsystem_word       = subsystem_vendor | static_cast<uint32_t>(subsystem_device) << 16;
    g.state.zone_count     = static_cast<uint32_t>(zones.size());
    for(size_t i = 0; i < zones.size() && i < NV_ILLUMINATION_MAX_ZONES; i++)
    {
        NvIlluminationZone& z = g.state.zones[i];
        z.type                = zones[i].type;
        z.control_mode        = zones[i].control_mode;
        // Longer data is cut to the field; after shorter data the remaining bytes keep their
        // initial value.
        std::copy_n(zones[i].data.begin(), std::min(zones[i].data.size(), sizeof(z.data)), z.data);
    }
    gpus.push_back(g);
    return gpus.size() - 1;
}

FakeNvApi::Gpu& FakeNvApi::GpuAt(size_t index)
{
    return gpus.at(index);
}

std::vector<std::string> FakeNvApi::Calls()
{
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

std::vector<NvIlluminationZoneControl> FakeNvApi::Sets(size_t gpu)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<NvIlluminationZoneControl> out;
    for(const auto& [index, block] : sets)
    {
        if(index == gpu)
        {
            out.push_back(block);
        }
    }
    return out;
}

// The caller must hold the mutex. Handle 1 is index 0, so with two GPUs the values 0 and 3 give
// null. `index` is written only when a GPU is found.
FakeNvApi::Gpu* FakeNvApi::Find(NvPhysicalGpuHandle* gpu, size_t& index)
{
    if(!gpu)
    {
        return nullptr;
    }
    uintptr_t value = reinterpret_cast<uintptr_t>(*gpu);
    if(value == 0 || value > gpus.size())
    {
        return nullptr;
    }
    index = value - 1;
    return &gpus[index];
}

// Takes one result off the front. The caller must hold the mutex, which also guards the queue
// against other driver calls.
NvAPI_Status FakeNvApi::Next(std::deque<NvAPI_Status>& results)
{
    if(results.empty())
    {
        return NVAPI_OK;
    }
    NvAPI_Status result = results.front();
    results.pop_front();
    return result;
}
