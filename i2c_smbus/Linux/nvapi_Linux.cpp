// No NVIDIA illumination interface exists on Linux.
#include "nvapi.h"

namespace
{
class UnavailableNvApi : public NvApiDriver
{
public:
    NvAPI_Status Load() override
    {
        return NVAPI_NOT_AVAILABLE;
    }

    NvAPI_Status EnumGPUs(NvPhysicalGpuHandle*, int32_t*) override
    {
        return NVAPI_NOT_AVAILABLE;
    }

    NvAPI_Status GetGPUPCIIds(NvPhysicalGpuHandle, uint32_t*, uint32_t*, uint32_t*, uint32_t*) override
    {
        return NVAPI_NOT_AVAILABLE;
    }

    NvAPI_Status Illumination(NvPhysicalGpuHandle*, char, NvIlluminationZoneControl*) override
    {
        return NVAPI_NOT_AVAILABLE;
    }
};
}

std::shared_ptr<NvApiDriver> NvApiSystemDriver()
{
    return std::make_shared<UnavailableNvApi>();
}
