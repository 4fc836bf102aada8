/*
 * Registers the known Wooting product ids at static initialisation and builds a keyboard from each
 * interface the detection manager passes in. Two independent choices are made: the product id
 * picks the key layout, while vendor id and usage page pick the wire format. The opened handle
 * moves from the detector to MakeController and on into the controller, which the RGB controller
 * then owns. A failure on the way gives an empty list.
 */
#include "WootingKeyboardControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "LogManager.h"
#include "RGBController_WootingKeyboard.h"
#include "WootingKeyboardController.h"
#include "WootingV1KeyboardController.h"
#include "WootingV2KeyboardController/WootingV2KeyboardController.h"
#include "WootingV3KeyboardController/WootingV3KeyboardController.h"

#include <memory>

namespace
{
const char* const TAG = "Wooting";

constexpr uint16_t WOOTING_VID        = 0x31E3;
// The first keyboards came with the microcontroller maker's vendor id.
constexpr uint16_t LEGACY_VID         = 0x03EB;
// These two pages mark the lighting collections; MakeController turns down a device with any other
// page.
constexpr uint16_t V2_USAGE_PAGE      = 0x1337;
constexpr uint16_t V3_USAGE_PAGE      = 0xFF55;
constexpr uint16_t LEGACY_ONE_PID     = 0xFF01;
// The low four bits of a product id tell the firmware variants apart.
constexpr uint16_t MODEL_MASK         = 0xFFF0;

uint32_t WootingTypeOf(uint16_t pid)
{
    // Must be tested before masking: 0xFF01 and 0xFF02 both mask to 0xFF00, so the legacy One
    // would otherwise fall to the full-size default along with the legacy Two.
    if(pid == LEGACY_ONE_PID)
    {
        return WOOTING_TYPE_TKL;
    }
    // Variants share a case: 0x1310, 0x1311 and 0x1312 all mask to 0x1310 and give the 60 %
    // layout.
    switch(pid & MODEL_MASK)
    {
        case 0x1100: return WOOTING_TYPE_TKL;
        case 0x1300:
        case 0x1310:
        case 0x1320:
        case 0x1340: return WOOTING_TYPE_60_PERCENT;
        case 0x1400: return WOOTING_TYPE_80_PERCENT;
        case 0x1510: return WOOTING_TYPE_KEYPAD;
        // The Wooting Two ids rely on this default: 0x1232 masks to 0x1230, which has no case of
        // its own. So does the legacy 0xFF02. A new model of another shape needs its own case, or
        // it gets the full-size grid.
        default:     return WOOTING_TYPE_FULL_SIZE;
    }
}

// Takes charge of the handle on every path: a controller receives it, or it is closed here. The
// caller must not close it after a null result.
std::unique_ptr<WootingKeyboardController> MakeController(hid_device_info* info, hid_device* handle, uint32_t type,
                                                          const std::string& name)
{
    // The oldest keyboards share their usage page with the V2 ones, so the vendor id decides. This
    // test has to stay ahead of the next one, which would otherwise build a V2 controller for
    // them.
    if(info->vendor_id == LEGACY_VID && info->usage_page == V2_USAGE_PAGE)
    {
        LOG_DEBUG("[%s] Old VID detected - creating V1 Controller", TAG);
        return std::make_unique<WootingV1KeyboardController>(handle, info->path, type, name);
    }
    if(info->usage_page == V2_USAGE_PAGE)
    {
        LOG_DEBUG("[%s] V2 usage page detected - creating V2 Controller", TAG);
        return std::make_unique<WootingV2KeyboardController>(handle, info->path, type, name);
    }
    if(info->usage_page == V3_USAGE_PAGE)
    {
        LOG_DEBUG("[%s] V3 usage page detected - creating V3 Controller", TAG);
        return std::make_unique<WootingV3KeyboardController>(handle, info->path, type, name);
    }
    // Reached by other collections of the newer keyboards, whose table rows name no usage page. No
    // controller has taken the handle, so it is closed here.
    hid_close(handle);
    LOG_TRACE("[%s] No compatible Wooting controller found for device at path %s", TAG, info->path);
    return nullptr;
}

// In registration order; the legacy rows name the lighting usage page.
const HIDRegistrationRow WOOTING_ROWS[] = {
    {"Wooting 60HE (ARM)", WOOTING_VID, 0x1312, -1, -1, -1},
    {"Wooting 60HE (ARM)", WOOTING_VID, 0x1311, -1, -1, -1},
    {"Wooting 60HE (ARM)", WOOTING_VID, 0x1310, -1, -1, -1},
    {"Wooting 60HE", WOOTING_VID, 0x1302, -1, -1, -1},
    {"Wooting 60HE", WOOTING_VID, 0x1301, -1, -1, -1},
    {"Wooting 60HE", WOOTING_VID, 0x1300, -1, -1, -1},
    {"Wooting 60HE+", WOOTING_VID, 0x1322, -1, -1, -1},
    {"Wooting 60HE+", WOOTING_VID, 0x1321, -1, -1, -1},
    {"Wooting 60HE+", WOOTING_VID, 0x1320, -1, -1, -1},
    {"Wooting 60HEv2", WOOTING_VID, 0x1342, -1, -1, -1},
    {"Wooting 60HEv2", WOOTING_VID, 0x1341, -1, -1, -1},
    {"Wooting 60HEv2", WOOTING_VID, 0x1340, -1, -1, -1},
    {"Wooting 80HE", WOOTING_VID, 0x1402, -1, -1, -1},
    {"Wooting 80HE", WOOTING_VID, 0x1401, -1, -1, -1},
    {"Wooting 80HE", WOOTING_VID, 0x1400, -1, -1, -1},
    {"Wooting One", WOOTING_VID, 0x1102, -1, -1, -1},
    {"Wooting One", WOOTING_VID, 0x1101, -1, -1, -1},
    {"Wooting One", WOOTING_VID, 0x1100, -1, -1, -1},
    {"Wooting Two HE (ARM)", WOOTING_VID, 0x1232, -1, -1, -1},
    {"Wooting Two HE (ARM)", WOOTING_VID, 0x1231, -1, -1, -1},
    {"Wooting Two HE (ARM)", WOOTING_VID, 0x1230, -1, -1, -1},
    {"Wooting Two HE", WOOTING_VID, 0x1222, -1, -1, -1},
    {"Wooting Two HE", WOOTING_VID, 0x1221, -1, -1, -1},
    {"Wooting Two HE", WOOTING_VID, 0x1220, -1, -1, -1},
    {"Wooting Two Lekker Edition", WOOTING_VID, 0x1212, -1, -1, -1},
    {"Wooting Two Lekker Edition", WOOTING_VID, 0x1211, -1, -1, -1},
    {"Wooting Two Lekker Edition", WOOTING_VID, 0x1210, -1, -1, -1},
    {"Wooting Two", WOOTING_VID, 0x1202, -1, -1, -1},
    {"Wooting Two", WOOTING_VID, 0x1201, -1, -1, -1},
    {"Wooting Two", WOOTING_VID, 0x1200, -1, -1, -1},
    {"Wooting UwU RGB", WOOTING_VID, 0x1512, -1, -1, -1},
    {"Wooting UwU RGB", WOOTING_VID, 0x1511, -1, -1, -1},
    {"Wooting UwU RGB", WOOTING_VID, 0x1510, -1, -1, -1},
    {"Wooting One (Legacy)", LEGACY_VID, 0xFF01, -1, V2_USAGE_PAGE, -1},
    {"Wooting Two (Legacy)", LEGACY_VID, 0xFF02, -1, V2_USAGE_PAGE, -1},
};

// Defined after the table because objects in one source file are initialised in order of
// definition, and the registration reads the rows.
[[maybe_unused]] const bool wooting_registered = RegisterHIDTable(WOOTING_ROWS, DetectWootingKeyboard);
}

