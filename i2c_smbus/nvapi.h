#pragma once

#include <cstdint>
#include <memory>

// The NVIDIA driver calls the graphics-card families use besides the I2C bus.
// The Linux driver offers no such calls: every one reports "not available"
// (-1), so the families that use them build and find nothing.
typedef void*   NvPhysicalGpuHandle;
typedef int32_t NvAPI_Status;

constexpr int          NVAPI_MAX_PHYSICAL_GPUS   = 64;
constexpr NvAPI_Status NVAPI_OK                  = 0;
constexpr NvAPI_Status NVAPI_NOT_AVAILABLE       = -1;
// Every illumination call is followed by this pause, whatever its result.
constexpr int          NVAPI_ILLUMINATION_WAIT_MS = 30;

// Illumination call operations.
constexpr char NVAPI_ILLUMINATION_GET = 0;
constexpr char NVAPI_ILLUMINATION_SET = 1;

// The driver's illumination zone-control record, version 1, as the program
// fills and reads it (little-endian). Bytes the program does not name are the
// driver's own and go back to it as it returned them.
constexpr int      NV_ILLUMINATION_MAX_ZONES        = 32;
constexpr uint32_t NV_ILLUMINATION_CONTROL_BYTES    = 6476;
// Record size in the low 16 bits, version 1 in the high 16 bits.
constexpr uint32_t NV_ILLUMINATION_CONTROL_VERSION  = NV_ILLUMINATION_CONTROL_BYTES | (1u << 16);

enum NvIlluminationZoneType : uint32_t
{
    NV_ILLUMINATION_ZONE_RGB          = 1,
    NV_ILLUMINATION_ZONE_FIXED_COLOR  = 2,   // colour set by the card, brightness only
    NV_ILLUMINATION_ZONE_RGBW         = 3,
    NV_ILLUMINATION_ZONE_SINGLE_COLOR = 4,   // colour set by the card, brightness only
};

// Control mode 0: the zone shows the manual data below.
constexpr uint32_t NV_ILLUMINATION_CONTROL_MANUAL = 0;

struct NvIlluminationZone
{
    uint32_t type;
    uint32_t control_mode;
    // Manual data: RGB: red, green, blue, brightness; RGBW: red, green, blue,
    // white, brightness; fixed and single colour: brightness.
    uint8_t  data[192];
};
static_assert(sizeof(NvIlluminationZone) == 200);

struct NvIlluminationZoneControl
{
    uint32_t           version;
    uint32_t           default_values;   // 0: the current values, not the card's defaults
    uint32_t           zone_count;       // as the driver reports it: bound it before use
    uint8_t            reserved[64];
    NvIlluminationZone zones[NV_ILLUMINATION_MAX_ZONES];
};
static_assert(sizeof(NvIlluminationZoneControl) == NV_ILLUMINATION_CONTROL_BYTES);

// Loads the driver library and runs its initialiser.
NvAPI_Status NvAPI_Load();
// Fills up to NVAPI_MAX_PHYSICAL_GPUS handles; the count is left alone on failure.
NvAPI_Status NvAPI_EnumGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], int32_t* count);
NvAPI_Status NvAPI_GetGPUPCIIds(NvPhysicalGpuHandle gpu, uint32_t* device_id, uint32_t* subsystem_id,
                                uint32_t* revision_id, uint32_t* ext_device_id);
// set NVAPI_ILLUMINATION_SET or NVAPI_ILLUMINATION_GET, anything else -1
// without a call. `params` is an NvIlluminationZoneControl. Every call ends
// NVAPI_ILLUMINATION_WAIT_MS after the driver returned.
NvAPI_Status NvAPIIlluminationCall(NvPhysicalGpuHandle* gpu, char set, void* params);

// The driver behind the four calls above. The Linux one answers
// NVAPI_NOT_AVAILABLE to everything; tests install a fake.
class NvApiDriver
{
public:
    virtual ~NvApiDriver() = default;
    virtual NvAPI_Status Load() = 0;
    virtual NvAPI_Status EnumGPUs(NvPhysicalGpuHandle handles[NVAPI_MAX_PHYSICAL_GPUS], int32_t* count) = 0;
    virtual NvAPI_Status GetGPUPCIIds(NvPhysicalGpuHandle gpu, uint32_t* device_id, uint32_t* subsystem_id,
                                      uint32_t* revision_id, uint32_t* ext_device_id) = 0;
    // One get or set; the pause after it is the caller's.
    virtual NvAPI_Status Illumination(NvPhysicalGpuHandle* gpu, char set, NvIlluminationZoneControl* params) = 0;

    // The driver in use: the system's unless a test installed another.
    static std::shared_ptr<NvApiDriver> Current();
    // nullptr restores the system's.
    static void SetCurrent(std::shared_ptr<NvApiDriver> driver);
};
