#pragma once

#include "Clock.h"
#include "DetectionManager.h"
#include "RGBController.h"

#include <cstdint>
#include <span>
#include <string>

// A speaker pair with two HID interfaces: framed 257-byte commands and a state
// query on the command interface, one feature report on the streaming
// interface when per-LED streaming starts. Every HID call goes through the
// wrapper it was given.
class KlipschLuminaController
{
public:
    static constexpr uint8_t EFFECT_DIRECT = 7;
    static constexpr uint8_t EFFECT_NONE   = 0xFF;    // no state report came
    static constexpr std::size_t FRAME_COLORS = 12;

    // Takes ownership of both handles (the streaming one may be null) and
    // reads the device state.
    KlipschLuminaController(const hidapi_wrapper& wrapper, hid_device* command, hid_device* streaming,
                            std::string path);
    ~KlipschLuminaController();

    KlipschLuminaController(const KlipschLuminaController&)            = delete;
    KlipschLuminaController& operator=(const KlipschLuminaController&) = delete;

    void ReadState();
    void SendCommand(uint8_t command, const uint8_t* payload, std::size_t length);
    void SetMode(uint8_t effect);
    void SetBrightness(uint8_t brightness);
    void SetColors(rgb_color color_1, rgb_color color_2);
    void SetDirect(std::span<const rgb_color> colors);

    uint8_t     GetMode() const { return effect; }
    uint8_t     GetBrightness() const { return brightness; }
    rgb_color   GetColor1() const { return color_1; }
    rgb_color   GetColor2() const { return color_2; }
    std::string GetSerial() const { return serial; }
    std::string GetFirmwareVersion() const { return firmware; }
    std::string GetLocation() const { return "HID: " + location; }

private:
    hidapi_wrapper    wrapper;
    hid_device*       command_handle;
    hid_device*       streaming_handle;
    std::string       location;
    std::string       firmware;
    std::string       serial;
    uint8_t           effect     = EFFECT_NONE;
    uint8_t           brightness = 100;
    rgb_color         color_1    = 0;
    rgb_color         color_2    = 0;
    bool              streaming  = false;
    Clock::time_point last_frame;
};