DetectedControllers DetectWootingKeyboard(hid_device_info* info, const std::string& name)
{
    // The path is needed for the claim check, the open call and the logs, so an entry without one
    // is dropped first.
    if(!info || !info->path)
    {
        return {};
    }
    LOG_DEBUG("[%s] Interface %i\tPage %04X\tUsage %i\tPath %s", TAG, info->interface_number, info->usage_page,
              info->usage, info->path);

    // A second lighting collection of the same node is the same keyboard.
    if(HidNodeHasDevice(info->path))
    {
        LOG_DEBUG("[%s] A keyboard was already built on %s", TAG, info->path);
        return {};
    }

    // Opened only after the claim check, so a node that already has a keyboard is not opened
    // again.
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }

    // The layout follows from the product id alone, so it is known before the wire format is
    // chosen.
    const uint32_t type = WootingTypeOf(info->product_id);
    LOG_INFO("[%s] Detected Wooting device type %i for device at path %s", TAG, static_cast<int>(type), info->path);

    // Building the controller already talks to the keyboard: the base constructor sends the
    // initialisation report and pauses 50 ms, so detection waits that long for each one.
    std::unique_ptr<WootingKeyboardController> controller = MakeController(info, handle, type, name);
    if(!controller)
    {
        return {};
    }
    LOG_DEBUG("[%s] Controller created - creating RGBController", TAG);
    // The RGB controller puts the released pointer in its own unique_ptr and frees it when
    // destroyed.
    RGBController* adapter = new RGBController_WootingKeyboard(controller.release());
    LOG_DEBUG("[%s] Initialization complete - Adding controller to list\t%s", TAG, name.c_str());
    return {adapter};
}
