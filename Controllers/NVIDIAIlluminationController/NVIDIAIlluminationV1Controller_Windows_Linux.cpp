#include "NVIDIAIlluminationV1Controller_Windows_Linux.h"

#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Manual data bytes of each zone type.
enum ZoneData : size_t
{
    RGB_RED = 0, RGB_GREEN = 1, RGB_BLUE = 2, RGB_BRIGHTNESS = 3,
    RGBW_WHITE = 3, RGBW_BRIGHTNESS = 4,
    FIXED_BRIGHTNESS = 0,
};

// An RGBW zone shows a colour whose components lie this close together on its
// white LED instead.
constexpr int RGBW_GREY_SPREAD_MAX = 10;

constexpr rgb_color BLACK = 0;

void PutRGB(NvIlluminationZone& zone, uint8_t red, uint8_t green, uint8_t blue)
{
    zone.data[RGB_RED]   = red;
    zone.data[RGB_GREEN] = green;
    zone.data[RGB_BLUE]  = blue;
}
}

NVIDIAIlluminationV1Controller::NVIDIAIlluminationV1Controller(NvPhysicalGpuHandle gpu_handle, uint8_t rgbw_flag,
                                                               std::string card_name)
    : gpu(gpu_handle), rgbw_as_rgb(rgbw_flag), name(std::move(card_name))
{
}

std::string NVIDIAIlluminationV1Controller::GetName() const
{
    return name;
}

NvAPI_Status NVIDIAIlluminationV1Controller::Call(char operation)
{
    status = NvAPIIlluminationCall(&gpu, operation, &control);
    if(status != NVAPI_OK)
    {
        LOG_DEBUG("NVAPI return code not NVAPI_OK: %d", status);
    }
    return status;
}

NvAPI_Status NVIDIAIlluminationV1Controller::GetControl()
{
    std::memset(&control, 0, sizeof(control));
    control.version        = NV_ILLUMINATION_CONTROL_VERSION;
    control.default_values = 0;
    return Call(NVAPI_ILLUMINATION_GET);
}

std::vector<int32_t> NVIDIAIlluminationV1Controller::GetZoneTypes()
{
    GetControl();
    uint32_t             count = std::min<uint32_t>(control.zone_count, NV_ILLUMINATION_MAX_ZONES);
    std::vector<int32_t> types;
    for(uint32_t i = 0; i < count; i++)
    {
        types.push_back(static_cast<int32_t>(control.zones[i].type));
    }
    return types;
}

rgb_color NVIDIAIlluminationV1Controller::GetZoneColor(uint8_t zone) const
{
    if(zone >= NV_ILLUMINATION_MAX_ZONES)
    {
        return BLACK;
    }
    const uint8_t* data = control.zones[zone].data;
    return ToRGBColor(data[RGB_RED], data[RGB_GREEN], data[RGB_BLUE]);
}

void NVIDIAIlluminationV1Controller::SetZoneColor(NvIlluminationZone& zone,
                                                  const NVIDIAIlluminationZoneSettings& settings) const
{
    uint8_t red   = static_cast<uint8_t>(RGBGetRValue(settings.color));
    uint8_t green = static_cast<uint8_t>(RGBGetGValue(settings.color));
    uint8_t blue  = static_cast<uint8_t>(RGBGetBValue(settings.color));
    switch(zone.type)
    {
    case NV_ILLUMINATION_ZONE_RGB:
        PutRGB(zone, red, green, blue);
        zone.data[RGB_BRIGHTNESS] = settings.brightness;
        break;
    case NV_ILLUMINATION_ZONE_RGBW:
    {
        uint8_t white = 0;
        uint8_t low   = std::min({red, green, blue});
        uint8_t high  = std::max({red, green, blue});
        if(!rgbw_as_rgb && high - low <= RGBW_GREY_SPREAD_MAX)
        {
            white = static_cast<uint8_t>((low + high) / 2);
            red = green = blue = 0;
        }
        PutRGB(zone, red, green, blue);
        zone.data[RGBW_WHITE]      = white;
        zone.data[RGBW_BRIGHTNESS] = settings.brightness;
        break;
    }
    case NV_ILLUMINATION_ZONE_FIXED_COLOR:
    case NV_ILLUMINATION_ZONE_SINGLE_COLOR:
        zone.data[FIXED_BRIGHTNESS] = settings.color == BLACK ? 0 : settings.brightness;
        break;
    default:
        break;
    }
}

void NVIDIAIlluminationV1Controller::SetZoneControl(uint8_t zone, uint8_t mode,
                                                    const NVIDIAIlluminationZoneSettings& settings)
{
    if(zone >= NV_ILLUMINATION_MAX_ZONES || GetControl() != NVAPI_OK)
    {
        return;
    }
    NvIlluminationZone& z = control.zones[zone];
    switch(mode)
    {
    case NVIDIA_ILLUMINATION_MODE_OFF:
        // Black at brightness 0 clears every channel of every zone type.
        z.control_mode = NV_ILLUMINATION_CONTROL_MANUAL;
        SetZoneColor(z, {0, BLACK});
        break;
    case NVIDIA_ILLUMINATION_MODE_COLOR:
        z.control_mode = NV_ILLUMINATION_CONTROL_MANUAL;
        SetZoneColor(z, settings);
        break;
    default:
        break;
    }
    Call(NVAPI_ILLUMINATION_SET);
}
