/*
 * Sets and reads a TUF laptop's keyboard backlight over one of two routes, chosen once in Create.
 * On the firmware route, calls are packed as little-endian arguments and pass through CallMethod,
 * which frames them and sends them to the ATK device. On the kernel route, an
 * AsusTUFKernelBacklight does the work and the handle stays -1. The public colour and brightness
 * methods therefore test for the kernel device first.
 */
#include "AsusTUFLaptopController.h"

#include "LittleEndian.h"
#include "StringUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <optional>
#include <vector>

namespace
{
// The firmware's answer fills at most this much.
constexpr std::size_t REPLY_BUFFER_BYTES = 1024;
// Longest enumerator name or instance id the device list hands out.
constexpr std::size_t MAX_DEVICE_TEXT_CHARS = 260;

// SetMode adds 1 to this for a saving call, so the two codes must stay adjacent.
constexpr uint8_t SAVE_OFF         = 0xB3;    // apply; 0xB4 also stores it
// Set alongside the level when writing; the mask below strips this bit from a level that is read
// back.
constexpr uint8_t BRIGHTNESS_SET   = 0x80;
constexpr uint8_t BRIGHTNESS_MASK  = 0x7F;
constexpr uint8_t SPEED_CODE_SLOW  = 0xE1;
constexpr uint8_t SPEED_CODE_MID   = 0xEB;
constexpr uint8_t SPEED_CODE_FAST  = 0xF5;

const char DEVICE_ATK0100[]  = "ACPI\\ATK0100";
const char DEVICE_ATK_WMI[]  = "ACPI\\PNP0C14\\ATK";

// Appends the value in little-endian order: 0x00050021 becomes 21 00 05 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.resize(out.size() + 4);
    WriteLE32(out.data() + out.size() - 4, value);
}

uint8_t SpeedCode(uint8_t speed)
{
    switch(speed)
    {
    case 1:
        return SPEED_CODE_SLOW;
    case 3:
        return SPEED_CODE_FAST;
    default:
        return SPEED_CODE_MID;
    }
}

// Walks the system devices: the firmware's WMI device opens the way, an old
// ATK0100 device met first closes it.
bool FindFirmwareDevice(const std::vector<AtkSystemDevice>& devices)
{
    // The order of the list decides the result, because the first device that matches either id
    // ends the walk.
    for(const AtkSystemDevice& d : devices)
    {
        if(d.enumerator != "ACPI" || d.instance_id.size() > MAX_DEVICE_TEXT_CHARS)
        {
            continue;
        }
        // Upper case makes the comparison ignore case. ATK0100 may stand anywhere in the id, while
        // the WMI id must match in full.
        std::string id = AsciiUpper(d.instance_id);
        if(id.find(DEVICE_ATK0100) != std::string::npos)
        {
            return false;
        }
        if(id == DEVICE_ATK_WMI)
        {
            return true;
        }
    }
    return false;
}
}

std::unique_ptr<AsusTUFLaptopController> AsusTUFLaptopController::Create()
{
    std::shared_ptr<AtkAcpi> firmware = AtkAcpi::Current();
    std::optional<std::vector<AtkSystemDevice>> devices = firmware->ListSystemDevices();
    if(devices && FindFirmwareDevice(*devices))
    {
        // A failed open is not final: control falls through to the kernel device below, as it does
        // when no firmware device was found.
        int handle = firmware->Open();
        if(handle >= 0)
        {
            return std::unique_ptr<AsusTUFLaptopController>(new AsusTUFLaptopController(std::move(firmware), handle));
        }
    }
    std::optional<AsusTUFKernelBacklight> kernel = AsusTUFKernelBacklight::Find();
    if(!kernel)
    {
        return nullptr;
    }
    return std::unique_ptr<AsusTUFLaptopController>(new AsusTUFLaptopController(std::move(*kernel)));
}

AsusTUFLaptopController::AsusTUFLaptopController(std::shared_ptr<AtkAcpi> firmware, int handle)
    : firmware(std::move(firmware)), handle(handle)
{
}

AsusTUFLaptopController::AsusTUFLaptopController(AsusTUFKernelBacklight kernel) : kernel(std::move(kernel))
{
}

std::string AsusTUFLaptopController::Location() const
{
    // The firmware text reads \\.\ATKACPI once the escapes are resolved.
    return kernel ? kernel->Path() : "\\\\.\\ATKACPI";
}

