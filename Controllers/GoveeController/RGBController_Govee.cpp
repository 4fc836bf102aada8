#include "RGBController_Govee.h"

#include "RGBControllerHelpers.h"

#include <iterator>
#include <shared_mutex>

namespace
{
enum GoveeModeValue : int32_t
{
    GOVEE_MODE_STATIC = 0,
    GOVEE_MODE_DIRECT = 1,
};

constexpr uint32_t GOVEE_BRIGHTNESS_MAX = 100;
constexpr uint32_t NO_LED               = 0xFFFFFFFF;

struct GoveeModel
{
    const char*     sku;
    GoveeDeviceInfo info;
};

const GoveeModel GOVEE_DEVICE_TABLE[] = {
    {"H6022", {132, GOVEE_LAYOUT_MATRIX, 12, 0, true}},
    {"H6046", {20, GOVEE_LAYOUT_LIGHT_BARS, 0, 10, true}},
    {"H612F", {12, GOVEE_LAYOUT_STRIP, 0, 0, true}},
    {"H619A", {20, GOVEE_LAYOUT_STRIP, 0, 0, true}},
    {"H70B1", {20, GOVEE_LAYOUT_STRIP, 0, 0, true}},
    {"H607C", {174, GOVEE_LAYOUT_STRIP, 0, 0, true}},
    {"H6069", {20, GOVEE_LAYOUT_STRIP, 0, 0, true}},
};

// A snake from the bottom right corner: the bottom row runs right to left.
std::vector<uint32_t> SnakeMap(uint32_t height, uint32_t width)
{
    std::vector<uint32_t> map(static_cast<std::size_t>(height) * width);
    for(uint32_t r = 0; r < height; r++)
    {
        for(uint32_t c = 0; c < width; c++)
        {
            uint32_t base = (height - 1 - r) * width;
            map[r * width + c] = ((r + height) % 2 == 1) ? base + (width - 1 - c) : base + c;
        }
    }
    return map;
}

// Two upright bars: the left one holds the second half of the LEDs.
std::vector<uint32_t> BarsMap(uint32_t height, uint32_t width)
{
    std::vector<uint32_t> map(static_cast<std::size_t>(height) * width, NO_LED);
    for(uint32_t i = 0; i < height; i++)
    {
        map[i * width]             = height + i;
        map[i * width + width - 1] = i;
    }
    return map;
}
}

std::optional<GoveeDeviceInfo> GoveeDeviceFor(const std::string& sku)
{
    for(const GoveeModel& model : GOVEE_DEVICE_TABLE)
    {
        if(sku == model.sku)
        {
            return model.info;
        }
    }
    return std::nullopt;
}

RGBController_Govee::RGBController_Govee(std::unique_ptr<GoveeController> controller_in)
    : controller(std::move(controller_in))
{
    name        = "Govee " + controller->GetSku();
    vendor      = "Govee";
    description = "Govee Device";
    location    = controller->GetLocation();
    version     = controller->GetVersion();
    type        = DEVICE_TYPE_LIGHT;

    mode static_mode;
    static_mode.name           = "Static";
    static_mode.value          = GOVEE_MODE_STATIC;
    static_mode.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    static_mode.brightness_max = GOVEE_BRIGHTNESS_MAX;
    static_mode.brightness     = GOVEE_BRIGHTNESS_MAX;
    static_mode.colors_min     = 1;
    static_mode.colors_max     = 1;
    static_mode.colors         = {0};
    static_mode.color_mode     = MODE_COLORS_MODE_SPECIFIC;
    modes.push_back(static_mode);

    mode direct           = MakeDirectMode(GOVEE_MODE_DIRECT);
    direct.flags          = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
    direct.brightness_max = GOVEE_BRIGHTNESS_MAX;
    direct.brightness     = GOVEE_BRIGHTNESS_MAX;
    modes.push_back(direct);
    active_mode = 0;

    SetupZones();
    last_send        = Clock::Now();
    keepalive_thread = std::thread(&RGBController_Govee::KeepaliveThread, this);
}

RGBController_Govee::~RGBController_Govee()
{
    // The keep-alive takes the data lock, which Shutdown keeps: it is stopped
    // first, woken from its pause at once.
    keepalive_pause.Stop();
    if(keepalive_thread.joinable())
    {
        keepalive_thread.join();
    }
    Shutdown();
    controller.reset();
}

