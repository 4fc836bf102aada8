#include "AsusAuraMouseControllerDetect.h"

#include "AsusAuraMouseController.h"
#include "AsusAuraMouseDevices.h"
#include "Controllers/Common/HidDetect.h"
#include "RGBController_AsusAuraMouse.h"

#include <memory>

namespace
{
// The dock shares the 2.4 GHz Spatha X's interface and is told apart by name.
const std::string DOCK_NAME = "Asus ROG Spatha X Dock";
}

DetectedControllers DetectAsusAuraMouseControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        const uint16_t pid        = name == DOCK_NAME ? AURA_MOUSE_DOCK_PID : info->product_id;
        auto           controller = std::make_unique<AuraMouseController>(handle, info->path, pid, name,
                                                                          info->interface_number);
        return new RGBController_AuraMouse(controller.release());
    });
}

namespace
{
constexpr uint16_t ASUS_VID = 0x0B05;
constexpr int      PAGE     = 0xFF01;

struct MouseRegistration
{
    const char* name;
    uint16_t    pid;
    int         interface;
    int         usage_page = PAGE;
};

const MouseRegistration MICE[] = {
    {"ASUS ROG Gladius II Core", 0x18DD, 0},
    {"ASUS ROG Gladius II", 0x1845, 2},
    {"ASUS ROG Gladius II Origin", 0x1877, 2},
    {"ASUS ROG Gladius II Origin PNK LTD", 0x18CD, 2},
    {"ASUS ROG Gladius II Origin COD", 0x18B1, 2},
    {"ASUS ROG Gladius II Wireless", 0x189E, 1, 0xFF13},
    {"ASUS ROG Gladius II Wireless", 0x18A0, 2},
    {"ASUS ROG Gladius III", 0x197B, 0},
    {"ASUS ROG Gladius III Core", 0x1C8D, 0},
    {"ASUS ROG Gladius III Wireless USB", 0x197D, 0},
    {"ASUS ROG Gladius III Wireless 2.4Ghz", 0x197F, 0},
    {"ASUS ROG Gladius III Wireless Bluetooth", 0x1981, 0},
    {"ASUS ROG Gladius III Wireless AimPoint USB", 0x1A70, 0},
    {"ASUS ROG Gladius III Wireless AimPoint 2.4Ghz", 0x1A72, 0},
    {"ASUS ROG Chakram (Wireless)", 0x18E5, 0},
    {"ASUS ROG Chakram (Wired)", 0x18E3, 0},
    {"ASUS ROG Chakram Core", 0x1958, 0},
    {"ASUS ROG Chakram X USB", 0x1A18, 0},
    {"ASUS ROG Chakram X 2.4GHz", 0x1A1A, 0},
    {"Asus ROG Spatha X USB", 0x1977, 0},
    {"Asus ROG Spatha X 2.4GHz", 0x1979, 0},
    {"Asus ROG Spatha X Dock", 0x1979, 0},
    {"ASUS ROG Pugio", 0x1846, 2},
    {"ASUS ROG Pugio II (Wired)", 0x1906, 0},
    {"ASUS ROG Pugio II (Wireless)", 0x1908, 0},
    {"ASUS ROG Strix Impact", 0x1847, 2},
    {"ASUS ROG Strix Impact II", 0x18E1, 0},
    {"ASUS ROG Strix Impact II Gundam", 0x189E, 0},
    {"ASUS ROG Strix Impact II Electro Punk", 0x1956, 0},
    {"ASUS ROG Strix Impact II Moonlight White", 0x19D2, 0},
    {"ASUS ROG Strix Impact II Wireless USB", 0x1947, 0},
    {"ASUS ROG Strix Impact II Wireless 2.4 Ghz", 0x1949, 0},
    {"ASUS ROG Strix Impact III", 0x1A88, 0},
    {"ASUS ROG Keris", 0x195C, 0},
    {"ASUS ROG Keris Wireless USB", 0x195E, 0},
    {"ASUS ROG Keris Wireless 2.4Ghz", 0x1960, 0},
    {"ASUS ROG Keris Wireless Bluetooth", 0x1962, 0},
    {"ASUS ROG Keris Wireless AimPoint USB", 0x1A66, 0},
    {"ASUS ROG Keris Wireless AimPoint 2.4Ghz", 0x1A68, 0},
    {"ASUS TUF Gaming M3", 0x1910, 1},
    {"ASUS TUF Gaming M3 Gen II", 0x1A9B, 2},
    {"ASUS TUF Gaming M5", 0x1898, 2},
};

const bool registered = [] {
    for(const MouseRegistration& r : MICE)
    {
        DetectionManager::Get()->RegisterHIDDeviceDetector(r.name, DetectAsusAuraMouseControllers, ASUS_VID, r.pid,
                                                           r.interface, r.usage_page, -1, true, -1);
    }
    return true;
}();
}
