/*
 * Builds Lightsync mouse devices from a HID enumeration entry. The per-model detect functions
 * supply the device index, feature index and function byte, go through one of two builders that
 * choose the one-zone or two-zone adapter, and meet in a shared template that opens both report
 * collections. The result is either one device with both collections open or an empty list.
 */
#include "LogitechGLightsyncControllerDetect.h"

#include "Controllers/LogitechController/LogitechCollectionWalk.h"
#include "Controllers/LogitechController/LogitechFixedReport.h"
#include "LogManager.h"
#include "LogitechGLightsyncController.h"
#include "RGBController_LogitechGLightsync.h"

#include <memory>

namespace
{
constexpr uint16_t USAGE_SHORT_REPORTS = 0x0001;
constexpr uint16_t USAGE_LONG_REPORTS  = 0x0002;
constexpr uint8_t  FEAT_LIGHTING       = 0x0E;
constexpr uint8_t  FN_EFFECT           = 0x3A;
constexpr uint8_t  FN_EFFECT_GPRO      = 0x3C;

// Adapter is the RGB class to create. It must be constructible from a LogitechGLightsyncController
// pointer and take ownership of it.
template <class Adapter>
DetectedControllers AddLightsync(hid_device_info* info, const std::string& name, uint8_t device_index,
                                 uint8_t feature_index, uint8_t function_byte)
{
    if(!info || !info->path)
    {
        return {};
    }
    HidCollectionPair pair = OpenCollectionPair(info, USAGE_SHORT_REPORTS, USAGE_LONG_REPORTS);
    // One handle is not enough: the direct-mode switch needs the short collection, effects and
    // answers the long one.
    if(!pair.Complete())
    {
        LOG_INFO("Unable to open all device report endpoints, unable to add device");
        // One of the two handles may be open here, and no controller exists yet to own it.
        pair.Close();
        return {};
    }
    // The controller takes over both handles, so the pair is not closed after this. The order
    // matters: `first` carries short reports, `second` long ones.
    auto controller = std::make_unique<LogitechGLightsyncController>(pair.first, pair.second, info->path,
                                                                     device_index, feature_index, function_byte,
                                                                     name);
    return {new Adapter(controller.release())};
}
}

DetectedControllers AddLogitechGLightsync1zoneController(hid_device_info* info, const std::string& name,
                                                         uint8_t device_index, uint8_t feature_index,
                                                         uint8_t function_byte)
{
    return AddLightsync<RGBController_LogitechGLightsync1zone>(info, name, device_index, feature_index,
                                                               function_byte);
}

DetectedControllers AddLogitechGLightsyncController(hid_device_info* info, const std::string& name,
                                                    uint8_t device_index, uint8_t feature_index,
                                                    uint8_t function_byte)
{
    return AddLightsync<RGBController_LogitechGLightsync>(info, name, device_index, feature_index, function_byte);
}

DetectedControllers DetectLogitechG203ProdigyControllers(hid_device_info* info, const std::string& name)
{
    return AddLogitechGLightsync1zoneController(info, name, LOGITECH_CABLED_DEVICE, FEAT_LIGHTING, FN_EFFECT);
}

DetectedControllers DetectLogitechGProControllers(hid_device_info* info, const std::string& name)
{
    // Differs from the G203 Prodigy in the function byte alone, 0x3C in place of 0x3A.
    return AddLogitechGLightsync1zoneController(info, name, LOGITECH_CABLED_DEVICE, FEAT_LIGHTING, FN_EFFECT_GPRO);
}

DetectedControllers DetectLogitechGLightsyncControllers(hid_device_info* info, const std::string& name)
{
    // Uses the same indices and function byte as the G203 Prodigy, but the two-zone adapter, so
    // zone byte 1 is sent as well.
    return AddLogitechGLightsyncController(info, name, LOGITECH_CABLED_DEVICE, FEAT_LIGHTING, FN_EFFECT);
}
