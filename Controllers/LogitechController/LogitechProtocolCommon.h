// Older HID++ device record used by the Lightspeed driver, and the receiver
// routines (paired device list, pairing name and serial) the detectors share.
#pragma once

#include <hidapi/hidapi.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Open handles by HID++ message usage: 1 short (0x10) reports, 2 long (0x11).
using LogitechUsageMap = std::map<uint8_t, hid_device*>;

struct LogitechHIDPPEffect
{
    uint8_t  index          = 0;  // effect slot within the LED
    uint16_t default_period = 0;
    uint32_t effect_id      = 0;
};

struct LogitechHIDPPLed
{
    uint16_t                         location     = 0;
    uint8_t                          effect_count = 0;  // as the device reported it
    std::vector<LogitechHIDPPEffect> effects;
};

class LogitechHIDPPDevice
{
public:
    LogitechHIDPPDevice(const char* path, LogitechUsageMap usages, uint8_t device_index, bool wireless,
                        std::shared_ptr<std::mutex> write_mutex);
    ~LogitechHIDPPDevice();

    LogitechHIDPPDevice(const LogitechHIDPPDevice&)            = delete;
    LogitechHIDPPDevice& operator=(const LogitechHIDPPDevice&) = delete;

    bool             IsConnected();
    int              GetLEDCount();
    LogitechHIDPPLed GetLED(uint8_t index);
    uint8_t          SetDirectMode(uint8_t on);
    uint8_t          SetZoneEffect(uint8_t slot, uint16_t speed, uint8_t zone, uint8_t red, uint8_t green,
                                   uint8_t blue, uint8_t brightness);
    uint8_t          set8071Effects(uint8_t mode);
    bool             valid_test();

    LogitechUsageMap                    usages;
    std::map<uint16_t, uint8_t>         features;
    uint8_t                             device_index      = 0xFF;
    uint8_t                             rgb_feature_index = 0;
    uint8_t                             device_type       = 0;
    bool                                wireless          = false;
    std::string                         name;
    std::string                         path;
    std::map<uint8_t, LogitechHIDPPLed> leds;
    std::shared_ptr<std::mutex>         write_mutex;

private:
    void        Initialize();
    hid_device* GetUsageHandle(uint8_t usage);
    uint8_t     FindFeatureIndex(uint16_t feature_id);
    uint16_t    FeatureIdOfIndex(uint8_t index);
    void        ReadFeatureList();
    void        ReadNameAndType();
    void        ReadLEDs();
    uint8_t     Read8070LEDs(hid_device* dev);
    uint8_t     Read8071LEDs(hid_device* dev);
    void        ReadLEDEntries(hid_device* dev, uint8_t count, bool v2);
    int         LongRequest(hid_device* dev, const std::vector<uint8_t>& params, uint8_t* answer, bool locked);

    // Slots outside an LED's effects already reported, so each is logged once.
    std::set<std::pair<uint8_t, uint8_t>> logged_bad_slots;
};

// Paired devices of a receiver: wireless product id -> slot, optionally slot -> online.
// Returns the number of product ids found.
int get_Wireless_Device(LogitechUsageMap usages, uint16_t receiver_pid, std::map<uint16_t, uint8_t>& wireless_devices,
                        std::map<uint8_t, bool>* slot_online = nullptr);

// Pairing name and serial a receiver holds for one slot; empty when absent.
std::string ReadPairingName(LogitechUsageMap usages, uint8_t slot);
std::string ReadPairingSerial(LogitechUsageMap usages, uint8_t slot);
