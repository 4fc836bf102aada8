/*
 * Registers a detector for each supported USB ID and builds the protocol object and adapter when a
 * device is found. Most devices need a single HID handle and go through DetectSimple. The
 * Vulcan-type keyboards need two, so their detector enumerates the device's collections itself and
 * pairs a control handle with an LED handle. The paths it used are kept in a set shared by all
 * calls of a pass, so one keyboard is not built twice, and a pre-detection hook empties that set.
 */
#include "RoccatControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RoccatMice.h"
#include "RGBController_RoccatVulcanKeyboard.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace
{
constexpr int ROCCAT_VID = 0x1E7D;
constexpr int TURTLE_BEACH_VID = 0x10F5;

// Paths of the interfaces of the keyboards built in this detection pass.
std::unordered_set<std::string>& ClaimedPaths()
{
    // A function-local static is created on first use, so it does not depend on the order of
    // static initialisation, and it keeps its content from one detector call to the next.
    static std::unordered_set<std::string> paths;
    return paths;
}

// Tells apart the two collections a keyboard is driven through. The control collection is looked
// for on interface 1, so just its usage page varies.
struct VulcanInterfaces
{
    int control_usage_page;
    int led_interface;
    int led_usage_page;
};

// The control usage page given here equals the one in the keyboard's row in ROWS. A new keyboard
// needs a row there, and a case here unless the default fits.
VulcanInterfaces VulcanInterfacesOf(uint16_t pid)
{
    switch(pid)
    {
    case 0x2EE2:
    case 0x2F09:
    case 0x2F4E:
    case 0x30F7:
    case 0x311A:
    case 0x3124:
    case 0x314C:
    case 0x501B:
    case 0x69A0: return {0xFF01, 3, 0xFF00};
    case 0x5001: return {0x0001, 4, 0xFF00};
    default: return {0x000B, 3, 0x0001};
    }
}

// Opens the record, builds the protocol object and its adapter.
template <class Controller, class Adapter, class... Extra>
DetectedControllers DetectSimple(hid_device_info* info, const std::string& name, Extra... extra)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<Controller>(handle, info->path, name);
        // Ownership moves to the adapter, which keeps the pointer in its own unique_ptr.
        return new Adapter(controller.release(), extra...);
    });
}
}

DetectedControllers DetectRoccatBurstCoreControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatBurstController, RGBController_RoccatBurst>(info, name, 1u);
}

DetectedControllers DetectRoccatBurstProControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatBurstController, RGBController_RoccatBurst>(info, name, 2u);
}

DetectedControllers DetectRoccatKoneProControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatKoneProController, RGBController_RoccatKonePro>(info, name);
}

DetectedControllers DetectRoccatBurstProAirControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatBurstProAirController, RGBController_RoccatBurstProAir>(info, name);
}

DetectedControllers DetectRoccatKoneProAirControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatKoneProAirController, RGBController_RoccatKoneProAir>(info, name);
}

DetectedControllers DetectRoccatKoneXPControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatKoneXPController, RGBController_RoccatKoneXP>(info, name);
}

DetectedControllers DetectRoccatKoneAimoControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatKoneAimoController, RGBController_RoccatKoneAimo>(info, name);
}

DetectedControllers DetectRoccatKovaControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatKovaController, RGBController_RoccatKova>(info, name);
}

DetectedControllers DetectRoccatSenseAimoControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatSenseAimoController, RGBController_RoccatSenseAimo>(info, name);
}

DetectedControllers DetectRoccatHordeAimoControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatHordeAimoController, RGBController_RoccatHordeAimo>(info, name);
}

DetectedControllers DetectRoccatEloControllers(hid_device_info* info, const std::string& name)
{
    return DetectSimple<RoccatEloController, RGBController_RoccatElo>(info, name);
}

// Without this between passes, a keyboard found earlier would still have its paths claimed and
// would be skipped on the next detection.
void ClearRoccatClaimedPaths()
{
    ClaimedPaths().clear();
}

