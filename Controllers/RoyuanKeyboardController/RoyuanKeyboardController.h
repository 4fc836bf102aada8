#pragma once

#include "Clock.h"

#include <hidapi/hidapi.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// What differs between keyboards speaking the Royuan protocol.
struct RoyuanKeyboardInfo
{
    // The generic record.
    RoyuanKeyboardInfo();

    int         variant;                    // 0: colour choice switched by SetRandomColor
    int         checksum_kind;              // 1: one's complement, else power-of-two
    uint8_t     max_speed;                  // also the base of the inverted speed
    uint8_t     default_speed;
    uint8_t     max_brightness;
    uint8_t     default_brightness;
    uint8_t     default_effect_options;
    uint8_t     static_mode_options;        // mode 1's options byte when forced
    uint8_t     default_color_choice;       // 7 fixed, 8 random, 0 none
    uint8_t     direct_mode;                // mode in which SET_DIRECT_COLOR applies
    bool        speed_inverted;
    bool        read_parameters;            // read GET_LEDPARAM at start
    bool        has_direct_color;
    bool        force_static_mode_options;
    bool        use_sender_thread;          // SET_LEDPARAM rate-limited on a thread
    std::string name;
};

// The Royuan keyboard protocol: 65-byte feature reports carrying a command,
// its parameters and a one-byte checksum.
class RoyuanKeyboardController
{
public:
    static constexpr std::size_t REPORT_SIZE  = 65;
    static constexpr std::size_t PICTURE_SIZE = 384;    // 128 slots of red, green, blue

    enum Command : uint8_t
    {
        SET_LEDPARAM     = 0x07,
        SET_USERPIC      = 0x0C,
        SET_DIRECT_COLOR = 0x0E,
        GET_LEDPARAM     = 0x87,
    };

    using Report = std::array<uint8_t, REPORT_SIZE>;

    // Takes ownership of the handle. Callers check IsInitialized afterwards.
    RoyuanKeyboardController(hid_device* handle, const char* path, const RoyuanKeyboardInfo& info);
    // Sends a pending report, waits out the pause after the last one, closes.
    virtual ~RoyuanKeyboardController();

    RoyuanKeyboardController(const RoyuanKeyboardController&)            = delete;
    RoyuanKeyboardController& operator=(const RoyuanKeyboardController&) = delete;

    bool        IsInitialized() const;
    std::string GetName() const;
    std::string GetLocation() const;
    std::string GetSerialString();

    uint8_t GetMode() const;
    uint8_t GetSpeed() const;
    uint8_t GetBrightness() const;
    uint8_t GetRed() const;
    uint8_t GetGreen() const;
    uint8_t GetBlue() const;
    uint8_t GetEffectOptions() const;
    uint8_t GetDirectModeValue() const;

    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness);
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetEffectOptions(uint8_t options);
    void SetRandomColor(bool random);
    // `picture` holds PICTURE_SIZE bytes; false at the first report that fails.
    bool SetUserPic(const uint8_t* picture, uint8_t profile);

    bool SendLEDParam();
    bool SendDirectColor();

    // The checksum over `length` bytes for a model's checksum kind.
    static uint8_t Checksum(int checksum_kind, const uint8_t* data, std::size_t length);

private:
    bool ReadParameters();
    // Sends one feature report; a failure is logged with `failure` (if any).
    bool SendReport(const Report& report, const char* failure);
    // Waits on the clock until `when`, the lock released meanwhile.
    void WaitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point when);
    void SenderThread();

    std::string        name;
    std::string        location;
    hid_device*        handle;
    RoyuanKeyboardInfo model;
    bool               initialized = false;
    uint8_t            mode        = 1;
    uint8_t            speed;
    uint8_t            brightness;
    uint8_t            color_choice;
    uint8_t            effect_options;
    uint8_t            red   = 0;
    uint8_t            green = 0;
    uint8_t            blue  = 0;

    std::mutex                  send_mutex;    // the handle, shared with the sender thread
    std::thread                 sender;
    std::mutex                  pending_mutex;
    std::condition_variable     pending_cv;
    bool                        running = true;
    bool                        pending = false;
    Report                      pending_report{};
    Clock::time_point           first_change;    // when the waiting report was first stored
    Clock::time_point           next_send;
};
