#include "RGBController_RGBFusion2USB.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>

namespace
{
constexpr int32_t  VALUE_DIRECT       = 0xFFFF;
constexpr int32_t  EFFECT_STATIC      = 1;
constexpr int      WHOLE_BOARD_HEADER = 2;    // whole-board effects play from this header
constexpr uint8_t  FULL_BRIGHTNESS    = 255;
constexpr long long FLASH_GAP_MS      = 20;
constexpr uint32_t STRIP_ZONE_FLAGS   = 0x3E;
constexpr uint32_t GEN2_ZONE_FLAGS    = ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;
constexpr uint32_t SEGMENT_GROUP      = 0x1;
constexpr uint32_t SEGMENT_DATA       = 0x2;

struct ModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    speed_min, speed_max;
    uint32_t    brightness_max;
    uint32_t    colors;
    uint32_t    speed, brightness;
    uint32_t    color_mode;
};

// Speed runs from 9 (slowest) to 0 (fastest).
constexpr ModeRow MODES[] = {
    {"Direct", VALUE_DIRECT, 0x030, 0, 0, 255, 0, 0, 255, MODE_COLORS_PER_LED},
    {"Static", 1, 0x150, 0, 0, 255, 1, 0, 255, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 2, 0x1D1, 9, 0, 100, 1, 4, 100, MODE_COLORS_MODE_SPECIFIC},
    {"Flashing", 3, 0x1D1, 9, 0, 255, 1, 4, 255, MODE_COLORS_MODE_SPECIFIC},
    {"Color Cycle", 4, 0x111, 9, 0, 255, 0, 4, 255, MODE_COLORS_NONE},
    {"Double Flash", 15, 0x1D1, 9, 0, 255, 1, 4, 255, MODE_COLORS_MODE_SPECIFIC},
    {"Wave", 6, 0x511, 9, 0, 255, 0, 4, 255, MODE_COLORS_NONE},
    {"Random", 8, 0x110, 0, 0, 255, 0, 0, 255, MODE_COLORS_NONE},
    {"Wave 1", 9, 0x510, 0, 0, 255, 0, 0, 255, MODE_COLORS_NONE},
    {"Wave 2", 10, 0x510, 0, 0, 255, 0, 0, 255, MODE_COLORS_NONE},
    {"Wave 3", 11, 0x510, 0, 0, 255, 0, 0, 255, MODE_COLORS_NONE},
    {"Wave 4", 12, 0x510, 0, 0, 255, 0, 0, 255, MODE_COLORS_NONE},
};

struct ModeBit
{
    int32_t  value;
    uint32_t bit;
};

// Which capability bit allows each effect; bit 0x002 allows none of ours.
constexpr ModeBit MODE_BITS[] = {
    {2, 0x001}, {4, 0x004}, {3, 0x008}, {8, 0x010}, {6, 0x020},
    {15, 0x040}, {9, 0x080}, {11, 0x080}, {10, 0x100}, {12, 0x100},
};

enum class SlotKind { Single, Strip, Fixed };

// Runs its function when the scope ends, whichever way it returns.
template<typename F> struct AtScopeEnd
{
    F f;
    ~AtScopeEnd() { f(); }
};
template<typename F> AtScopeEnd(F) -> AtScopeEnd<F>;

SlotKind Classify(const RGBFusion2USBHeaderSlot& s)
{
    if(s.min_leds == 1 && s.max_leds == 1)
    {
        return SlotKind::Single;
    }
    return s.min_leds < s.max_leds ? SlotKind::Strip : SlotKind::Fixed;
}

// Whether a zone's user segments still describe the chained devices.
bool SegmentsMatch(const std::vector<segment>& segs, const RGBFusion2USBProbeResult& probe)
{
    size_t s = 0;
    for(uint16_t device_leds : probe.leds)
    {
        if(s >= segs.size() || !(segs[s].flags & SEGMENT_GROUP))
        {
            return false;
        }
        s++;
        uint64_t sum   = 0;
        size_t   parts = 0;
        while(s < segs.size() && !(segs[s].flags & SEGMENT_GROUP))
        {
            const segment& d = segs[s];
            if(!(d.flags & SEGMENT_DATA) || d.type != ZONE_TYPE_LINEAR || d.leds_count == 0)
            {
                return false;
            }
            sum += d.leds_count;
            parts++;
            s++;
        }
        if(parts == 0 || sum != device_leds)
        {
            return false;
        }
    }
    return s == segs.size();
}

