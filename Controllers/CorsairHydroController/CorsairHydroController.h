#pragma once

#include "RGBControllerTypes.h"

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

// The pump-head LED of the H100i, H115i and H150i PRO RGB: bulk commands on
// endpoint 0x01, each answered with 3 bytes on 0x81 that say nothing we use.
class CorsairHydroController
{
public:
    // Takes the open handle (interface 0 claimed); sets the cooler up and
    // reads its firmware.
    CorsairHydroController(libusb_device_handle* dev_handle, std::string dev_name);
    ~CorsairHydroController();

    CorsairHydroController(const CorsairHydroController&)            = delete;
    CorsairHydroController& operator=(const CorsairHydroController&) = delete;

    std::string GetLocationString() const;
    std::string GetFirmwareString() const;
    std::string GetNameString() const;

    void SetFixed(const std::vector<rgb_color>& colors);
    void SetBlink(const std::vector<rgb_color>& colors, uint8_t speed);
    void SetShift(const std::vector<rgb_color>& colors, uint8_t speed);
    void SetPulse(const std::vector<rgb_color>& colors, uint8_t speed);

    // The colour list holds no more than this.
    static constexpr std::size_t MAX_COLORS = 7;

private:
    // One command out, its short answer in.
    void SendCommand(const uint8_t* data, int length);
    void SendColors(const std::vector<rgb_color>& colors);
    void SendSpeed(uint8_t speed);
    void SendEffect(uint8_t command);
    void SendFirmwareRequest();

    libusb_device_handle* dev;
    std::string           name;
    std::string           location;
    std::string           firmware;
};
