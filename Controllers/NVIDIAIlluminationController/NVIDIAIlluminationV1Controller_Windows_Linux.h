#pragma once

// NVIDIA cards whose lighting the display driver drives: every change reads the
// driver's whole zone-control record, edits one zone and writes it back.

#include "RGBControllerTypes.h"
#include "nvapi.h"

#include <cstdint>
#include <string>
#include <vector>

enum NVIDIAIlluminationMode : uint8_t
{
    NVIDIA_ILLUMINATION_MODE_OFF   = 0,
    NVIDIA_ILLUMINATION_MODE_COLOR = 1,
};

struct NVIDIAIlluminationZoneSettings
{
    uint8_t   brightness = 0;   // percent, 0 to 100
    rgb_color color      = 0;
};

class NVIDIAIlluminationV1Controller
{
public:
    // An RGBW zone moves near-grey colours to its white channel unless
    // `rgbw_as_rgb` is set.
    NVIDIAIlluminationV1Controller(NvPhysicalGpuHandle gpu, uint8_t rgbw_as_rgb, std::string name);

    std::string GetName() const;

    // Refills the record from the driver; the driver's status, also kept.
    NvAPI_Status GetControl();
    // GetControl(), then the type of each reported zone (at most
    // NV_ILLUMINATION_MAX_ZONES), in zone order.
    std::vector<int32_t> GetZoneTypes();
    // Red, green and blue of a zone in the record as last read; no driver call.
    rgb_color GetZoneColor(uint8_t zone) const;
    // Reads the record, sets one zone and writes the record back. Nothing is
    // written when the read fails: the record would not be the driver's.
    void SetZoneControl(uint8_t zone, uint8_t mode, const NVIDIAIlluminationZoneSettings& settings);

private:
    NvAPI_Status Call(char operation);
    void         SetZoneColor(NvIlluminationZone& zone, const NVIDIAIlluminationZoneSettings& settings) const;

    NvPhysicalGpuHandle       gpu;
    uint8_t                   rgbw_as_rgb;
    NvIlluminationZoneControl control{};
    NvAPI_Status              status = NVAPI_OK;
    std::string               name;
};
