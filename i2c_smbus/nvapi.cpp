#include "nvapi.h"

#include "Clock.h"
#include "platform/SwappableBackend.h"

// The platform's driver (Linux/nvapi_Linux.cpp).
std::shared_ptr<NvApiDriver> NvApiSystemDriver();

namespace
{
using Slot = SwappableBackend<NvApiDriver, NvApiSystemDriver>;
}

std::shared_ptr<NvApiDriver> NvApiDriver::Current()
{
    return Slot::Current();
}

void NvApiDriver::SetCurrent(std::shared_ptr<NvApiDriver> driver)
{
    Slot::Set(std::move(driver));
}

NvAPI_Status NvAPI_Load()
{
    return NvApiDriver::Current()->Load();
}

NvAPI_Status NvAPI_EnumGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], int32_t* count)
{
    return NvApiDriver::Current()->EnumGPUs(handles, count);
}

NvAPI_Status NvAPI_GetGPUPCIIds(NvPhysicalGpuHandle gpu, uint32_t* device_id, uint32_t* subsystem_id,
                                uint32_t* revision_id, uint32_t* ext_device_id)
{
    return NvApiDriver::Current()->GetGPUPCIIds(gpu, device_id, subsystem_id, revision_id, ext_device_id);
}

NvAPI_Status NvAPIIlluminationCall(NvPhysicalGpuHandle* gpu, char set, void* params)
{
    if(set != NVAPI_ILLUMINATION_GET && set != NVAPI_ILLUMINATION_SET)
    {
        return NVAPI_NOT_AVAILABLE;
    }
    NvAPI_Status status = NvApiDriver::Current()->Illumination(gpu, set, static_cast<NvIlluminationZoneControl*>(params));
    // The driver needs this long between illumination calls, failed or not.
    Clock::SleepMs(NVAPI_ILLUMINATION_WAIT_MS);
    return status;
}