// The record passed in serves as a trigger that supplies the IDs and the location; the handles
// come from a fresh enumeration. With two equal keyboards, the first call claims the paths of one
// pair, and the second call skips those and finds the other pair.
DetectedControllers DetectRoccatVulcanKeyboardControllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    const VulcanInterfaces want    = VulcanInterfacesOf(info->product_id);
    hid_device*            control = nullptr;
    hid_device*            leds    = nullptr;
    std::string            control_path;
    std::string            led_path;

    hid_device_info* all = hid_enumerate(info->vendor_id, info->product_id);
    // Ends as soon as both handles are open, so further collections, such as those of a second
    // equal keyboard, are left for a later call.
    for(hid_device_info* e = all; e && !(control && leds); e = e->next)
    {
        // The null test on the path must stand before the lookup, which builds a std::string from
        // it.
        if(e->vendor_id != info->vendor_id || e->product_id != info->product_id || !e->path
           || ClaimedPaths().count(e->path))
        {
            continue;
        }
        // A second collection of a kind already opened replaces the first.
        if(e->interface_number == 1 && e->usage_page == want.control_usage_page)
        {
            if(control)
            {
                // Closing the earlier handle before it is overwritten keeps it from leaking.
                hid_close(control);
            }
            // If the open fails, the handle is null and the loop goes on looking for another
            // match. The path is copied because the enumeration list is freed before it is used.
            control      = hid_open_path(e->path);
            control_path = e->path;
        }
        else if(e->interface_number == want.led_interface && e->usage_page == want.led_usage_page)
        {
            // Handled like the control collection: the handle and its path are replaced together,
            // so led_path names the collection that was opened last.
            if(leds)
            {
                hid_close(leds);
            }
            leds     = hid_open_path(e->path);
            led_path = e->path;
        }
    }
    hid_free_enumeration(all);

    // One handle is not enough to drive the keyboard. The one that did open is closed and no path
    // is claimed, so a later call can try the same collections again.
    if(!control || !leds)
    {
        if(control)
        {
            hid_close(control);
        }
        if(leds)
        {
            hid_close(leds);
        }
        return {};
    }
    // From here the protocol object has both handles, so this function no longer closes them.
    auto controller = std::make_unique<RoccatVulcanKeyboardController>(control, leds, info->path, info->product_id,
                                                                       name);
    DetectedControllers found = {new RGBController_RoccatVulcanKeyboard(controller.release())};
    // Both paths are claimed, and only after the adapter is built, so a failed attempt does not
    // block them for the rest of the pass.
    ClaimedPaths().insert(control_path);
    ClaimedPaths().insert(led_path);
    return found;
}

