#pragma once

#include "nvapi.h"
#include "ScopedBackend.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// An NVIDIA driver for tests: GPUs with PCI ids, each holding the zone-control
// record its illumination get returns and its set replaces. Every
// illumination call is logged with the program clock's time in ms from the
// fake's creation: "get 0 @0", "set 0 @30" (GPU index); a set's record is kept
// in `Sets`. Statuses are scripted per call kind; a GPU the handle does not
// name, or a record without the version word, fails.
class FakeNvApi : public NvApiDriver
{
public:
    // A status no call of the driver gives unless scripted.
    static constexpr NvAPI_Status FAILED = -5;

    struct Zone
    {
        uint32_t             type;
        std::vector<uint8_t> data;   // manual data bytes from offset 8
        uint32_t             control_mode = 0;
    };

    struct Gpu
    {
        uint32_t                  device_word;      // vendor | device << 16
        uint32_t                  subsystem_word;   // subsystem vendor | subsystem device << 16
        NvIlluminationZoneControl state{};          // what a get returns past the two header words
        NvAPI_Status              pci_status = NVAPI_OK;
    };

    FakeNvApi();

    // The handle EnumGPUs gives the GPU of this index.
    static NvPhysicalGpuHandle HandleOf(size_t index);

    NvAPI_Status Load() override;
    NvAPI_Status EnumGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], int32_t* count) override;
    NvAPI_Status GetGPUPCIIds(NvPhysicalGpuHandle gpu, uint32_t* device_id, uint32_t* subsystem_id,
                              uint32_t* revision_id, uint32_t* ext_device_id) override;
    NvAPI_Status Illumination(NvPhysicalGpuHandle* gpu, char set, NvIlluminationZoneControl* params) override;

    // A GPU with these ids and zones; its index.
    size_t AddGpu(uint16_t vendor, uint16_t device, uint16_t subsystem_vendor, uint16_t subsystem_device,
                  const std::vector<Zone>& zones = {});
    // For set-up before any device thread runs: unlocked, the reference
    // outlives any lock.
    Gpu&   GpuAt(size_t index);

    std::vector<std::string>               Calls();
    std::vector<NvIlluminationZoneControl> Sets(size_t gpu);

    NvAPI_Status load_status = NVAPI_OK;
    NvAPI_Status enum_status = NVAPI_OK;
    int32_t      reported_count = -1;   // when 0 or more, the count EnumGPUs reports instead of the GPUs'
    // Results of the next gets and sets, in order; NVAPI_OK once they run out.
    std::deque<NvAPI_Status> get_results;
    std::deque<NvAPI_Status> set_results;
    // A failed get still copies the GPU's record into the caller's, as a driver
    // that fails half-way may.
    bool failed_get_fills = true;

private:
    Gpu*         Find(NvPhysicalGpuHandle* gpu, size_t& index);
    NvAPI_Status Next(std::deque<NvAPI_Status>& results);

    std::mutex                                          mutex;
    long long                                           start_ms;
    std::vector<Gpu>                                    gpus;
    std::vector<std::string>                            calls;
    std::vector<std::pair<size_t, NvIlluminationZoneControl>> sets;
};

// Puts a FakeNvApi in place for the life of the object.
using InstalledNvApi = ScopedBackend<NvApiDriver, FakeNvApi>;
