#pragma once

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct libusb_device_handle;

// LED ids are nine bits: bit 8 picks the second bank (the thumbstick alone),
// the low byte is the LED's number within its bank and goes on the wire.
constexpr uint16_t THRUSTMASTER_SOL_SECOND_BANK = 0x100;

// The Thrustmaster Sol joysticks over raw USB: 64-byte interrupt transfers,
// out on endpoint 0x02 and in on 0x82. Interface 1 is claimed while the
// object lives.
class ThrustmasterSolController
{
public:
    // At most this many (id, colour) pairs go out per call.
    static constexpr std::size_t MAX_PAIRS = 24;

    // Takes the open handle with interface 1 claimed.
    ThrustmasterSolController(libusb_device_handle* handle, const char* bus_and_address, std::string name);
    // Releases interface 1, then closes the handle.
    ~ThrustmasterSolController();

    ThrustmasterSolController(const ThrustmasterSolController&)            = delete;
    ThrustmasterSolController& operator=(const ThrustmasterSolController&) = delete;

    std::string GetDeviceName() const { return name; }
    std::string GetDeviceLocation() const { return location; }
    std::string GetSerialString() const { return serial; }

    // `save` asks the joystick to keep the colours.
    void SendColors(std::span<const uint16_t> ids, std::span<const rgb_color> colors, bool save);
    void SetLEDColors(std::span<const uint16_t> ids, std::span<const rgb_color> colors);
    void SaveLEDColors(std::span<const uint16_t> ids, std::span<const rgb_color> colors);
    void SetLEDColor(uint16_t id, rgb_color color);

    // The ids and colours the joystick reports, in the order it reports them;
    // a failed or short read ends the list.
    void GetLEDColors(std::vector<uint16_t>& ids, std::vector<rgb_color>& colors);

private:
    void Write(const uint8_t* report);
    // The byte count read, -1 when the read failed.
    int  Read(uint8_t* report);
    // Appends the entries of one colour answer; the number appended.
    std::size_t ParseColors(const uint8_t* report, int received, uint16_t bank, std::vector<uint16_t>& ids,
                            std::vector<rgb_color>& colors);

    libusb_device_handle* handle;
    std::string           location;
    std::string           name;
    std::string           serial;
};