namespace
{
// One registration: the detector together with the IDs, interface and usage it is registered for.
// Several rows can share a detector, which then tells the devices apart by product ID, as the
// keyboard detector does.
struct Row
{
    const char*               name;
    HIDDeviceDetectorFunction detect;
    int                       vid;
    int                       pid;
    int                       interface;
    int                       usage_page;
    int                       usage;
};

// In registration order; the claimed-path hook goes in before the Turtle
// Beach rows.
const Row ROWS[] = {
    {"Roccat Burst Core", DetectRoccatBurstCoreControllers, ROCCAT_VID, 0x2DE6, 3, 0xFF01, 0x0001},
    {"Roccat Burst Pro Air", DetectRoccatBurstProAirControllers, ROCCAT_VID, 0x2CA6, 0, 0x0001, 0x0002},
    {"Roccat Burst Pro", DetectRoccatBurstProControllers, ROCCAT_VID, 0x2DE1, 3, 0xFF01, 0x0001},
    {"Roccat Elo 7.1", DetectRoccatEloControllers, ROCCAT_VID, 0x3A34, 3, 0x000C, 0x0001},
    {"Roccat Horde Aimo", DetectRoccatHordeAimoControllers, ROCCAT_VID, 0x303E, 1, 0x000B, 0x0000},
    {"Roccat Kone Aimo 16K", DetectRoccatKoneAimoControllers, ROCCAT_VID, 0x2E2C, 0, 0x000B, 0x0000},
    {"Roccat Kone Aimo", DetectRoccatKoneAimoControllers, ROCCAT_VID, 0x2E27, 0, 0x000B, 0x0000},
    {"Roccat Kone Pro Air", DetectRoccatKoneProAirControllers, ROCCAT_VID, 0x2C8E, 2, 0xFF00, 0x0001},
    {"Roccat Kone Pro Air (Wired)", DetectRoccatKoneProAirControllers, ROCCAT_VID, 0x2C92, 1, 0xFF13, 0x0001},
    {"Roccat Kone Pro", DetectRoccatKoneProControllers, ROCCAT_VID, 0x2C88, 3, 0xFF01, 0x0001},
    {"Roccat Kone XP", DetectRoccatKoneXPControllers, ROCCAT_VID, 0x2C8B, 3, 0xFF01, 0x0001},
    {"Roccat Kova", DetectRoccatKovaControllers, ROCCAT_VID, 0x2CEE, 0, 0x000B, 0x0000},
    {"Roccat Magma Mini", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x69A0, 1, 0xFF01, -1},
    {"Roccat Magma", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x3124, 1, 0xFF01, -1},
    {"Roccat Pyro", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x314C, 1, 0xFF01, -1},
    {"Roccat Sense Aimo Mid", DetectRoccatSenseAimoControllers, ROCCAT_VID, 0x343A, 0, 0xFF01, 0x0001},
    {"Roccat Sense Aimo XXL", DetectRoccatSenseAimoControllers, ROCCAT_VID, 0x343B, 0, 0xFF01, 0x0001},
    {"Roccat Vulcan 100 Aimo", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x307A, 1, 0x000B, -1},
    {"Roccat Vulcan 120-Series Aimo", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x3098, 1, 0x000B, -1},
    {"Roccat Vulcan II Max", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x2EE2, 1, 0xFF01, -1},
    {"Roccat Vulcan II Mini", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x2F09, 1, 0xFF01, -1},
    {"Roccat Vulcan II", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x2F4E, 1, 0xFF01, -1},
    {"Roccat Vulcan Pro", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x30F7, 1, 0xFF01, -1},
    {"Roccat Vulcan TKL", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x2FEE, 1, 0x000B, -1},
    {"Roccat Vulcan TKL Pro", DetectRoccatVulcanKeyboardControllers, ROCCAT_VID, 0x311A, 1, 0xFF01, -1},
    {"Turtle Beach Vulcan II", DetectRoccatVulcanKeyboardControllers, TURTLE_BEACH_VID, 0x501B, 1, 0xFF01, -1},
    {"Turtle Beach Vulcan II TKL", DetectRoccatVulcanKeyboardControllers, TURTLE_BEACH_VID, 0x5023, 1, 0x000B, -1},
    {"Turtle Beach Vulcan II TKL Pro", DetectRoccatVulcanKeyboardControllers, TURTLE_BEACH_VID, 0x5001, 1, 0x0001,
     -1},
};

bool RegisterRoccatDetectors()
{
    for(const Row& r : ROWS)
    {
        // This ID marks the first Turtle Beach row and occurs once in ROWS, so the hook is
        // registered once. If the row is removed or its ID changes, the hook goes with it and
        // claimed paths are no longer cleared.
        if(r.vid == TURTLE_BEACH_VID && r.pid == 0x501B)
        {
            DetectionManager::Get()->RegisterPreDetectionHook(ClearRoccatClaimedPaths);
        }
        HIDDeviceDetectorRegistrar(r.name, r.detect, r.vid, r.pid, r.interface, r.usage_page, r.usage, true, -1);
    }
    return true;
}

// The variable exists for its initialiser, which runs the registration during static
// initialisation. It has to stay below ROWS, because objects in one source file are initialised
// from top to bottom.
[[maybe_unused]] const bool roccat_registered = RegisterRoccatDetectors();
}
