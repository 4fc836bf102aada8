#include "RGBController_QMKVialRGB.h"

#include "Controllers/QMKController/QMKMatrixZone.h"
#include "HsvColor.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <iterator>

const QMKVialRGBEffect QMKVialRGBEffects[45] = {
    {0, "Off", false},
    {1, "Direct", false},
    {2, "Static", false},
    {3, "Alphas Mods", true},
    {4, "Gradient Up Down", true},
    {5, "Gradient Left Right", true},
    {6, "Breathing", true},
    {7, "Band Sat", true},
    {8, "Band Val", true},
    {9, "Band Pinwheel Sat", true},
    {10, "Band Pinwheel Val", true},
    {11, "Band Spiral Sat", true},
    {12, "Band Spiral Val", true},
    {13, "Cycle All", true},
    {14, "Cycle Left Right", true},
    {15, "Cycle Up Down", true},
    {16, "Rainbow Moving Chevron", true},
    {17, "Cycle Out In", true},
    {18, "Cycle Out In Dual", true},
    {19, "Cycle Pinwheel", true},
    {20, "Cycle Spiral", true},
    {21, "Dual Beacon", true},
    {22, "Rainbow Beacon", true},
    {23, "Rainbow Pinwheels", true},
    {24, "Raindrops", true},
    {25, "Jellybean Raindrops", true},
    {26, "Hue Breathing", true},
    {27, "Hue Pendulum", true},
    {28, "Hue Wave", true},
    {29, "Typing Heatmap", true},
    {30, "Digital Rain", true},
    {31, "Solid Reactive Simple", true},
    {32, "Solid Reactive", true},
    {33, "Solid Reactive Wide", true},
    {34, "Solid Reactive Multiwide", true},
    {35, "Solid Reactive Cross", true},
    {36, "Solid Reactive Multicross", true},
    {37, "Solid Reactive Nexus", true},
    {38, "Solid Reactive Multinexus", true},
    {39, "Splash", true},
    {40, "Multisplash", true},
    {41, "Solid Splash", true},
    {42, "Solid Multisplash", true},
    {43, "Pixel Rain", true},
    {44, "Pixel Fractal", true},
};

namespace
{
constexpr uint32_t VIALRGB_DEFAULT_SPEED = 128;
}

RGBController_QMKVialRGB::RGBController_QMKVialRGB(QMKVialRGBController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = controller->GetVendorString();
    type        = DEVICE_TYPE_KEYBOARD;
    description = "QMK VialRGB Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersionString();

    for(size_t i = 0; i < controller->GetSupportedEffectCount(); i++)
    {
        uint16_t id = controller->GetSupportedEffect(i);
        if(id >= std::size(QMKVialRGBEffects))
        {
            continue;
        }
        const QMKVialRGBEffect& row = QMKVialRGBEffects[id];
        mode                    m;
        m.name  = row.name;
        m.value = id;
        if(id == 1)
        {
            m.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
            m.color_mode = MODE_COLORS_PER_LED;
        }
        else if(id >= 2)
        {
            m.flags      = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
            m.color_mode = MODE_COLORS_MODE_SPECIFIC;
            m.colors_min = 1;
            m.colors_max = 1;
            m.colors     = {0};
        }
        if(row.has_speed)
        {
            m.flags |= MODE_FLAG_HAS_SPEED;
            m.speed_min = 0;
            m.speed_max = 255;
            m.speed     = VIALRGB_DEFAULT_SPEED;
        }
        modes.push_back(m);
    }

    uint16_t effect = 0;
    uint8_t  speed = 0, hue = 0, saturation = 0, value = 0;
    controller->GetMode(effect, speed, hue, saturation, value);
    // An effect that is no mode leaves the first mode active.
    active_mode = std::max(0, ModeIndexOfValue(modes, effect, 0));
    if(active_mode < static_cast<int>(modes.size()))
    {
        mode& m = modes[active_mode];
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed = speed;
        }
        if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty())
        {
            int32_t degrees = static_cast<int32_t>(static_cast<float>(hue) * 1.40625f);
            m.colors[0]     = HsvToColor({degrees, saturation, value});
        }
    }

    SetupZones();
}

RGBController_QMKVialRGB::~RGBController_QMKVialRGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_QMKVialRGB::SetupZones()
{
    QMKVialRGBController* c = controller.get();
    SetupQMKMatrixZone(
        *this, c->GetLEDCount(), [c](uint16_t i) { return c->GetLEDInfo(i); },
        [](const QMKLEDRecord& rec) { return rec[3] != 0xFF && rec[4] != 0xFF; },
        [c](uint16_t i) { return c->GetKeycode(i); });
}

void RGBController_QMKVialRGB::DeviceUpdateLEDs()
{
    controller->SetLEDs(static_cast<uint16_t>(std::min<size_t>(colors.size(), 0xFFFF)), colors.data());
}

void RGBController_QMKVialRGB::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    uint8_t hue = 0, saturation = 0, value = 0;
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        QMKHsvBytes bytes = QMKColorBytes(m->colors.empty() ? 0 : m->colors[0]);
        hue               = bytes.hue;
        saturation        = bytes.saturation;
        value             = bytes.value;
    }
    controller->SetMode(static_cast<uint16_t>(m->value), static_cast<uint8_t>(m->speed), hue, saturation, value);
}