AsusTUFLaptopController::~AsusTUFLaptopController()
{
    // An object on the kernel route has no firmware pointer, so the handle must be tested before
    // it is used.
    if(handle >= 0)
    {
        firmware->Close(handle);
    }
}

// Frames a request as four method characters without a terminator, a 4-byte argument length and
// the arguments. A DEVS call with 8 argument bytes is thus 16 bytes long. Fails on the kernel
// route, where there is no handle.
bool AsusTUFLaptopController::CallMethod(const char method[4], const uint8_t* arguments, uint32_t argument_length,
                                         uint8_t* reply, std::size_t* reply_length)
{
    if(handle < 0)
    {
        return false;
    }
    std::vector<uint8_t> request(method, method + 4);
    PutU32(request, argument_length);
    request.insert(request.end(), arguments, arguments + argument_length);

    std::array<uint8_t, REPLY_BUFFER_BYTES> out{};
    int received = firmware->Control(handle, AtkAcpi::CONTROL_CODE, request, out);
    if(received < 0)
    {
        return false;
    }
    // A caller that doesn't want the answer passes null for both pointers; success then rests on
    // the control call alone.
    if(reply && reply_length)
    {
        // Bounded by the caller's room, the bytes received and the local buffer, so neither side
        // of the copy is overrun.
        std::size_t copied = std::min({*reply_length, static_cast<std::size_t>(received), out.size()});
        std::memcpy(reply, out.data(), copied);
        *reply_length = copied;
    }
    return true;
}

bool AsusTUFLaptopController::SetDeviceState(uint32_t device_id, uint32_t value)
{
    std::vector<uint8_t> arguments;
    PutU32(arguments, device_id);
    PutU32(arguments, value);
    // The reply buffer starts cleared, so a short answer reads as 0.
    uint8_t     reply[4] = {};
    std::size_t length   = sizeof(reply);
    return CallMethod("DEVS", arguments.data(), static_cast<uint32_t>(arguments.size()), reply, &length) &&
           ReadLE32(reply) == 1;
}

uint8_t AsusTUFLaptopController::GetBrightness()
{
    if(kernel)
    {
        return kernel->GetBrightness();
    }
    std::vector<uint8_t> arguments;
    PutU32(arguments, DEVICE_BACKLIGHT);
    uint8_t     reply[4] = {};
    std::size_t length   = sizeof(reply);
    // An answer shorter than four bytes is treated as unreadable rather than as a partial level.
    if(!CallMethod("DSTS", arguments.data(), static_cast<uint32_t>(arguments.size()), reply, &length) ||
       length < sizeof(reply))
    {
        return 0;
    }
    // A status whose low byte is 0x83 gives level 3.
    return static_cast<uint8_t>(ReadLE32(reply) & BRIGHTNESS_MASK);
}

void AsusTUFLaptopController::SetBrightness(uint8_t level)
{
    if(kernel)
    {
        kernel->SetBrightness(level);
        return;
    }
    // Level 3 is sent as 0x83. The firmware's answer is not passed on, so a caller cannot tell
    // whether the level was taken.
    SetDeviceState(DEVICE_BACKLIGHT, level | BRIGHTNESS_SET);
}

void AsusTUFLaptopController::SetMode(uint8_t red, uint8_t green, uint8_t blue, uint8_t mode, uint8_t speed,
                                      bool save)
{
    if(kernel)
    {
        kernel->SetMode(red, green, blue, mode, speed, save);
        return;
    }
    std::vector<uint8_t> arguments;
    PutU32(arguments, DEVICE_KEYBOARD_COLOR);
    // Together with the device id this makes 12 argument bytes. The first byte is 0xB3 to apply or
    // 0xB4 to apply and store, and the speed goes out as a firmware code instead of 1 to 3.
    const uint8_t rest[] = {static_cast<uint8_t>(SAVE_OFF + (save ? 1 : 0)), mode, red, green, blue, SpeedCode(speed),
                            0x00, 0x00};
    arguments.insert(arguments.end(), std::begin(rest), std::end(rest));
    // The colour call's answer carries nothing the keyboard needs.
    CallMethod("DEVS", arguments.data(), static_cast<uint32_t>(arguments.size()), nullptr, nullptr);
}
