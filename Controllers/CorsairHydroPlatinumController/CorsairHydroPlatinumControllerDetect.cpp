#include "CorsairHydroPlatinumControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CorsairHydroPlatinumController.h"
#include "RGBController_CorsairHydroPlatinum.h"

#include <cstdint>
#include <memory>

namespace
{
constexpr int CORSAIR_VID = 0x1B1C;

struct HydroPlatinumRow
{
    const char* name;
    uint16_t    pid;
    bool        fan_header;
};

constexpr HydroPlatinumRow HYDRO_PLATINUM_ROWS[] = {
    {"Corsair Hydro H100i Elite", 0x0C35, false},
    {"Corsair Hydro H100i Elite White", 0x0C40, false},
    {"Corsair Hydro H100i Platinum", 0x0C18, true},
    {"Corsair Hydro H100i Platinum SE", 0x0C19, true},
    {"Corsair Hydro H100i Pro XT", 0x0C20, true},
    {"Corsair Hydro H100i Pro XT v2", 0x0C2D, true},
    {"Corsair Hydro H115i Elite", 0x0C36, false},
    {"Corsair Hydro H115i Platinum", 0x0C17, true},
    {"Corsair Hydro H115i Pro XT", 0x0C21, true},
    {"Corsair Hydro H150i Elite", 0x0C37, false},
    {"Corsair Hydro H150i Elite White", 0x0C41, false},
    {"Corsair Hydro H150i Pro XT", 0x0C22, true},
    {"Corsair Hydro H60i Pro XT", 0x0C29, true},
};

// Every model has the fan-LED header but the Elite ones.
bool HasFanHeader(uint16_t pid)
{
    for(const HydroPlatinumRow& row : HYDRO_PLATINUM_ROWS)
    {
        if(row.pid == pid)
        {
            return row.fan_header;
        }
    }
    return true;
}
}

DetectedControllers DetectCorsairHydroPlatinumControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* dev) {
        auto controller = std::make_unique<CorsairHydroPlatinumController>(dev, info->path,
                                                                           HasFanHeader(info->product_id), name);
        return new RGBController_CorsairHydroPlatinum(controller.release());
    });
}

namespace
{
[[maybe_unused]] const bool hydro_platinum_registered =
    RegisterHIDRows(HYDRO_PLATINUM_ROWS, DetectCorsairHydroPlatinumControllers, CORSAIR_VID, -1, -1, -1);
}
