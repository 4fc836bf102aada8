/*
 * Registers the supported Redragon mice and builds the controller and its RGB wrapper for an
 * opened handle. All models share one vendor id, interface and usage page, and differ here only in
 * name and product id.
 */
#include "RedragonMouseControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RedragonMouse.h"
#include "RedragonMouseController.h"

#include <memory>

DetectedControllers DetectRedragonMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        // Creating the controller already writes the start-up and apply reports, so detection
        // itself sends data to the mouse.
        auto controller = std::make_unique<RedragonMouseController>(handle, info->path, name);
        return new RGBController_RedragonMouse(controller.release());
    });
}

namespace
{
constexpr int REDRAGON_VID        = 0x04D9;
constexpr int REDRAGON_INTERFACE  = 2;
constexpr int REDRAGON_USAGE_PAGE = 0xFFA0;

const HIDModelRow REDRAGON_MICE[] = {
    {"Redragon M602 Griffin", 0xFC38},         {"Redragon M711-FPS-1 Cobra FPS", 0xFC62},
    {"Redragon M711 Cobra", 0xFC30},           {"Redragon M715 Dagger", 0xFC39},
    {"Redragon M716 Inquisitor", 0xFC3A},      {"Redragon M801 Sniper", 0xFC58},
    {"Redragon M808 Storm", 0xFC5F},           {"Redragon M810 Taipan", 0xFA7E},
    {"Redragon M901-K-2 Perdition", 0xFC5E},   {"Redragon M908 Impact", 0xFC4D},
    {"Redragon M921 Azzinoth", 0xFC40},        {"Redragon M987 Reaping", 0xFC69},
};

// Initialized for its side effect, which registers the table during static initialization; a new
// mouse needs only a row above.
const bool registered = RegisterHIDRows(REDRAGON_MICE, DetectRedragonMouseControllers, REDRAGON_VID,
                                        REDRAGON_INTERFACE, REDRAGON_USAGE_PAGE, -1);
}
