#pragma once

#include "CreativeSoundBlasterAE5ControllerBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The card's LED request: command, LED count, N x 4 and one 4-byte entry per LED.
constexpr std::size_t AE5_REQUEST_SIZE     = 1044;
constexpr std::size_t AE5_MAX_ENTRIES      = (AE5_REQUEST_SIZE - 20) / 4;
constexpr uint32_t    AE5_IOCTL_SET_LEDS   = 0x77772400;
constexpr uint8_t     AE5_CMD_CARD_LEDS    = 3;
constexpr uint8_t     AE5_CMD_STRIP        = 2;
constexpr uint32_t    AE5_CARD_LEDS        = 5;

using AE5Request = std::array<uint8_t, AE5_REQUEST_SIZE>;

// Entries past AE5_MAX_ENTRIES do not fit and are left out.
AE5Request BuildAE5LEDRequest(uint8_t command, uint32_t n, const uint8_t* red, const uint8_t* green,
                              const uint8_t* blue);

// The driver's interface path from its registry key name: lower case, a
// leading "##?#" as "\\?\", then "\gpdhda".
std::string AE5InterfacePath(const std::string& interface_key);

// The card's name by the subsystem in its hardware id (any case); nullopt
// when the id is not the card's.
struct AE5Identity
{
    std::string name;
    bool        known_subsystem = false;
};
std::optional<AE5Identity> AE5IdentityOf(const std::string& hardware_id);

// "PCI: " and the location text, or the upper-cased hardware id without one.
std::string AE5Location(const std::optional<std::string>& location_info, const std::string& hardware_id);

// Where the driver is reached: found, opened and sent requests. The Windows
// driver has no Linux counterpart; tests hand in a recording one.
class AE5DriverAccess
{
public:
    virtual ~AE5DriverAccess() = default;
    // The card's hardware id and location text when it is present.
    virtual std::optional<std::string> FindHardwareId()                  = 0;
    virtual std::optional<std::string> LocationInformation()             = 0;
    // The HD-audio interface key name; empty when there is none.
    virtual std::string                FindInterfaceKey()                = 0;
    virtual bool                       Open(const std::string& path)     = 0;
    virtual bool                       Send(const AE5Request& request)   = 0;
};

class CreativeSoundBlasterAE5Controller : public CreativeSoundBlasterAE5ControllerBase
{
public:
    explicit CreativeSoundBlasterAE5Controller(std::unique_ptr<AE5DriverAccess> access);

    bool        Initialize() override;
    std::string GetDeviceLocation() override { return location; }
    std::string GetDeviceName() override { return name; }
    uint32_t    GetLEDCount() override { return external_led_count + AE5_CARD_LEDS; }
    uint32_t    GetExternalLEDCount() override { return external_led_count; }
    void        SetExternalLEDCount(uint32_t count) override { external_led_count = count; }
    void        SetLEDColors(uint8_t count, const uint8_t* red, const uint8_t* green, const uint8_t* blue) override;

    const std::string& GetDevicePath() const { return device_path; }

private:
    void SendLEDRequest(uint8_t command, uint32_t n, const uint8_t* red, const uint8_t* green, const uint8_t* blue);

    std::unique_ptr<AE5DriverAccess> access;
    std::string                      location;
    std::string                      name;
    std::string                      device_path;
    bool                             opened             = false;
    uint32_t                         external_led_count = 0;
};
