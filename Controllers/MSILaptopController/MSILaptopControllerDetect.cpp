#include "MSILaptopControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MSILaptopController.h"
#include "MSILaptopDevices.h"
#include "RGBController_MSILaptop.h"

#include <memory>
#include <optional>

namespace
{
constexpr int STEELSERIES_VID = 0x1038;

struct KindRow
{
    uint16_t pid;
    int      kind;
};

const KindRow KINDS[] = {
    {0x1122, MSI_LAPTOP_KEYBOARD},
    {0x113A, MSI_LAPTOP_KEYBOARD},
    {0x1161, MSI_LAPTOP_LIGHTBAR},
    {0x114B, MSI_LAPTOP_GE68HX_LIGHTBAR},
};

std::optional<int> KindOf(uint16_t pid)
{
    for(const KindRow& row : KINDS)
    {
        if(row.pid == pid)
        {
            return row.kind;
        }
    }
    return std::nullopt;
}
}

// The USB ids do not tell which laptop the device sits in: the firmware's
// identity picks the key list and lightbar layout, and an unlisted laptop
// gets nothing.
DetectedControllers DetectMSILaptopControllers(hid_device_info* info, const std::string& name)
{
    const msi_laptop_device* row = FindMSILaptopDevice();
    if(!row || !info)
    {
        return {};
    }
    const std::optional<int> kind = KindOf(info->product_id);
    if(!kind)
    {
        return {};
    }
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<MSILaptopController>(handle, info->path, name, *kind);
        return new RGBController_MSILaptop(controller.release(), row);
    });
}

namespace
{
const HIDModelRow REGISTRATIONS[] = {
    {"MSI GE68HX Keyboard", 0x113A},
    {"MSI GE68HX Lightbar", 0x114B},
    {"MSI Laptop Lightbar", 0x1161},
    {"MSI Laptop Keyboard", 0x1122},
};

const bool registered = RegisterHIDRows(REGISTRATIONS, DetectMSILaptopControllers, STEELSERIES_VID, 0, -1, -1);
}
