#include "LogitechProtocolCommon.h"

LogitechHIDPPDevice::LogitechHIDPPDevice(const char* path_in, LogitechUsageMap usages_in, uint8_t device_index_in,
                                         bool wireless_in, std::shared_ptr<std::mutex> write_mutex_in)
    : usages(std::move(usages_in)), device_index(device_index_in), wireless(wireless_in),
      path(path_in ? path_in : ""), write_mutex(std::move(write_mutex_in))
{
    Initialize();
}

LogitechHIDPPDevice::~LogitechHIDPPDevice()
{
    for(auto& [usage, dev] : usages)
    {
        if(dev)
        {
            hid_close(dev);
        }
    }
}

void LogitechHIDPPDevice::Initialize() {}
hid_device* LogitechHIDPPDevice::GetUsageHandle(uint8_t) { return nullptr; }
uint8_t LogitechHIDPPDevice::FindFeatureIndex(uint16_t) { return 0; }
uint16_t LogitechHIDPPDevice::FeatureIdOfIndex(uint8_t) { return 0; }
void LogitechHIDPPDevice::ReadFeatureList() {}
void LogitechHIDPPDevice::ReadNameAndType() {}
void LogitechHIDPPDevice::ReadLEDs() {}
void LogitechHIDPPDevice::Read8070LEDs(hid_device*) {}
void LogitechHIDPPDevice::Read8071LEDs(hid_device*) {}
int LogitechHIDPPDevice::LongRequest(hid_device*, const std::vector<uint8_t>&, uint8_t*, bool) { return 0; }
bool LogitechHIDPPDevice::IsConnected() { return !wireless; }
int LogitechHIDPPDevice::GetLEDCount() { return static_cast<uint8_t>(leds.size()); }
LogitechHIDPPLed LogitechHIDPPDevice::GetLED(uint8_t index) { return leds[index]; }
uint8_t LogitechHIDPPDevice::SetDirectMode(uint8_t) { return 0; }
uint8_t LogitechHIDPPDevice::SetZoneEffect(uint8_t, uint16_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { return 0; }
uint8_t LogitechHIDPPDevice::set8071Effects(uint8_t) { return 0; }
bool LogitechHIDPPDevice::valid_test() { return false; }

int get_Wireless_Device(LogitechUsageMap, uint16_t, std::map<uint16_t, uint8_t>& wireless_devices, std::map<uint8_t, bool>*)
{
    return static_cast<int>(wireless_devices.size());
}

std::string ReadPairingName(LogitechUsageMap, uint8_t) { return {}; }
std::string ReadPairingSerial(LogitechUsageMap, uint8_t) { return {}; }
