#include "NVIDIAIlluminationControllerDetect_Windows_Linux.h"

#include "LogManager.h"
#include "NVIDIAIlluminationV1Controller_Windows_Linux.h"
#include "RGBController_NVIDIAIlluminationV1.h"
#include "i2c_smbus_filters.h"
#include "nvapi.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
// The driver's zone-control record version a card speaks; 0 is version 1,
// the only one built.
constexpr int32_t NVIDIA_ILLUMINATION_V1 = 0;

struct NVIDIAIlluminationDevice
{
    uint32_t    vendor;
    uint32_t    device;
    uint32_t    subsystem_vendor;
    uint32_t    subsystem_device;
    int32_t     interface_version;
    uint8_t     rgbw_as_rgb;   // 1: an RGBW zone shows near-grey colours on its colour LEDs
    const char* name;
};

constexpr uint32_t NV  = PCI_VENDOR_NVIDIA;
constexpr uint32_t PNY = PCI_SUBSYSTEM_VENDOR_PNY;
constexpr uint32_t PAL = PCI_SUBSYSTEM_VENDOR_PALIT;
constexpr uint32_t GNW = PCI_SUBSYSTEM_VENDOR_GAINWARD;

const NVIDIAIlluminationDevice NVIDIAIlluminationDevices[] = {
    {NV, 0x1E89, NV, 0x1E89, NVIDIA_ILLUMINATION_V1, 0, "Palit GeForce RTX 2060"},
    {NV, 0x1F08, NV, 0x12FB, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2060 FE"},
    {NV, 0x1F06, NV, 0x13A2, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2060 SUPER FE"},
    {NV, 0x1F07, NV, 0x12AD, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2070 FE"},
    {NV, 0x1EC7, NV, 0x13AA, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2070 SUPER FE"},
    {NV, 0x1E87, NV, 0x12A6, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2080 FE"},
    {NV, 0x1E81, NV, 0x13A0, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2080 SUPER FE"},
    {NV, 0x1E07, NV, 0x12A4, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2080 Ti FE"},
    {NV, 0x1E07, NV, 0x1435, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 2080 Ti Cyberpunk 2077"},
    {NV, 0x1E02, NV, 0x12A3, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA TITAN RTX"},
    {NV, 0x2507, NV, 0x2507, NVIDIA_ILLUMINATION_V1, 1, "Gainward GeForce RTX 3050 LHR"},
    {NV, 0x2544, NV, 0x2544, NVIDIA_ILLUMINATION_V1, 1, "Gainward GeForce RTX 3060 Pegasus"},
    {NV, 0x2504, NV, 0x2504, NVIDIA_ILLUMINATION_V1, 1, "Palit GeForce RTX 3060 LHR"},
    {NV, 0x2504, PNY, 0x138E, NVIDIA_ILLUMINATION_V1, 1, "PNY GeForce RTX 3060 XLR8 REVEL EPIC-X"},
    {NV, 0x2504, PNY, 0x138F, NVIDIA_ILLUMINATION_V1, 1, "PNY GeForce RTX 3060 XLR8 REVEL EPIC-X LHR"},
    {NV, 0x2487, PNY, 0x138E, NVIDIA_ILLUMINATION_V1, 1, "PNY GeForce RTX 3060 XLR8 REVEL EPIC-X"},
    {NV, 0x2487, NV, 0x2487, NVIDIA_ILLUMINATION_V1, 1, "Palit GeForce RTX 3060 LHR"},
    {NV, 0x2489, PNY, 0x1389, NVIDIA_ILLUMINATION_V1, 1, "PNY GeForce RTX 3060 Ti XLR8 REVEL EPIC-X"},
    {NV, 0x2489, NV, 0x1389, NVIDIA_ILLUMINATION_V1, 1, "PNY GeForce RTX 3060 Ti XLR8 REVEL EPIC-X"},
    {NV, 0x2414, NV, 0x2414, NVIDIA_ILLUMINATION_V1, 1, "NVIDIA GeForce RTX 3060 Ti V1 LHR"},
    {NV, 0x2489, NV, 0x2489, NVIDIA_ILLUMINATION_V1, 1, "NVIDIA GeForce RTX 3060 Ti LHR"},
    {NV, 0x2482, PNY, 0x138D, NVIDIA_ILLUMINATION_V1, 0, "PNY GeForce RTX 3070 Ti XLR8 Uprising EPIC-X"},
    {NV, 0x2206, NV, 0x1467, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 3080 FE"},
    {NV, 0x2208, NV, 0x1535, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 3080 Ti FE"},
    {NV, 0x2208, NV, 0x2612, NVIDIA_ILLUMINATION_V1, 1, "MANLI GeForce RTX 3080 Ti GALLARDO"},
    {NV, 0x2204, NV, 0x147D, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 3090 FE"},
    {NV, 0x2203, NV, 0x1618, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 3090 Ti FE"},
    {NV, 0x2882, PAL, 0xF311, NVIDIA_ILLUMINATION_V1, 1, "Palit GeForce RTX 4060 Dual"},
    {NV, 0x2786, PAL, 0xF302, NVIDIA_ILLUMINATION_V1, 1, "Palit GeForce RTX 4070"},
    {NV, 0x2783, PAL, 0xF302, NVIDIA_ILLUMINATION_V1, 1, "Palit GeForce RTX 4070 SUPER Dual"},
    {NV, 0x2786, GNW, 0xF303, NVIDIA_ILLUMINATION_V1, 0, "Gainward GeForce RTX 4070 Ghost"},
    {NV, 0x2783, GNW, 0xF303, NVIDIA_ILLUMINATION_V1, 0, "Gainward GeForce RTX 4070 SUPER Ghost"},
    {NV, 0x2704, NV, 0x167A, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 4080 FE"},
    {NV, 0x2704, NV, 0x1794, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 4080 FE"},
    {NV, 0x2702, NV, 0x18CB, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 4080 SUPER FE"},
    {NV, 0x2684, NV, 0x165B, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 4090 FE"},
    {NV, 0x2684, NV, 0x16F4, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 4090 FE"},
    {NV, 0x2C02, NV, 0x2095, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 5080 FE"},
    {NV, 0x2B85, NV, 0x2057, NVIDIA_ILLUMINATION_V1, 0, "NVIDIA GeForce RTX 5090 FE"},
};
static_assert(std::size(NVIDIAIlluminationDevices) == 39);

// The handles the last enumeration filled; the controllers keep copies.
NvPhysicalGpuHandle gpu_handles[NVAPI_MAX_PHYSICAL_GPUS];

bool Matches(const NVIDIAIlluminationDevice& row, uint32_t device_word, uint32_t subsystem_word)
{
    // Vendor in the low and device in the high half of each word.
    return row.vendor == (device_word & 0xFFFF) && row.device == (device_word >> 16)
        && row.subsystem_vendor == (subsystem_word & 0xFFFF) && row.subsystem_device == (subsystem_word >> 16);
}
}

DetectedControllers DetectNVIDIAIlluminationControllers()
{
    NvAPI_Load();
    int32_t gpu_count = 0;
    if(NvAPI_EnumGPUs(gpu_handles, &gpu_count) != NVAPI_OK)
    {
        return {};
    }
    gpu_count = std::clamp<int32_t>(gpu_count, 0, NVAPI_MAX_PHYSICAL_GPUS);

    DetectedControllers found;
    for(int32_t gpu = 0; gpu < gpu_count; gpu++)
    {
        uint32_t device_word = 0, subsystem_word = 0, revision = 0, ext_device = 0;
        if(NvAPI_GetGPUPCIIds(gpu_handles[gpu], &device_word, &subsystem_word, &revision, &ext_device) != NVAPI_OK)
        {
            continue;
        }
        for(const NVIDIAIlluminationDevice& row : NVIDIAIlluminationDevices)
        {
            if(!Matches(row, device_word, subsystem_word))
            {
                continue;
            }
            LOG_DEBUG("[%s] Nvidia NvAPI Illumination GPU found", row.name);
            if(row.interface_version == NVIDIA_ILLUMINATION_V1)
            {
                auto* controller = new NVIDIAIlluminationV1Controller(gpu_handles[gpu], row.rgbw_as_rgb, row.name);
                found.push_back(new RGBController_NVIDIAIlluminationV1(controller));
            }
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar nvidia_illumination_registrar("Nvidia NvAPI Illumination",
                                                                             DetectNVIDIAIlluminationControllers, true);
}
