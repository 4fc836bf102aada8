#include "RGBController_LenovoUSB.h"

#include "Controllers/LenovoControllers/LenovoDevices.h"
#include "Controllers/LenovoControllers/LenovoHexBytes.h"
#include "Controllers/LenovoControllers/LenovoZones.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <optional>

namespace
{
// Information reports the laptops answer; with trace logging on, all are dumped.
constexpr uint8_t INFO_FIRST = 1;
constexpr uint8_t INFO_LAST  = 7;

// The byte of an information reply that tells the keyboard (or the Y740's size).
constexpr std::size_t INFO_VALUE_BYTE = 4;

// Y740: information 1 at most this value is the 15-inch model.
constexpr uint8_t Y740_15_INCH_MAX = 100;
constexpr uint8_t Y740_SIZE_INFO   = 1;

// How a product tells its keyboard: which information report, the value that
// means a Japanese keyboard (-1: none) and the range that means ISO; any
// other value, or a short reply, keeps ANSI.
struct LenovoUSBModel
{
    uint16_t    pid;
    const char* model_text;
    bool        has_size;    // reads information 1 for the screen size first
    uint8_t     layout_info;
    int         japan_value;
    uint8_t     iso_min;
    uint8_t     iso_max;
};

constexpr LenovoUSBModel MODELS[] = {
    {0xC935, "Lenovo Y740 ",  true,  4, -1,   0x10, 0x30},
    {0xC956, "Lenovo Y750 ",  false, 4, 0x29, 0x10, 0x28},
    {0xC957, "Lenovo Y750S ", false, 1, 0x97, 0x91, 0x91},
    {0xC967, "Lenovo Y760S ", false, 1, 0x97, 0x8F, 0x8F},
    {0xC968, "Lenovo Y760 ",  false, 7, 0x29, 0x10, 0x28},
};

const LenovoUSBModel* FindModel(uint16_t pid)
{
    for(const LenovoUSBModel& m : MODELS)
    {
        if(m.pid == pid)
        {
            return &m;
        }
    }
    return nullptr;
}

// The value byte of a reply, when the reply reaches it.
std::optional<uint8_t> InfoValue(const std::vector<uint8_t>& reply)
{
    if(reply.size() <= INFO_VALUE_BYTE)
    {
        return std::nullopt;
    }
    return reply[INFO_VALUE_BYTE];
}

int32_t LayoutFrom(const LenovoUSBModel& model, uint8_t value, int32_t current)
{
    if(model.japan_value >= 0 && value == model.japan_value)
    {
        return LENOVO_LAYOUT_JAPAN;
    }
    if(value >= model.iso_min && value <= model.iso_max)
    {
        return LENOVO_LAYOUT_ISO;
    }
    return current;
}

std::string SizeText(int32_t size)
{
    return size == LENOVO_Y740_SIZE_15 ? "15\"" : "17\"";
}

uint8_t GroupOf(const led& l)
{
    return static_cast<uint8_t>(l.value >> 8);
}

uint8_t LedIdOf(const led& l)
{
    return static_cast<uint8_t>(l.value);
}
}

RGBController_LenovoUSB::RGBController_LenovoUSB(LenovoUSBController* controller_ptr) : controller(controller_ptr)
{
    modes.push_back(MakeDirectMode(0));

    name   = controller->GetName();
    type   = DEVICE_TYPE_KEYBOARD;
    vendor = "Lenovo";

    if(LogManager::Get()->GetLogLevel() >= LL_TRACE)
    {
        for(uint8_t index = INFO_FIRST; index <= INFO_LAST; index++)
        {
            const std::string dump = FormatHexBytes(controller->ReadInformation(index));
            LOG_TRACE("[Lenovo Controller] Read values [%02x]: %s", index, dump.c_str());
        }
    }

    DetectModel();
    LOG_DEBUG("[Lenovo Controller] detected: %s", description.c_str());
    SetupZones();
}

RGBController_LenovoUSB::~RGBController_LenovoUSB()
{
    Shutdown();
    controller->SendCloseCommand();
    controller.reset();
}

std::string RGBController_LenovoUSB::GetLayoutName(int32_t layout)
{
    switch(layout)
    {
    case LENOVO_LAYOUT_ISO:
        return "ISO";
    case LENOVO_LAYOUT_ANSI:
        return "ANSI";
    case LENOVO_LAYOUT_JAPAN:
        return "JAPAN";
    default:
        return "Unknown";
    }
}

void RGBController_LenovoUSB::DetectModel()
{
    detected_layout             = LENOVO_LAYOUT_ANSI;
    const LenovoUSBModel* model = FindModel(controller->GetProductId());
    if(!model)
    {
        return;
    }

    std::string text = model->model_text;
    if(model->has_size)
    {
        const std::optional<uint8_t> value = InfoValue(controller->ReadInformation(Y740_SIZE_INFO));
        detected_size = value && *value <= Y740_15_INCH_MAX ? LENOVO_Y740_SIZE_15 : LENOVO_Y740_SIZE_17;
        text += SizeText(detected_size) + " ";
    }

    if(const std::optional<uint8_t> value = InfoValue(controller->ReadInformation(model->layout_info)))
    {
        detected_layout = LayoutFrom(*model, *value, detected_layout);
    }
    description = text + GetLayoutName(detected_layout);
}

void RGBController_LenovoUSB::SetupZones()
{
    for(const LenovoZoneInfo* record : LenovoUSBZoneSet(controller->GetProductId(), detected_layout, detected_size))
    {
        if(record)
        {
            AppendLenovoZone(*this, *record, "[Lenovo Controller]");
        }
    }
    SetupColors();
}

void RGBController_LenovoUSB::DeviceUpdateLEDs()
{
    // Each run of LEDs of one group goes out as one list.
    std::vector<LenovoLedColor> run;
    uint8_t                     group = 0;
    const std::size_t           count = std::min(leds.size(), colors.size());
    for(std::size_t i = 0; i < count; i++)
    {
        const uint8_t g = GroupOf(leds[i]);
        if(g != group && !run.empty())
        {
            controller->SetGroupLeds(group, run);
            run.clear();
        }
        run.push_back({LedIdOf(leds[i]), colors[i]});
        group = g;
    }
    if(!run.empty())
    {
        controller->SetGroupLeds(group, run);
    }
}

void RGBController_LenovoUSB::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone&       z     = zones[zone_idx];
    const std::size_t first = z.start_idx;
    const std::size_t last  = std::min<std::size_t>(first + z.leds_count, std::min(leds.size(), colors.size()));

    std::vector<LenovoLedColor> list;
    for(std::size_t i = first; i < last; i++)
    {
        list.push_back({LedIdOf(leds[i]), colors[i]});
    }
    const uint8_t group = first < last ? GroupOf(leds[first]) : 0;
    controller->SetGroupLeds(group, list);
}

void RGBController_LenovoUSB::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    controller->SetSingleLed(GroupOf(leds[led_idx]), LedIdOf(leds[led_idx]), colors[led_idx]);
}