std::vector<segment> DefaultSegments(const RGBFusion2USBProbeResult& probe)
{
    std::vector<segment> out;
    uint32_t             start = 0;
    for(size_t k = 0; k < probe.leds.size(); k++)
    {
        segment group;
        group.name  = "Strip " + std::to_string(k + 1);
        group.type  = ZONE_TYPE_LINEAR;
        group.flags = SEGMENT_GROUP;
        segment data = group;
        data.start_idx  = start;
        data.leds_count = probe.leds[k];
        data.flags      = SEGMENT_DATA;
        out.push_back(group);
        out.push_back(data);
        start += probe.leds[k];
    }
    return out;
}
}

RGBController_RGBFusion2USB::RGBController_RGBFusion2USB(RGBFusion2USBController* controller_ptr, std::string name_in)
    : detector_name(std::move(name_in)), controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_MOTHERBOARD;
    description = controller->GetDeviceDescription();
    version     = controller->GetFWVersion();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerial();
    product_id  = controller->GetProductID();
    device_num  = controller->GetDeviceNum();

    SetupModes();
    if(!controller->SupportsFlashSave())
    {
        for(mode& m : modes)
        {
            m.flags &= ~uint32_t(MODE_FLAG_MANUAL_SAVE);
        }
    }
    if(!controller->HasInformation())
    {
        LOG_WARNING("[RGBController_RGBFusion2USB] No information report from %s", location.c_str());
    }
    SelectLayout();
    SetupZones();
}

void RGBController_RGBFusion2USB::ReportFailedSends()
{
    uint32_t runs = controller->GetFailedSendRuns();
    if(runs == reported_failure_runs)
    {
        return;
    }
    reported_failure_runs = runs;
    LOG_WARNING("[RGBController_RGBFusion2USB] Report %02X to %s was not sent", controller->GetLastFailedCommand(),
                location.c_str());
}

RGBController_RGBFusion2USB::~RGBController_RGBFusion2USB()
{
    Shutdown();
    const mode* m = ActiveMode();
    if(persist && m && (m->flags & MODE_FLAG_MANUAL_SAVE))
    {
        SaveToFlash();
    }
    controller.reset();
}

void RGBController_RGBFusion2USB::SetupModes()
{
    for(const ModeRow& row : MODES)
    {
        mode m;
        m.name           = row.name;
        m.value          = row.value;
        m.flags          = row.flags;
        m.speed_min      = row.speed_min;
        m.speed_max      = row.speed_max;
        m.brightness_min = 0;
        m.brightness_max = row.brightness_max;
        m.colors_min     = row.colors;
        m.colors_max     = row.colors;
        m.speed          = row.speed;
        m.brightness     = row.brightness;
        m.color_mode     = row.color_mode;
        m.colors.assign(row.colors, ToRGBColor(0, 0, 0));
        modes.push_back(m);
    }
}

/*---------------------------------------------------------*\
| Board layout                                              |
\*---------------------------------------------------------*/
void RGBController_RGBFusion2USB::SelectLayout()
{
    bool   it5711   = controller->IsIT5711();
    size_t fallback = RGBFUSION2_FALLBACK_GENERIC;
    if(device_num == 1)
    {
        fallback = it5711 ? RGBFUSION2_FALLBACK_IT5711_MCU1 : RGBFUSION2_FALLBACK_GENERIC_MCU1;
    }
    else if(it5711)
    {
        fallback = RGBFUSION2_FALLBACK_IT5711;
    }
    else if(product_id == RGBFusion2USBController::PID_IT82950)
    {
        fallback = RGBFUSION2_FALLBACK_IT82950;
    }
    else if(controller->IsGCUSB())
    {
        fallback = RGBFUSION2_FALLBACK_GC_USB;
    }

    const std::vector<RGBFusion2USBBoardLayout>& table = RGBFusion2USBBoardTable();
    table_index = fallback;
    auto found  = std::find_if(table.begin(), table.end(), [this](const RGBFusion2USBBoardLayout& e) {
        return e.board == name && e.device_num == device_num;
    });
    if(found != table.end())
    {
        table_index = static_cast<size_t>(found - table.begin());
    }
    else
    {
        LOG_INFO("[RGBController_RGBFusion2USB] No layout for board \"%s\" (controller %u); using %s", name.c_str(),
                 device_num, table[fallback].board.c_str());
    }

    const RGBFusion2USBBoardLayout& entry = table[table_index];
    layout            = entry.slots;
    capability        = entry.capability;
    layout_device_num = entry.device_num;
    layout_board      = entry.board;

    if(it5711)
    {
        AdjustOnboardLedCounts(controller->GetLayoutKind(), controller->GetLayoutVariant());
    }
    BuildConfiguration();
    ApplyConfiguration(false);
    RemoveUnsupportedModes(capability & RGBFUSION2_EFFECT_MASK);
}

