/*
 * Presents each active channel of the card as a zone with one LED and turns the active mode and
 * the colours into channel packets. Sending goes through one helper, which chooses between the
 * colour-only packet and the full mode packet. Zone i, LED i and colour i all mean the
 * controller's i-th active channel, whose hardware number can differ from i.
 */
#include "RGBController_ASRockGPUSMBus.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

#include <mutex>
#include <shared_mutex>
#include <string>

namespace
{
using Controller = ASRockGPUSMBusController;

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t COLOR_EFFECT_FLAGS = EFFECT_FLAGS | MODE_FLAG_HAS_PER_LED_COLOR;

// Mode values are the card's mode codes.
const ModeSpec ASROCK_GPU_MODES[] = {
    {"Direct", Controller::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", 0x01, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
     MODE_COLORS_PER_LED},
    {"Breathing", 0x02, COLOR_EFFECT_FLAGS, MODE_COLORS_PER_LED},
    {"Strobe", 0x03, COLOR_EFFECT_FLAGS, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 0x04, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Random", 0x05, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Wave", 0x07, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Spring", 0x09, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Stack", 0x0B, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Scan", 0x0D, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Rainbow", 0x0E, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Off", 0x00, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
};

// The last values, 128 and 255, equal the controller's DEFAULT_SPEED (0x80) and DEFAULT_BRIGHTNESS
// (0xFF).
constexpr ModeRanges ASROCK_GPU_RANGES = {{0, 255, 128}, {0, 255, 255}};

// Channel 3 becomes "ARGB Header"; channel 5 has no label and becomes "Channel 5".
std::string ZoneName(uint8_t channel)
{
    const char* label = Controller::ChannelLabel(channel);
    return label != nullptr ? label : "Channel " + std::to_string(channel);
}

// Modes without the speed flag, such as "Static", send 0x80 whatever their speed field holds.
uint8_t ModeSpeed(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_SPEED) ? LowByte(static_cast<int>(m.speed)) : Controller::DEFAULT_SPEED;
}

// "Direct" and "Off" lack the brightness flag and go out with 0xFF.
uint8_t ModeBrightness(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? LowByte(static_cast<int>(m.brightness))
                                                : Controller::DEFAULT_BRIGHTNESS;
}
}

RGBController_ASRockGPUSMBus::RGBController_ASRockGPUSMBus(ASRockGPUSMBusController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "ASRock", "ASRock GPU RGB Controller")
{
    AppendModes(modes, ASROCK_GPU_MODES, ASROCK_GPU_RANGES);
    std::vector<FixedZoneSpec> specs;
    for(uint8_t i = 0; i < controller->GetChannelCount(); i++)
    {
        std::string name = ZoneName(controller->GetChannelNumber(i));
        specs.push_back({name, ZONE_TYPE_SINGLE, {{name, 0}}});
    }
    SetupFixedZones(*this, specs);
}

RGBController_ASRockGPUSMBus::~RGBController_ASRockGPUSMBus()
{
    // Has to run in this destructor: after it, virtual calls no longer reach the overrides of this
    // class.
    Shutdown();
}

// Sends nothing without an active mode or for an index past the channels. A channel that has no
// colour entry is sent as black.
void RGBController_ASRockGPUSMBus::SendChannel(uint32_t i, bool direct_colour_only)
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr || i >= controller->GetChannelCount())
    {
        return;
    }
    const uint8_t   channel = controller->GetChannelNumber(i);
    const rgb_color color   = i < colors.size() ? colors[i] : 0;
    const uint8_t   red     = RedByte(color);
    const uint8_t   green   = GreenByte(color);
    const uint8_t   blue    = BlueByte(color);
    // A mode update passes false, so that switching to "Direct" sends the full packet with mode
    // 0xE1; later colour updates need only the colour.
    if(direct_colour_only && active->value == Controller::MODE_DIRECT)
    {
        controller->SetChannelColor(channel, red, green, blue);
        return;
    }
    controller->SetChannelMode(channel, LowByte(active->value), ModeSpeed(*active), ModeBrightness(*active), red, green,
                               blue);
}

void RGBController_ASRockGPUSMBus::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    // Outside "Direct" the colour travels inside the mode packet, so new colours mean sending the
    // whole mode again.
    if(active == nullptr || active->value != Controller::MODE_DIRECT)
    {
        DeviceUpdateMode();
        return;
    }
    for(uint32_t i = 0; i < controller->GetChannelCount(); i++)
    {
        SendChannel(i, true);
    }
}

void RGBController_ASRockGPUSMBus::DeviceUpdateMode()
{
    for(uint32_t i = 0; i < controller->GetChannelCount(); i++)
    {
        SendChannel(i, false);
    }
}

void RGBController_ASRockGPUSMBus::DeviceSaveMode()
{
    // The mode goes to all channels before the save, so that the save follows the state it is
    // meant to keep.
    DeviceUpdateMode();
    controller->SaveToFlash();
}

void RGBController_ASRockGPUSMBus::UpdateZoneLEDs(uint32_t zone_idx)
{
    // No update event; the locks keep the colours and the bus turn whole.
    std::shared_lock<std::shared_mutex> data_lock(access_mutex);
    // Exclusive, unlike the data lock: SendChannel only reads modes and colours, but the bus takes
    // one sender at a time.
    std::lock_guard<std::mutex>         device_lock(device_mutex);
    SendChannel(zone_idx, true);
}

void RGBController_ASRockGPUSMBus::UpdateSingleLED(uint32_t led_idx)
{
    // Each zone has exactly one LED, so the LED index is also the zone index.
    UpdateZoneLEDs(led_idx);
}
