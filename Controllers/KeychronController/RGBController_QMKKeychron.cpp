#include "RGBController_QMKKeychron.h"

#include "Controllers/QMKController/QMKMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

RGBController_QMKKeychron::RGBController_QMKKeychron(QMKKeychronController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetNameString();
    vendor      = controller->GetVendorString();
    type        = DEVICE_TYPE_KEYBOARD;
    description = "QMK Keychron Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersionString();

    for(const KeychronModeRow& row : QMKKeychronModes)
    {
        mode m;
        m.name  = row.name;
        m.value = row.value;
        m.flags = row.flags;
        if(row.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
        {
            m.color_mode = MODE_COLORS_MODE_SPECIFIC;
            m.colors_min = 1;
            m.colors_max = 1;
            m.colors     = {0};
        }
        else if(row.flags & MODE_FLAG_HAS_PER_LED_COLOR)
        {
            m.color_mode = MODE_COLORS_PER_LED;
        }
        else if(row.flags & MODE_FLAG_HAS_RANDOM_COLOR)
        {
            m.color_mode = MODE_COLORS_RANDOM;
        }
        if(row.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed_min = 0;
            m.speed_max = 255;
            m.speed     = 127;
        }
        if(row.flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            m.brightness_min = 0;
            m.brightness_max = 255;
            m.brightness     = 255;
        }
        modes.push_back(m);
    }
    active_mode = 0;

    SetupZones();
}

RGBController_QMKKeychron::~RGBController_QMKKeychron()
{
    Shutdown();
    controller.reset();
}

void RGBController_QMKKeychron::SetupZones()
{
    QMKKeychronController* c = controller.get();
    SetupQMKMatrixZone(
        *this, c->GetLEDCount(), [c](uint16_t i) { return c->GetLEDPosition(i); },
        [](const QMKLEDRecord& rec) { return rec[5] != 0; }, [c](uint16_t i) { return c->GetKeycode(i); });
}

void RGBController_QMKKeychron::DeviceUpdateLEDs()
{
    // The count goes out as its low 8 bits.
    controller->SetLEDs(static_cast<uint16_t>(colors.size() & 0xFF), colors.data());
}

void RGBController_QMKKeychron::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    uint8_t hue = 0, saturation = 255, value = static_cast<uint8_t>(m->brightness);
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        QMKHsvBytes bytes = QMKColorBytes(m->colors.empty() ? 0 : m->colors[0]);
        hue               = bytes.hue;
        saturation        = bytes.saturation;
        value             = bytes.value;
    }
    controller->SetMode(static_cast<uint16_t>(m->value), static_cast<uint8_t>(m->speed), hue, saturation, value);
}

void RGBController_QMKKeychron::DeviceSaveMode()
{
    controller->SaveMode();
}
