/*
 * Registers the Commander Core hubs by product id and builds the controller and its RGB adapter
 * when one is detected. The registered name travels through the detect function into the
 * controller and becomes the device's name.
 */
#include "CorsairCommanderCoreControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "CorsairCommanderCoreController.h"
#include "RGBController_CorsairCommanderCore.h"

#include <memory>

namespace
{
constexpr int CORSAIR_VID         = 0x1B1C;
constexpr int COMMANDER_INTERFACE = 0;
constexpr int COMMANDER_PAGE      = 0xFF42;
constexpr int COMMANDER_USAGE     = 0x01;

// The product id also selects behaviour in the controller: an id without an entry in its packet
// size table gets 97-byte packets, and any id but the XT's is treated as having a pump on port 0.
constexpr HIDModelRow COMMANDER_CORE_ROWS[] = {
    {"Corsair Commander Core", 0x0C32},
    {"Corsair Commander Core", 0x0C1D},
    {"Corsair Commander Core", 0x0C3C},
    {"Corsair Commander Core", 0x0C3D},
    {"Corsair Commander Core", 0x0C3E},
    {"Corsair Commander Core", 0x0C1C},
    {"Corsair Commander Core XT", COMMANDER_CORE_XT_PID},
};
}

DetectedControllers DetectCorsairCommanderCoreControllers(hid_device_info* info, const std::string& name)
{
    // A keep-alive thread that cannot start raises std::system_error, which the
    // detection pass logs; the handle goes with the controller.
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<CorsairCommanderCoreController>(handle, info->path, info->product_id, name);
        // Ownership passes to the adapter, which keeps the pointer in its own smart pointer.
        return new RGBController_CorsairCommanderCore(controller.release());
    });
}

namespace
{
[[maybe_unused]] const bool commander_core_registered =
    RegisterHIDRows(COMMANDER_CORE_ROWS, DetectCorsairCommanderCoreControllers, CORSAIR_VID, COMMANDER_INTERFACE,
                    COMMANDER_PAGE, COMMANDER_USAGE);
}
