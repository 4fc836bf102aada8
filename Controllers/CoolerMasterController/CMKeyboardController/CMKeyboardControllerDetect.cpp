#include "CMKeyboardControllerDetect.h"

#include "CMKeyboardV1Controller.h"
#include "CMKeyboardV2Controller.h"
#include "LogManager.h"
#include "RGBController_CMKeyboardController.h"

#include <algorithm>
#include <array>
#include <memory>

namespace
{
enum class Generation
{
    None,
    First,
    Second,
};

constexpr std::array<uint16_t, 3>  FIRST_GENERATION  = {0x003B, 0x003C, 0x0047};
constexpr std::array<uint16_t, 14> SECOND_GENERATION = {0x0067, 0x007F, 0x0089, 0x008D, 0x008F, 0x009F, 0x0145,
                                                        0x0147, 0x0149, 0x014B, 0x0157, 0x0159, 0x015D, 0x01AB};

template <std::size_t N>
bool Holds(const std::array<uint16_t, N>& ids, uint16_t pid)
{
    return std::find(ids.begin(), ids.end(), pid) != ids.end();
}

Generation GenerationOf(uint16_t pid, bool second_allowed)
{
    if(Holds(FIRST_GENERATION, pid))
    {
        return Generation::First;
    }
    if(second_allowed && Holds(SECOND_GENERATION, pid))
    {
        return Generation::Second;
    }
    return Generation::None;
}

// The MK850 is listed and registered, but its protocol is not known: it is
// refused like any unknown id.
DetectedControllers DetectKeyboard(hid_device_info* info, const std::string& name, bool second_allowed)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }
    std::unique_ptr<CMKeyboardAbstractController> controller;
    switch(GenerationOf(info->product_id, second_allowed))
    {
        case Generation::First: controller = std::make_unique<CMKeyboardV1Controller>(handle, *info, name); break;
        case Generation::Second: controller = std::make_unique<CMKeyboardV2Controller>(handle, *info, name); break;
        case Generation::None:
            LOG_DEBUG("[%s] Controller not created as the product ID %04X is missing from detector switch",
                      name.c_str(), info->product_id);
            hid_close(handle);
            return {};
    }
    return {new RGBController_CMKeyboardController(controller.release())};
}
}

DetectedControllers DetectCoolerMasterKeyboards(hid_device_info* info, const std::string& name)
{
    return DetectKeyboard(info, name, true);
}

DetectedControllers DetectCoolerMasterKeyboardsV1(hid_device_info* info, const std::string& name)
{
    return DetectKeyboard(info, name, false);
}
