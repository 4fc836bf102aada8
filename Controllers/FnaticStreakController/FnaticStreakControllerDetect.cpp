#include "FnaticStreakControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "FnaticStreakController.h"
#include "RGBController_FnaticStreak.h"

#include <memory>

namespace
{
constexpr int FNATIC_VID      = 0x2F0E;
constexpr int STREAK_PID      = 0x0101;
constexpr int MINI_STREAK_PID = 0x0102;
constexpr int STREAK_65_PID   = 0x0105;
constexpr int IFACE           = 1;

FnaticStreakKind KindOf(uint16_t pid)
{
    switch(pid)
    {
    case MINI_STREAK_PID:
        return FNATIC_MINI_STREAK;
    case STREAK_65_PID:
        return FNATIC_STREAK_65;
    default:
        return FNATIC_STREAK;
    }
}
}

DetectedControllers DetectFnaticStreakKeyboard(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<FnaticStreakController>(handle, *info, name, KindOf(info->product_id));
        return new RGBController_FnaticStreak(controller.release());
    });
}

namespace
{
const HIDDeviceDetectorRegistrar mini_streak("Fnatic miniStreak", DetectFnaticStreakKeyboard, FNATIC_VID,
                                             MINI_STREAK_PID, IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar streak_65("Fnatic Streak65", DetectFnaticStreakKeyboard, FNATIC_VID, STREAK_65_PID,
                                           IFACE, -1, -1, true, -1);
const HIDDeviceDetectorRegistrar streak("Fnatic Streak", DetectFnaticStreakKeyboard, FNATIC_VID, STREAK_PID, IFACE, -1,
                                        -1, true, -1);
}
