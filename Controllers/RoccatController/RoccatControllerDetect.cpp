#include "RoccatControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_RoccatMice.h"

#include <memory>

namespace
{
constexpr int ROCCAT_VID = 0x1E7D;

// Opens the record, builds the protocol object and its adapter.
template <class Controller, class Adapter, class... Extra>
DetectedControllers DetectSimple(hid_device_info* info, const std::string& name, Extra... extra)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<Controller>(handle, info->path, name);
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

namespace
{
// Registration order is the family's table order.
const HIDDeviceDetectorRegistrar r01("Roccat Burst Core", DetectRoccatBurstCoreControllers, ROCCAT_VID, 0x2DE6, 3,
                                     0xFF01, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar r02("Roccat Burst Pro Air", DetectRoccatBurstProAirControllers, ROCCAT_VID, 0x2CA6,
                                     0, 0x0001, 0x0002, true, -1);
const HIDDeviceDetectorRegistrar r03("Roccat Burst Pro", DetectRoccatBurstProControllers, ROCCAT_VID, 0x2DE1, 3,
                                     0xFF01, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar r04("Roccat Elo 7.1", DetectRoccatEloControllers, ROCCAT_VID, 0x3A34, 3, 0x000C,
                                     0x0001, true, -1);
const HIDDeviceDetectorRegistrar r05("Roccat Horde Aimo", DetectRoccatHordeAimoControllers, ROCCAT_VID, 0x303E, 1,
                                     0x000B, 0x0000, true, -1);
const HIDDeviceDetectorRegistrar r06("Roccat Kone Aimo 16K", DetectRoccatKoneAimoControllers, ROCCAT_VID, 0x2E2C, 0,
                                     0x000B, 0x0000, true, -1);
const HIDDeviceDetectorRegistrar r07("Roccat Kone Aimo", DetectRoccatKoneAimoControllers, ROCCAT_VID, 0x2E27, 0,
                                     0x000B, 0x0000, true, -1);
const HIDDeviceDetectorRegistrar r08("Roccat Kone Pro Air", DetectRoccatKoneProAirControllers, ROCCAT_VID, 0x2C8E, 2,
                                     0xFF00, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar r09("Roccat Kone Pro Air (Wired)", DetectRoccatKoneProAirControllers, ROCCAT_VID,
                                     0x2C92, 1, 0xFF13, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar r10("Roccat Kone Pro", DetectRoccatKoneProControllers, ROCCAT_VID, 0x2C88, 3, 0xFF01,
                                     0x0001, true, -1);
const HIDDeviceDetectorRegistrar r11("Roccat Kone XP", DetectRoccatKoneXPControllers, ROCCAT_VID, 0x2C8B, 3, 0xFF01,
                                     0x0001, true, -1);
const HIDDeviceDetectorRegistrar r12("Roccat Kova", DetectRoccatKovaControllers, ROCCAT_VID, 0x2CEE, 0, 0x000B, 0x0000,
                                     true, -1);
const HIDDeviceDetectorRegistrar r16("Roccat Sense Aimo Mid", DetectRoccatSenseAimoControllers, ROCCAT_VID, 0x343A, 0,
                                     0xFF01, 0x0001, true, -1);
const HIDDeviceDetectorRegistrar r17("Roccat Sense Aimo XXL", DetectRoccatSenseAimoControllers, ROCCAT_VID, 0x343B, 0,
                                     0xFF01, 0x0001, true, -1);
}