void RGBController_RGBFusion2USB::AdjustOnboardLedCounts(uint8_t kind, uint8_t variant)
{
    std::pair<uint16_t, uint16_t> counts = RGBFusion2USBOnboardLedCounts(kind, variant, capability);
    for(const RGBFusion2USBHeaderSlot*& slot : layout)
    {
        if(!slot)
        {
            continue;
        }
        uint16_t count = slot->header == 9 ? counts.first : (slot->header == 10 ? counts.second : 0);
        if(count == 0)
        {
            continue;
        }
        auto adjusted      = std::make_unique<RGBFusion2USBHeaderSlot>(*slot);
        adjusted->min_leds = count;
        adjusted->max_leds = count;
        slot               = adjusted.get();
        owned_slots.push_back(std::move(adjusted));
    }
}

void RGBController_RGBFusion2USB::RemoveUnsupportedModes(uint32_t mask)
{
    auto unsupported = [mask](const mode& m) {
        if(m.value == EFFECT_STATIC || m.value == VALUE_DIRECT)
        {
            return false;
        }
        for(const ModeBit& b : MODE_BITS)
        {
            if(b.value == m.value)
            {
                return (mask & b.bit) == 0;
            }
        }
        return true;
    };
    modes.erase(std::remove_if(modes.begin(), modes.end(), unsupported), modes.end());
    if(active_mode >= static_cast<int>(modes.size()))
    {
        active_mode = 0;
    }
}

size_t RGBController_RGBFusion2USB::SlotCount() const
{
    size_t n = 0;
    while(n < layout.size() && layout[n])
    {
        n++;
    }
    return n;
}

const RGBFusion2USBHeaderSlot* RGBController_RGBFusion2USB::StripSlot(int output) const
{
    for(size_t i = 0; i < SlotCount(); i++)
    {
        const RGBFusion2USBHeaderSlot* s = layout[i];
        if(s->min_leds < s->max_leds
           && RGBFusion2USBController::HeaderOutput(static_cast<int>(s->header)) == output)
        {
            return s;
        }
    }
    return nullptr;
}

