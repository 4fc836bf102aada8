#pragma once

#include <cstdint>

// The NVIDIA driver calls the graphics-card families use besides the I2C bus.
// The Linux driver offers no such calls: every one reports "not available"
// (-1), so the families that use them build and find nothing.
typedef void*   NvPhysicalGpuHandle;
typedef int32_t NvAPI_Status;

constexpr int          NVAPI_MAX_PHYSICAL_GPUS   = 64;
constexpr NvAPI_Status NVAPI_NOT_AVAILABLE       = -1;
// Every illumination call is followed by this pause, whatever its result.
constexpr int          NVAPI_ILLUMINATION_WAIT_MS = 30;

// Loads the driver library and runs its initialiser.
NvAPI_Status NvAPI_Load();
// Fills up to NVAPI_MAX_PHYSICAL_GPUS handles; the count is left alone on failure.
NvAPI_Status NvAPI_EnumGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], int32_t* count);
NvAPI_Status NvAPI_GetGPUPCIIds(NvPhysicalGpuHandle gpu, uint32_t* device_id, uint32_t* subsystem_id,
                                uint32_t* revision_id, uint32_t* ext_device_id);
// set 1: illumination set, 0: get, anything else -1 without a call. `params`
// is the driver's zone-control record.
NvAPI_Status NvAPIIlluminationCall(NvPhysicalGpuHandle* gpu, char set, void* params);
