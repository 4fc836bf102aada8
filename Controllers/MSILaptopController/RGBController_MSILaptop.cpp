#include "RGBController_MSILaptop.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <span>

namespace
{
std::vector<led> LEDsOf(std::span<const msi_laptop_led> entries)
{
    std::vector<led> out;
    for(const msi_laptop_led& entry : entries)
    {
        led l;
        l.name  = entry.name;
        l.value = entry.code;
        out.push_back(l);
    }
    return out;
}
}

RGBController_MSILaptop::RGBController_MSILaptop(MSILaptopController* controller_ptr,
                                                 const msi_laptop_device* device_row)
    : controller(controller_ptr), device(device_row)
{
    name        = controller->GetDeviceName();
    vendor      = "SteelSeries";
    description = std::string(device->manufacturer) + " " + device->model + " RGB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    type        = controller->GetKind() == MSI_LAPTOP_KEYBOARD ? DEVICE_TYPE_KEYBOARD : DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_MSILaptop::~RGBController_MSILaptop()
{
    Shutdown();
    controller.reset();
}

void RGBController_MSILaptop::SetupZones()
{
    if(controller->GetKind() == MSI_LAPTOP_KEYBOARD)
    {
        const uint32_t cells = device->matrix ? device->matrix_height * device->matrix_width : 0;
        std::vector<uint32_t> map(device->matrix_height * device->matrix_width, 0);
        std::copy_n(device->matrix, cells, map.begin());
        SetupKeyboardMatrixZone(*this, LEDsOf({device->keys, device->key_count}), device->matrix_height,
                                device->matrix_width, map);
        return;
    }

    // The LEDs stay in the row's order whichever zone comes first.
    std::vector<led> all  = LEDsOf({device->lightbar_leds, device->lightbar_led_count});
    const bool logo_first = controller->GetKind() == MSI_LAPTOP_GE68HX_LIGHTBAR;
    const auto split      = all.begin() + (logo_first ? 1 : std::min<std::size_t>(device->lightbar_size, all.size()));
    FixedZoneSpec first{logo_first ? "Logo" : "Lightbar", logo_first ? ZONE_TYPE_SINGLE : ZONE_TYPE_LINEAR,
                        {all.begin(), split}};
    FixedZoneSpec second{logo_first ? "Lightbar" : "Logo", logo_first ? ZONE_TYPE_LINEAR : ZONE_TYPE_SINGLE,
                         {split, all.end()}};
    SetupFixedZones(*this, {first, second});
}

void RGBController_MSILaptop::DeviceUpdateLEDs()
{
    controller->SetLEDs(leds, colors);
}
