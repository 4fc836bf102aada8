/*
 * Registers the supported ROG and TUF Gaming keyboards by product id and interface, and builds the
 * RGB controller for each one found. All of them share one detection function; the differences
 * between models are settled later from the product id and release number given to the controller.
 */
#include "AsusAuraKeyboardControllerDetect.h"

#include "AsusAuraKeyboardController.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AsusAuraKeyboard.h"

#include <memory>

DetectedControllers DetectAsusAuraKeyboardControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        // The product id selects the report formats, and the release number gives the Claymore's
        // layout. Ownership passes to the RGB controller at release().
        auto controller = std::make_unique<AuraKeyboardController>(handle, info->path, info->product_id,
                                                                   info->release_number, name);
        return new RGBController_AuraKeyboard(controller.release());
    });
}

namespace
{
constexpr uint16_t ASUS_VID    = 0x0B05;
// 0xFF00 lies in the range of HID usage pages reserved for vendors, which keeps the ordinary
// keyboard collections out of the match.
constexpr int      VENDOR_PAGE = 0xFF00;

struct KeyboardRegistration
{
    const char* name;
    uint16_t    pid;
    int         interface;
};

// The K1 and K5 are matched on interface 2, all others on interface 1. A model added here also
// needs a row in the layout file's TABLES unless the default key table fits it.
const KeyboardRegistration KEYBOARDS[] = {
    {"ASUS ROG Azoth 2.4GHz", 0x1A85, 1},
    {"ASUS ROG Azoth USB", 0x1A83, 1},
    {"ASUS ROG Claymore", 0x184D, 1},
    {"ASUS ROG Falchion (Wired)", 0x193C, 1},
    {"ASUS ROG Falchion (Wireless)", 0x193E, 1},
    {"ASUS ROG Strix Flare CoD Black Ops 4 Edition", 0x18AF, 1},
    {"ASUS ROG Strix Flare II Animate", 0x19FC, 1},
    {"ASUS ROG Strix Flare II", 0x19FE, 1},
    {"ASUS ROG Strix Flare", 0x1875, 1},
    {"ASUS ROG Strix Flare PNK LTD", 0x18CF, 1},
    {"ASUS ROG Strix Scope II 96 RX Wireless USB", 0x1B78, 1},
    {"ASUS ROG Strix Scope II 96 Wireless USB", 0x1AAE, 1},
    {"ASUS ROG Strix Scope II", 0x1AB3, 1},
    {"ASUS ROG Strix Scope II RX", 0x1AB5, 1},
    {"ASUS ROG Strix Scope NX TKL Moonlight White", 0x19D0, 1},
    {"ASUS ROG Strix Scope NX Wireless Deluxe 2.4GHz", 0x19F8, 1},
    {"ASUS ROG Strix Scope NX Wireless Deluxe USB", 0x19F6, 1},
    {"ASUS ROG Strix Scope", 0x18F8, 1},
    {"ASUS ROG Strix Scope RX EVA-02 Edition", 0x1B12, 1},
    {"ASUS ROG Strix Scope RX", 0x1951, 1},
    {"ASUS ROG Strix Scope RX TKL Wireless Deluxe", 0x1A05, 1},
    {"ASUS ROG Strix Scope TKL", 0x190C, 1},
    {"ASUS ROG Strix Scope TKL PNK LTD", 0x1954, 1},
    {"ASUS TUF Gaming K1", 0x1945, 2},
    {"ASUS TUF Gaming K3 GEN II", 0x1B30, 1},
    {"ASUS TUF Gaming K3", 0x194B, 1},
    {"ASUS TUF Gaming K3 GEN II MIKU EDITION", 0x1C5E, 1},
    {"ASUS TUF Gaming K5", 0x1899, 2},
    {"ASUS TUF Gaming K7", 0x18AA, 1},
};

// The bool exists only so that its initialiser runs the loop at start-up. Each registrar is a
// temporary, gone after its statement.
const bool registered = [] {
    for(const KeyboardRegistration& r : KEYBOARDS)
    {
        HIDDeviceDetectorRegistrar(r.name, DetectAsusAuraKeyboardControllers, ASUS_VID, r.pid, r.interface,
                                   VENDOR_PAGE, -1, true, -1);
    }
    return true;
}();
}
