#pragma once

// What both Cooler Master keyboard protocol generations share: the open
// handle, the identity strings, the model's entry in the device list, one
// command exchange (a write and its reply) and the short register commands.

#include "CMKeyboardDevices.h"
#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Effect kinds. The first generation maps its mode values onto them; the
// second uses them as its mode values.
enum cm_keyboard_effect : int
{
    CM_KEYBOARD_EFFECT_DIRECT           = 1,
    CM_KEYBOARD_EFFECT_STATIC           = 4,
    CM_KEYBOARD_EFFECT_BREATHING        = 5,
    CM_KEYBOARD_EFFECT_CYCLE            = 6,
    CM_KEYBOARD_EFFECT_WAVE             = 7,
    CM_KEYBOARD_EFFECT_RIPPLE           = 8,
    CM_KEYBOARD_EFFECT_CROSS            = 9,
    CM_KEYBOARD_EFFECT_RAINDROPS        = 10,
    CM_KEYBOARD_EFFECT_STARS            = 11,
    CM_KEYBOARD_EFFECT_SNAKE            = 12,
    CM_KEYBOARD_EFFECT_CUSTOM           = 13,
    CM_KEYBOARD_EFFECT_REACTIVE_FADE    = 16,
    CM_KEYBOARD_EFFECT_REACTIVE_PUNCH   = 17,
    CM_KEYBOARD_EFFECT_REACTIVE_TORNADO = 18,
    CM_KEYBOARD_EFFECT_HEARTBEAT        = 19,
    CM_KEYBOARD_EFFECT_FIREBALL         = 20,
    CM_KEYBOARD_EFFECT_SNOW             = 21,
    CM_KEYBOARD_EFFECT_CIRCLE_SPECTRUM  = 22,
    CM_KEYBOARD_EFFECT_WATER_RIPPLE     = 23,
    CM_KEYBOARD_EFFECT_OFF              = 24,
};

// Short names for the mode flags of the generations' mode tables.
namespace CMKeyboardModeFlags
{
constexpr uint32_t SPEED       = MODE_FLAG_HAS_SPEED;
constexpr uint32_t LEFT_RIGHT  = MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t UP_DOWN     = MODE_FLAG_HAS_DIRECTION_UD;
constexpr uint32_t BRIGHTNESS  = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t PER_LED     = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t MODE_COLORS = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t RANDOM      = MODE_FLAG_HAS_RANDOM_COLOR;
}

// One row of a generation's mode table.
struct CMKeyboardModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    speed_min;
    uint32_t    speed_max;
    uint32_t    speed;
    uint32_t    colors;     // colours the mode takes, all starting black
    uint32_t    color_mode;
};

// The mode of a row; brightness runs from 0 to brightness_max and starts there.
mode MakeCMKeyboardMode(const CMKeyboardModeRow& row, uint32_t brightness_max);

class CMKeyboardAbstractController
{
public:
    // A command is at most this long; the report adds the id in front.
    static constexpr std::size_t COMMAND_SIZE = 64;
    static constexpr std::size_t REPORT_SIZE  = COMMAND_SIZE + 1;
    // How long a command waits for its reply before it counts as failed.
    static constexpr int REPLY_TIMEOUT_MS = 500;
    // Colour frame slots; LED values at or above are never placed.
    static constexpr std::size_t FRAME_SLOTS = 255;

    virtual ~CMKeyboardAbstractController();

    CMKeyboardAbstractController(const CMKeyboardAbstractController&)            = delete;
    CMKeyboardAbstractController& operator=(const CMKeyboardAbstractController&) = delete;

    virtual void    SetControlMode(uint8_t mode);
    virtual void    WriteRegister00(uint8_t value);
    // 0xFF when no reply came.
    virtual uint8_t ReadRegister00();
    virtual void    SendApply();
    virtual void    SendApplyAlt();
    virtual void    SetActiveEffect(uint8_t effect);
    // 0xFF when no reply came.
    virtual uint8_t GetActiveEffect();

    virtual void GetModes(std::vector<mode>& modes)                         = 0;
    virtual int  GetKeyboardLayout()                                        = 0;
    // LED i takes colour i, at the slot its value names.
    virtual void SetLeds(std::vector<led> leds, std::vector<rgb_color> colors) = 0;
    virtual void SetSingleLED(uint8_t index, rgb_color color)               = 0;
    virtual void InitializeDirectMode()                                     = 0;
    virtual void ReservedOperation()                                        = 0;
    virtual void SetDirectControl(bool on)                                  = 0;
    virtual void SetEffectControl()                                         = 0;
    virtual void SetMode(mode m)                                            = 0;

    // One exchange: the command in a whole report, then the reply read with a
    // bounded wait. The reply's bytes, empty after a failure or time-out.
    std::vector<uint8_t> SendCommand(const std::vector<uint8_t>& command, uint8_t fill = 0);

    // The model's device list entry, null for a product id the list lacks.
    virtual const cm_keyboard_device* GetDeviceCapabilities() const;

    std::string GetDeviceName() const { return device_name; }
    std::string GetVendor() const { return vendor; }
    std::string GetSerial() const { return product; }
    std::string GetLocation() const { return location; }
    std::string GetFirmwareString() const { return firmware_version; }

protected:
    // Takes ownership of the handle.
    CMKeyboardAbstractController(hid_device* dev_handle, const hid_device_info& info, std::string name);

    // The colour of each LED at the slot its value names; values beyond the
    // frame and LEDs without a colour are left out.
    static std::vector<rgb_color> ColorFrame(const std::vector<led>& leds, const std::vector<rgb_color>& colors);

    std::string                firmware_version;
    std::string                device_name;
    HidDevice                  dev;
    uint16_t                   product_id = 0;
    std::optional<std::size_t> device_index;
    std::string                vendor;
    std::string                location;
    std::string                product;
    std::map<int, int>         effect_kinds;
    std::mutex                 led_mutex;
    std::mutex                 command_mutex;

private:
    uint8_t ReadByte4(const std::vector<uint8_t>& command);
};
