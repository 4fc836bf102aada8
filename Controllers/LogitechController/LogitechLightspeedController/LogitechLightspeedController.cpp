/*
 * Thin front for one device record: it describes where the device sits and forwards zone effects
 * to the record, which has to be set before anything can be sent.
 */
#include "LogitechLightspeedController.h"

#include "LogManager.h"

namespace
{
constexpr uint8_t OWN_CABLE_INDEX = 0xFF;
}

// A null path is stored as an empty string, since std::string cannot be built from a null pointer.
LogitechLightspeedController::LogitechLightspeedController(hid_device* dev_handle, const char* path)
    : dev(dev_handle), location(path ? path : "")
{
}

LogitechLightspeedController::~LogitechLightspeedController() = default;

std::string LogitechLightspeedController::GetDeviceLocation()
{
    // Reads 255 until the record is set.
    const unsigned index = device ? device->device_index : OWN_CABLE_INDEX;
    return "HID: " + location + " (Receiver) \r\nWireless Index: " + std::to_string(index);
}

// The result is empty on both paths; the condition decides only whether a line is logged.
std::string LogitechLightspeedController::GetSerialString()
{
    if(device && device->device_index == OWN_CABLE_INDEX && device->wireless)
    {
        LOG_DEBUG("[%s] Skipped get serial number as this is the reciever", device->name.c_str());
    }
    return "";
}

uint8_t LogitechLightspeedController::SetZoneEffect(uint8_t effect, uint16_t speed, uint8_t zone, uint8_t red,
                                                    uint8_t green, uint8_t blue, uint8_t brightness)
{
    if(!device)
    {
        return 0;
    }
    return device->SetZoneEffect(effect, speed, zone, red, green, blue, brightness);
}