/*---------------------------------------------------------*\
| Zones                                                     |
\*---------------------------------------------------------*/
void RGBController_RGBFusion2USB::SetupZones()
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    leds.clear();
    colors.clear();
    size_t count      = SlotCount();
    bool   had_zones  = !zones.empty();
    zones.resize(count);

    std::vector<RGBFusion2USBProbeResult> probes;
    if(gen2_active)
    {
        probes = controller->GetGen2ProbeResults();
    }
    std::array<unsigned int, 6> group_counts{};

    for(size_t i = 0; i < count; i++)
    {
        const RGBFusion2USBHeaderSlot& slot = *layout[i];
        zone&                          z    = zones[i];
        SlotKind                       kind = Classify(slot);
        int output = RGBFusion2USBController::HeaderOutput(static_cast<int>(slot.header));
        const RGBFusion2USBProbeResult* probe = nullptr;
        if(kind == SlotKind::Strip && output < static_cast<int>(probes.size()) && probes[output].total > 0)
        {
            probe = &probes[output];
        }

        if(probe)
        {
            bool keep_segments = (z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS) && SegmentsMatch(z.segments, *probe);
            z.name       = slot.name;
            z.type       = ZONE_TYPE_SEGMENTED;
            z.leds_count = z.leds_min = z.leds_max = static_cast<uint32_t>(probe->total);
            z.matrix_map.Set(0, 0, nullptr);
            z.flags = GEN2_ZONE_FLAGS | (keep_segments ? uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS) : 0);
            if(!keep_segments)
            {
                z.segments = DefaultSegments(*probe);
            }
        }
        else if(kind == SlotKind::Single)
        {
            z.name       = slot.name;
            z.type       = ZONE_TYPE_SINGLE;
            z.leds_count = z.leds_min = z.leds_max = 1;
            z.flags      = 0;
            z.matrix_map.Set(0, 0, nullptr);
            z.segments.clear();
        }
        else
        {
            if(!(had_zones && (z.flags & ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE)))
            {
                z.flags      = STRIP_ZONE_FLAGS;
                z.name       = slot.name;
                z.type       = ZONE_TYPE_LINEAR;
                z.leds_count = slot.min_leds;
                z.matrix_map.Set(0, 0, nullptr);
                z.segments.clear();
            }
            z.leds_min = slot.min_leds;
            z.leds_max = slot.max_leds;
            if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))       z.name = slot.name;
            if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))       z.leds_count = slot.min_leds;
            if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))       z.type = ZONE_TYPE_LINEAR;
            if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP)) z.matrix_map.Set(0, 0, nullptr);
            if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS))   z.segments.clear();
            // A size from a profile or a peer stays inside what the header takes.
            z.leds_count = std::clamp<uint32_t>(z.leds_count, z.leds_min, z.leds_max);
        }

        if(z.modes.empty())
        {
            for(const mode& m : modes)
            {
                if(!(m.flags & MODE_FLAG_REQUIRES_ZONE_MODE_RESET))
                {
                    z.modes.push_back(m);
                }
            }
            z.active_mode = -1;
        }

        for(uint32_t l = 0; l < z.leds_count; l++)
        {
            led new_led;
            new_led.name  = (z.type == ZONE_TYPE_SINGLE) ? z.name : z.name + ", LED " + std::to_string(l + 1);
            new_led.value = slot.header;
            leds.push_back(new_led);
        }
        if(z.type != ZONE_TYPE_SINGLE)
        {
            group_counts[RGBFusion2USBController::HeaderGroup(static_cast<int>(slot.header))] = z.leds_count;
        }
    }

    controller->SetLedCount(group_counts[0], group_counts[1], group_counts[2], group_counts[3], group_counts[4],
                            group_counts[5]);
    controller->SetDirectMode(RGBFusion2USBController::ALL_HEADERS, true);
    SetupColors();
}

/*---------------------------------------------------------*\
| Updates                                                   |
\*---------------------------------------------------------*/
const mode* RGBController_RGBFusion2USB::ActiveMode() const
{
    if(active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return nullptr;
    }
    return &modes[active_mode];
}

const mode& RGBController_RGBFusion2USB::ZoneMode(const zone& z, const mode& device_mode) const
{
    if(z.active_mode >= 0 && static_cast<size_t>(z.active_mode) < z.modes.size())
    {
        return z.modes[z.active_mode];
    }
    return device_mode;
}

void RGBController_RGBFusion2USB::SendZone(const zone& z, const mode& m)
{
    bool      direct = (m.value == VALUE_DIRECT);
    bool      random = (m.color_mode == MODE_COLORS_RANDOM);
    rgb_color color  = (m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty()) ? m.colors[0] : black;
    uint8_t   bright = static_cast<uint8_t>(std::min<uint32_t>(m.brightness, 255));
    if(z.type != ZONE_TYPE_SINGLE)
    {
        if(z.leds_count == 0 || !z.leds)
        {
            return;
        }
        int header = static_cast<int>(z.leds[0].value);
        controller->SetDirectMode(header, direct);
        if(direct)
        {
            controller->SetStripColors(header, z.colors, static_cast<int>(z.leds_count));
        }
        else
        {
            controller->SetLEDEffect(header, m.value, m.speed, bright, random, &color);
        }
        return;
    }
    for(uint32_t l = 0; l < z.leds_count && z.leds; l++)
    {
        int header = static_cast<int>(z.leds[l].value);
        if(direct)
        {
            controller->SetLEDEffect(header, EFFECT_STATIC, m.speed, bright, random, &z.colors[l]);
        }
        else
        {
            controller->SetLEDEffect(header, m.value, m.speed, bright, random, &color);
        }
    }
}

