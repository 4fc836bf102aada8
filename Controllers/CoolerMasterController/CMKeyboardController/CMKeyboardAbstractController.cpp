#include "CMKeyboardAbstractController.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t STRING_MAX_CHARS = 255;
constexpr std::size_t REPLY_VALUE_BYTE = 4;
constexpr uint8_t     NO_REPLY         = 0xFF;

enum : uint8_t
{
    CMD_APPLY         = 0x50,
    CMD_WRITE         = 0x51,
    CMD_READ          = 0x52,
    CMD_CONTROL       = 0x41,
    REG_00            = 0x00,
    REG_ACTIVE_EFFECT = 0x28,
    APPLY_KEY         = 0x55,
};
}

mode MakeCMKeyboardMode(const CMKeyboardModeRow& row, uint32_t brightness_max)
{
    // Every mode carries its ranges and colours, whatever its flags say.
    const ModeSpec spec = {row.name, row.value, row.flags, row.color_mode, MODE_DIRECTION_LEFT,
                           row.colors, row.colors, row.colors, true};
    return MakeMode(spec, {.speed      = {row.speed_min, row.speed_max, row.speed, true},
                           .brightness = {0, brightness_max, brightness_max, true}});
}

CMKeyboardAbstractController::CMKeyboardAbstractController(hid_device* dev_handle, const hid_device_info& info,
                                                           std::string name)
    : device_name(std::move(name)), dev(dev_handle), product_id(info.product_id),
      location(info.path ? info.path : "")
{
    vendor       = HidReadString(dev.Get(), hid_get_manufacturer_string, STRING_MAX_CHARS);
    product      = HidReadString(dev.Get(), hid_get_product_string, STRING_MAX_CHARS);
    device_index = FindCMKeyboardDevice(product_id);
    if(!device_index)
    {
        LOG_ERROR("[%s] device capabilities not found. Please creata a new device request.", device_name.c_str());
    }
}

CMKeyboardAbstractController::~CMKeyboardAbstractController() = default;

std::vector<uint8_t> CMKeyboardAbstractController::SendCommand(const std::vector<uint8_t>& command, uint8_t fill)
{
    std::array<uint8_t, REPORT_SIZE> buffer;
    buffer.fill(fill);
    std::copy_n(command.begin(), std::min(command.size(), COMMAND_SIZE), buffer.begin() + 1);

    std::lock_guard<std::mutex> lock(command_mutex);
    int result = hid_write(dev.Get(), buffer.data(), buffer.size());
    if(result < 0)
    {
        LOG_ERROR("[%s] SendCommand() failed code %d.", device_name.c_str(), result);
        return {};
    }

    buffer.fill(0);
    result = hid_read_timeout(dev.Get(), buffer.data(), buffer.size(), REPLY_TIMEOUT_MS);
    // A reply that never came is as lost as a failed read.
    if(result <= 0)
    {
        LOG_ERROR("[%s] SendCommand() failed code %d.", device_name.c_str(), result);
        return {};
    }
    const std::size_t n = std::min(static_cast<std::size_t>(result), buffer.size());
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

const cm_keyboard_device* CMKeyboardAbstractController::GetDeviceCapabilities() const
{
    return device_index ? &cm_keyboard_device_list[*device_index] : nullptr;
}

void CMKeyboardAbstractController::SetControlMode(uint8_t mode)
{
    SendCommand({CMD_CONTROL, mode});
}

void CMKeyboardAbstractController::WriteRegister00(uint8_t value)
{
    SendCommand({CMD_WRITE, REG_00, 0x00, 0x00, value});
}

uint8_t CMKeyboardAbstractController::ReadRegister00()
{
    return ReadByte4({CMD_READ, REG_00});
}

void CMKeyboardAbstractController::SendApply()
{
    SendCommand({CMD_APPLY, APPLY_KEY});
}

void CMKeyboardAbstractController::SendApplyAlt()
{
    SendApply();
}

void CMKeyboardAbstractController::SetActiveEffect(uint8_t effect)
{
    SendCommand({CMD_WRITE, REG_ACTIVE_EFFECT, 0x00, 0x00, effect});
}

uint8_t CMKeyboardAbstractController::GetActiveEffect()
{
    return ReadByte4({CMD_READ, REG_ACTIVE_EFFECT});
}

uint8_t CMKeyboardAbstractController::ReadByte4(const std::vector<uint8_t>& command)
{
    std::vector<uint8_t> reply = SendCommand(command);
    return reply.size() > REPLY_VALUE_BYTE ? reply[REPLY_VALUE_BYTE] : NO_REPLY;
}

std::vector<rgb_color> CMKeyboardAbstractController::ColorFrame(const std::vector<led>& leds,
                                                                const std::vector<rgb_color>& colors)
{
    std::vector<rgb_color> frame(FRAME_SLOTS, 0);
    const std::size_t      count = std::min(leds.size(), colors.size());
    for(std::size_t i = 0; i < count; i++)
    {
        if(leds[i].value < FRAME_SLOTS)
        {
            frame[leds[i].value] = colors[i];
        }
    }
    return frame;
}
