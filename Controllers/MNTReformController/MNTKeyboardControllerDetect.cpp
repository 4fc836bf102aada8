#include "MNTKeyboardControllerDetect.h"
#include "Controllers/Common/HidDetect.h"
#include "DetectionManager.h"
#include "MNTKeyboardController.h"
#include "RGBController_MNTKeyboard.h"

namespace
{
constexpr int      MNT_VID             = 0x1209;
constexpr uint16_t REFORM_PID          = 0x6D02;
constexpr uint16_t POCKET_REFORM_PID   = 0x6D06;
constexpr uint8_t  REFORM_COLUMNS      = 14;
constexpr uint8_t  POCKET_REFORM_COLUMNS = 12;

constexpr HIDModelRow MNT_KEYBOARDS[] = {
    {"MNT Pocket Reform Keyboard", POCKET_REFORM_PID},
    {"MNT Reform Keyboard", REFORM_PID},
};
}

DetectedControllers DetectMNTKeyboardControllers(hid_device_info* info, const std::string&)
{
    if(!info || (info->product_id != REFORM_PID && info->product_id != POCKET_REFORM_PID))
    {
        return {};
    }
    const bool pocket = info->product_id == POCKET_REFORM_PID;
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        if(pocket)
        {
            return new RGBController_MNTPocketReformKeyboard(
                new MNTKeyboardController(handle, info->path, POCKET_REFORM_COLUMNS));
        }
        return new RGBController_MNTReformKeyboard(new MNTKeyboardController(handle, info->path, REFORM_COLUMNS));
    });
}

namespace
{
[[maybe_unused]] const bool mnt_registered =
    RegisterHIDRows(MNT_KEYBOARDS, DetectMNTKeyboardControllers, MNT_VID, 0, 0x0001, 0x06);
}