void RGBController_RGBFusion2USB::DeviceUpdateLEDs()
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    const mode* m = ActiveMode();
    if(!m)
    {
        return;
    }
    if(m->flags & MODE_FLAG_REQUIRES_ZONE_MODE_RESET)
    {
        controller->SetDirectMode(RGBFusion2USBController::ALL_HEADERS, false);
        controller->SetLEDEffect(RGBFusion2USBController::ALL_HEADERS, EFFECT_STATIC, 0, FULL_BRIGHTNESS, false, &black);
        controller->ApplyEffect();
        controller->SetLEDEffect(WHOLE_BOARD_HEADER, m->value, m->speed,
                                 static_cast<uint8_t>(std::min<uint32_t>(m->brightness, 255)),
                                 m->color_mode == MODE_COLORS_RANDOM, &black);
        controller->ApplyEffect();
        whole_board = true;
        return;
    }
    if(whole_board)
    {
        controller->SetLEDEffect(WHOLE_BOARD_HEADER, EFFECT_STATIC, 0, FULL_BRIGHTNESS, false, &black);
        controller->ApplyEffect();
        whole_board = false;
    }
    for(const zone& z : zones)
    {
        SendZone(z, ZoneMode(z, *m));
    }
    controller->ApplyEffect();
}

const mode* RGBController_RGBFusion2USB::PartialUpdateMode()
{
    const mode* m = ActiveMode();
    if(m && (m->flags & MODE_FLAG_REQUIRES_ZONE_MODE_RESET))
    {
        // A whole-board effect has no part to update.
        DeviceUpdateLEDs();
        return nullptr;
    }
    return m;
}

void RGBController_RGBFusion2USB::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    const mode* m = PartialUpdateMode();
    if(!m)
    {
        return;
    }
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z  = zones[zone_idx];
    const mode& zm = ZoneMode(z, *m);
    if(z.type != ZONE_TYPE_SINGLE && (z.leds_count == 0 || zm.value == VALUE_DIRECT))
    {
        SendZone(z, zm);    // nothing without LEDs; a strip frame needs no apply
        return;
    }
    SendZone(z, zm);
    controller->ApplyEffect();
}

void RGBController_RGBFusion2USB::DeviceUpdateSingleLED(uint32_t led_idx)
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    const mode* m = PartialUpdateMode();
    if(!m)
    {
        return;
    }
    for(uint32_t zi = 0; zi < zones.size(); zi++)
    {
        const zone& z = zones[zi];
        if(z.leds_count == 0 || led_idx < z.start_idx || led_idx >= z.start_idx + z.leds_count)
        {
            continue;
        }
        if(z.type != ZONE_TYPE_SINGLE)
        {
            DeviceUpdateZoneLEDs(zi);
            return;
        }
        const mode& zm       = ZoneMode(z, *m);
        uint32_t    l        = led_idx - z.start_idx;
        zone        one      = z;
        one.leds             = z.leds + l;
        one.colors           = z.colors + l;
        one.leds_count       = 1;
        SendZone(one, zm);
        controller->ApplyEffect();
        return;
    }
}

void RGBController_RGBFusion2USB::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_RGBFusion2USB::DeviceUpdateZoneMode(uint32_t zone_idx)
{
    DeviceUpdateZoneLEDs(zone_idx);
}

void RGBController_RGBFusion2USB::SaveToFlash()
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    controller->SendFlagReport(1);
    Clock::SleepMs(FLASH_GAP_MS);
    controller->SaveToFlash();
}

void RGBController_RGBFusion2USB::DeviceSaveMode()
{
    SaveToFlash();
}

void RGBController_RGBFusion2USB::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_RGBFusion2USB::DeviceConfigureDevice()
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    if(flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC)
    {
        return;
    }
    BuildConfiguration();
    ApplyConfiguration(true);
}

void RGBController_RGBFusion2USB::DeviceSetConfiguration()
{
    AtScopeEnd report{[this] { ReportFailedSends(); }};
    ApplyConfiguration(true);
}
