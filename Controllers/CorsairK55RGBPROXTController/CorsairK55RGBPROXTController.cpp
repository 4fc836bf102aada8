#include "CorsairK55RGBPROXTController.h"

#include "Controllers/Common/ColorBytes.h"
#include "CorsairK55RGBPROXTTables.h"
#include "LittleEndian.h"

#include <algorithm>

namespace
{
constexpr uint8_t COMMAND = 0x08;

enum k55_pro_xt_operation : uint8_t
{
    OP_CLOSE       = 0x05,
    OP_WRITE_FIRST = 0x06,
    OP_WRITE_MORE  = 0x07,
    OP_CLEAR       = 0x09,
    OP_OPEN        = 0x0D,
};

constexpr uint8_t RESOURCE_FRAME  = 0x00;
constexpr uint8_t RESOURCE_EFFECT = 0x01;

// Data offsets: the effect write starts at byte 8, the frame write after
// four more zero bytes, continuations at byte 4.
constexpr std::size_t EFFECT_FIRST_OFFSET = 8;
constexpr std::size_t FRAME_FIRST_OFFSET  = 12;
constexpr std::size_t MORE_OFFSET         = 4;

// Effects with their own colour kind or direction codes.
constexpr int EFFECT_WATERCOLOR  = 0x0022;
constexpr int EFFECT_COLORWAVE   = 0x7BFF;
constexpr int EFFECT_RAINBOWWAVE = 0xB94C;
constexpr int EFFECT_RAIN        = 0xA07E;
constexpr int EFFECT_SPIRAL      = 0xAB87;
constexpr int EFFECT_VISOR       = 0x90C0;

constexpr uint8_t COLOR_KIND_NONE     = 0;
constexpr uint8_t COLOR_KIND_SPECIFIC = 1;
constexpr uint8_t COLOR_KIND_RANDOM   = 2;
constexpr uint8_t COLOR_KIND_OWN      = 3;    // WaterColor

static_assert(CorsairK55RGBPROXTController::FRAME_SIZE == 3 * K55_PRO_XT_PLANE_SIZE);

uint8_t ColorKind(int effect_id, unsigned int color_mode)
{
    if(effect_id == EFFECT_WATERCOLOR)
    {
        return COLOR_KIND_OWN;
    }
    switch(color_mode)
    {
        case MODE_COLORS_NONE:   return COLOR_KIND_NONE;
        case MODE_COLORS_RANDOM: return COLOR_KIND_RANDOM;
        default:                 return COLOR_KIND_SPECIFIC;
    }
}
}

uint8_t K55ProXTDirectionCode(int effect_id, unsigned int direction)
{
    switch(effect_id)
    {
        case EFFECT_COLORWAVE:
        case EFFECT_RAINBOWWAVE:
        case EFFECT_RAIN:
        case EFFECT_SPIRAL:
        case EFFECT_VISOR:
            break;
        default:
            return 0;
    }
    const bool spiral = effect_id == EFFECT_SPIRAL;
    switch(direction)
    {
        case MODE_DIRECTION_LEFT:  return spiral ? 7 : 5;
        case MODE_DIRECTION_RIGHT: return spiral ? 6 : 4;
        case MODE_DIRECTION_UP:    return 2;
        case MODE_DIRECTION_DOWN:  return 1;
        default:                   return 0;
    }
}

CorsairK55RGBPROXTController::CorsairK55RGBPROXTController(hid_device* dev_handle, const char* path,
                                                           const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name)
{
    EnterSoftwareMode();
}

void CorsairK55RGBPROXTController::Send(std::initializer_list<uint8_t> bytes)
{
    dev.SendCommand(bytes, REPORT_SIZE);
}

void CorsairK55RGBPROXTController::EnterSoftwareMode()
{
    Send({COMMAND, 0x01, 0x03, 0x00, 0x02});
    Send({COMMAND, 0x02, 0x5F});
    Send({COMMAND, OP_OPEN, 0x00, 0x01});
}

void CorsairK55RGBPROXTController::SwitchMode(bool software)
{
    if(software)
    {
        EnterSoftwareMode();
        return;
    }
    // The keyboard takes this one without the command byte.
    Send({0x00, 0x01, 0x03, 0x00, 0x01});
}

void CorsairK55RGBPROXTController::WriteChunked(uint8_t resource, std::span<const uint8_t> data,
                                                std::size_t first_offset)
{
    Report first{0x00, COMMAND, OP_WRITE_FIRST, resource};
    WriteLE32(first.data() + 4, static_cast<uint32_t>(data.size()));
    std::size_t sent = std::min(data.size(), REPORT_SIZE - first_offset);
    std::copy_n(data.begin(), sent, first.begin() + static_cast<long>(first_offset));
    dev.Send(HidReportKind::Output, first, REPORT_SIZE);

    while(sent < data.size())
    {
        Report            more{0x00, COMMAND, OP_WRITE_MORE, resource};
        const std::size_t chunk = std::min(data.size() - sent, REPORT_SIZE - MORE_OFFSET);
        std::copy_n(data.begin() + static_cast<long>(sent), chunk, more.begin() + MORE_OFFSET);
        dev.Send(HidReportKind::Output, more, REPORT_SIZE);
        sent += chunk;
    }
}

void CorsairK55RGBPROXTController::SetHardwareMode(int effect_id, unsigned int color_mode,
                                                   const std::vector<rgb_color>& colors, unsigned int speed,
                                                   unsigned int direction)
{
    EnterSoftwareMode();
    Send({COMMAND, OP_OPEN, RESOURCE_EFFECT, 0x61, 0x6D});
    Send({COMMAND, OP_CLEAR, RESOURCE_EFFECT});

    const uint8_t     kind = ColorKind(effect_id, color_mode);
    const std::size_t n    = kind == COLOR_KIND_RANDOM ? 0 : std::min(colors.size(), MAX_EFFECT_COLORS);

    std::vector<uint8_t> record = {static_cast<uint8_t>(effect_id & 0xFF),
                                   static_cast<uint8_t>((effect_id >> 8) & 0xFF),
                                   kind,
                                   static_cast<uint8_t>(speed),
                                   K55ProXTDirectionCode(effect_id, direction),
                                   0x00,
                                   static_cast<uint8_t>(n)};
    for(std::size_t i = 0; i < n; i++)
    {
        record.insert(record.end(), {0xFF, BlueByte(colors[i]), GreenByte(colors[i]), RedByte(colors[i])});
    }
    std::span<const uint8_t> ids = K55ProXTEffectKeyIds();
    record.insert(record.end(), ids.begin(), ids.end());

    WriteChunked(RESOURCE_EFFECT, record, EFFECT_FIRST_OFFSET);
    Send({COMMAND, OP_CLOSE, RESOURCE_EFFECT, 0x01});
}

void CorsairK55RGBPROXTController::SetLEDs(const std::vector<rgb_color>& colors)
{
    std::array<uint8_t, FRAME_SIZE> frame{};
    std::span<const K55ProXTKey>    keys = K55ProXTKeys();
    for(std::size_t i = 0; i < colors.size() && i < keys.size(); i++)
    {
        const std::size_t at = keys[i].position;
        if(at >= K55_PRO_XT_PLANE_SIZE)
        {
            continue;
        }
        frame[at]                             = RedByte(colors[i]);
        frame[K55_PRO_XT_PLANE_SIZE + at]     = GreenByte(colors[i]);
        frame[2 * K55_PRO_XT_PLANE_SIZE + at] = BlueByte(colors[i]);
    }
    WriteChunked(RESOURCE_FRAME, frame, FRAME_FIRST_OFFSET);
}
