/*
 * Registers the EVision and Endorfy keyboards with the detection manager and builds their
 * controllers when one is found. First-generation boards get one adapter each. Second-generation
 * boards go through DetectV2, which opens the device once and puts several adapters over one
 * shared controller, depending on a user setting. Registration happens during static
 * initialisation, so no other code has to call it.
 */
#include "EVisionKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "EVisionKeyboardController.h"
#include "EVisionV2KeyboardController.h"
#include "RGBController_EVisionKeyboard.h"
#include "RGBController_EVisionV2Keyboard.h"
#include "LogManager.h"
#include "SettingsManager.h"

#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

namespace
{
constexpr int EVISION_INTERFACE  = 1;
constexpr int EVISION_USAGE_PAGE = 0xFF1C;

// Absent (or no section at all) counts as true; only the JSON boolean true does when present.
bool AdditionalZones(const char* section)
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return true;
    }
    const nlohmann::json values = settings->GetSettings(section);
    if(!values.is_object() || !values.contains("AdditionalZones"))
    {
        return true;
    }
    const nlohmann::json& value = values["AdditionalZones"];
    return value.is_boolean() && value.get<bool>();
}

// One controller for the keyboard, one adapter per lighting zone over it.
DetectedControllers DetectV2(hid_device_info* info, const std::string& name, int model_kind, const char* section,
                             std::initializer_list<int> extra_zones)
{
    const bool additional = AdditionalZones(section);
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    // Shared ownership: each adapter is given the same controller, which must outlive whichever
    // adapter is destroyed last.
    auto                controller = std::make_shared<EVisionV2KeyboardController>(dev, info->path, model_kind, name);
    DetectedControllers found;
    try
    {
        found.push_back(new RGBController_EVisionV2Keyboard(controller, EVISION_V2_ZONE_KEYBOARD));
        // The empty list is spelled out with its type because both arms of the conditional need a
        // common type. With the setting off, only the keyboard adapter is built.
        for(int zone_kind : additional ? extra_zones : std::initializer_list<int>{})
        {
            found.push_back(new RGBController_EVisionV2Keyboard(controller, zone_kind));
        }
    }
    catch(const std::system_error& e)
    {
        LOG_ERROR("[EVisionV2KeyboardController] Keep-alive thread for %s could not start: %s", info->path, e.what());
        // All or nothing: if a later adapter throws, the ones already built are deleted here, as
        // found holds plain pointers that would otherwise leak.
        for(RGBController* built : found)
        {
            delete built;
        }
        return {};
    }
    return found;
}

// The second column is the USB product id; the vendor id is supplied once per table at
// registration.
const HIDModelRow EVISION_320F_KEYBOARDS[] = {
    {"EVision Keyboard 320F:5000", 0x5000}, {"EVision Keyboard 320F:502A", 0x502A},
    {"EVision Keyboard 320F:505B", 0x505B}, {"EVision Keyboard 320F:5064", 0x5064},
    {"EVision Keyboard 320F:5078", 0x5078}, {"EVision Keyboard 320F:5084", 0x5084},
};
const HIDModelRow EVISION_0C45_KEYBOARDS[] = {
    {"EVision Keyboard 0C45:5004", 0x5004}, {"EVision Keyboard 0C45:5104", 0x5104},
    {"EVision Keyboard 0C45:5204", 0x5204}, {"EVision Keyboard 0C45:652F", 0x652F},
    {"EVision Keyboard 0C45:7672", 0x7672}, {"EVision Keyboard 0C45:7698", 0x7698},
    {"EVision Keyboard 0C45:8520", 0x8520},
};
}

DetectedControllers DetectEVisionKeyboards(hid_device_info* info, const std::string& name)
{
    // The lambda captures info and name by reference, so it is usable only during this call.
    return DetectOpened(info, [&](hid_device* dev) -> RGBController* {
        return new RGBController_EVisionKeyboard(new EVisionKeyboardController(dev, info->path, name));
    });
}

DetectedControllers DetectEVisionV2Keyboards(hid_device_info* info, const std::string& name)
{
    // Yields three adapters by default: keyboard, logo and edge. With AdditionalZones set to false
    // in this section, it yields one.
    return DetectV2(info, name, EVISION_V2_KEYBOARD, "EVision2Settings", {EVISION_V2_ZONE_LOGO, EVISION_V2_ZONE_EDGE});
}

DetectedControllers DetectEndorfyKeyboards(hid_device_info* info, const std::string& name)
{
    // Yields two adapters by default, or one with AdditionalZones set to false.
    return DetectV2(info, name, ENDORFY_OMNIS, "EndorfySettings", {ENDORFY_ZONE_SECOND});
}

namespace
{
bool RegisterEVisionDetectors()
{
    RegisterHIDRows(EVISION_320F_KEYBOARDS, DetectEVisionKeyboards, 0x320F, EVISION_INTERFACE, EVISION_USAGE_PAGE, -1);
    RegisterHIDRows(EVISION_0C45_KEYBOARDS, DetectEVisionKeyboards, 0x0C45, EVISION_INTERFACE, EVISION_USAGE_PAGE, -1);
    HIDDeviceDetectorRegistrar("EVision Keyboard 320F:5041", DetectEVisionV2Keyboards, 0x320F, 0x5041,
                               EVISION_INTERFACE, EVISION_USAGE_PAGE, -1, true, -1);
    HIDDeviceDetectorRegistrar("Endorfy Omnis", DetectEndorfyKeyboards, 0x3299, 0x0012, EVISION_INTERFACE,
                               EVISION_USAGE_PAGE, -1, true, -1);
    // The result carries no information; it exists so that the call can initialise a constant.
    return true;
}

// Initialising this constant runs the registration. It stays below the model tables because
// objects in one source file are initialised in order of definition, and the tables have to be
// ready first.
[[maybe_unused]] const bool evision_registered = RegisterEVisionDetectors();
}