void RGBController_Govee::SetupZones()
{
    std::optional<GoveeDeviceInfo> model = GoveeDeviceFor(controller->GetSku());
    GoveeDeviceInfo                info  = model.value_or(GoveeDeviceInfo{1, GOVEE_LAYOUT_STRIP, 0, 0, false});
    razer_frames                         = info.razer_frames;
    uint32_t n                           = info.led_count;

    zone z;
    z.leds_count = z.leds_min = z.leds_max = n;
    leds.clear();
    if(info.layout == GOVEE_LAYOUT_MATRIX)
    {
        uint32_t width = info.columns == 0 ? 1 : info.columns;
        uint32_t height = n / width;
        z.name = "Govee Matrix";
        z.type = ZONE_TYPE_MATRIX;
        std::vector<uint32_t> map = SnakeMap(height, width);
        z.matrix_map.Set(height, width, map.data());
        leds = NumberedLEDs("Govee LED ", n, 0);
    }
    else if(info.layout == GOVEE_LAYOUT_LIGHT_BARS)
    {
        uint32_t height = n / 2;
        uint32_t width  = info.bar_gap + 2;
        z.name = "Light Bars";
        z.type = ZONE_TYPE_MATRIX;
        std::vector<uint32_t> map = BarsMap(height, width);
        z.matrix_map.Set(height, width, map.data());
        for(uint32_t i = 0; i < n; i++)
        {
            led l;
            l.name = i < height ? "Right Bar LED " + std::to_string(i + 1) : "Left Bar LED " + std::to_string(i - height + 1);
            leds.push_back(l);
        }
    }
    else
    {
        z.name = "Govee Strip";
        z.type = ZONE_TYPE_LINEAR;
        leds   = NumberedLEDs("Govee LED ", n, 0);
    }
    zones = {z};
    SetupColors();
}

void RGBController_Govee::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zones[zone_idx].type == ZONE_TYPE_MATRIX)
    {
        return;
    }
    leds = NumberedLEDs("Govee LED ", zones[zone_idx].leds_count, 0);
    SetupColors();
    DeviceUpdateLEDs();
}

void RGBController_Govee::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    last_send                 = Clock::Now();
    const mode*  active       = ActiveModeOf(*this);
    unsigned int brightness   = active ? active->brightness : GOVEE_BRIGHTNESS_MAX;
    if(razer_frames)
    {
        controller->SendRazerColors(colors.data(), colors.size());
        controller->SendBrightness(brightness);
        return;
    }
    if(!state_sent)
    {
        controller->SendTurn(1);
    }
    controller->SendColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]));
    controller->SendBrightness(brightness);
    last_color      = colors[0];
    last_brightness = brightness;
    state_sent      = true;
}

void RGBController_Govee::SendStatic(rgb_color color, unsigned int brightness, bool always)
{
    last_send = Clock::Now();
    if(always || !state_sent || color != last_color)
    {
        controller->SendTurn(1);
        controller->SendColor(RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
        last_color = color;
    }
    if(always || !state_sent || brightness != last_brightness)
    {
        controller->SendBrightness(brightness);
        last_brightness = brightness;
    }
    state_sent = true;
}

void RGBController_Govee::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }
    if(active->value == GOVEE_MODE_STATIC)
    {
        SendStatic(ModeColorOrBlack(*active, 0), active->brightness, false);
    }
    else if(active->value == GOVEE_MODE_DIRECT)
    {
        if(razer_frames)
        {
            controller->SendRazerEnable();
        }
        last_send = Clock::Now();
        DeviceUpdateLEDs();
    }
}

void RGBController_Govee::KeepaliveThread()
{
    while(!keepalive_pause.Stopped())
    {
        // A shut-down lamp keeps its data lock for good (the window's exit shuts
        // every device down before it deletes them): that tick sends nothing,
        // and the destructor still finds this thread in its pause.
        std::shared_lock<std::shared_mutex> data_lock(access_mutex, std::try_to_lock);
        if(data_lock.owns_lock())
        {
            std::lock_guard<std::mutex>         device_lock(device_mutex);
            const mode*                         active = ActiveModeOf(*this);
            if(active != nullptr && Clock::Now() - last_send > KEEPALIVE_AFTER)
            {
                if(active->value == GOVEE_MODE_STATIC)
                {
                    SendStatic(ModeColorOrBlack(*active, 0), active->brightness, true);
                }
                else if(active->value == GOVEE_MODE_DIRECT)
                {
                    if(razer_frames)
                    {
                        controller->SendRazerEnable();
                    }
                    DeviceUpdateLEDs();
                }
            }
        }
        data_lock = {};
        keepalive_pause.Pause(KEEPALIVE_TICK);
    }
}
