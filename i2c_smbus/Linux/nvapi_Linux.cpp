// No NVIDIA illumination interface exists on Linux.
#include "nvapi.h"

#include "Clock.h"

NvAPI_Status NvAPI_Load()
{
    return NVAPI_NOT_AVAILABLE;
}

NvAPI_Status NvAPI_EnumGPUs(NvPhysicalGpuHandle*, int32_t*)
{
    return NVAPI_NOT_AVAILABLE;
}

NvAPI_Status NvAPI_GetGPUPCIIds(NvPhysicalGpuHandle, uint32_t*, uint32_t*, uint32_t*, uint32_t*)
{
    return NVAPI_NOT_AVAILABLE;
}

NvAPI_Status NvAPIIlluminationCall(NvPhysicalGpuHandle*, char, void*)
{
    Clock::SleepMs(NVAPI_ILLUMINATION_WAIT_MS);
    return NVAPI_NOT_AVAILABLE;
}
