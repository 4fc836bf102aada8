#include "SteelSeriesApexBaseController.h"

namespace
{
// The serial and version answers come within a couple of milliseconds; the
// LED firmware answers more slowly.
constexpr int SERIAL_TIMEOUT_MS      = 2;
constexpr int VERSION_TIMEOUT_MS     = 2;
constexpr int LED_VERSION_TIMEOUT_MS = 10;
constexpr std::size_t SERIAL_LENGTH  = 19;

constexpr uint8_t CMD_SERIAL  = 0xFF;
constexpr uint8_t CMD_VERSION = 0x90;

// The reply as text without its NUL bytes (and without the echoed command
// byte when `echo` is set), kept only when it looks like a dotted version.
std::string VersionText(const std::array<uint8_t, 64>& reply, bool echo)
{
    std::string text;
    for(uint8_t b : reply)
    {
        if(b != 0)
        {
            text.push_back(static_cast<char>(b));
        }
    }
    if(echo && !text.empty())
    {
        text.erase(0, 1);
    }
    std::size_t first = text.find('.');
    if(first == std::string::npos || text.find('.', first + 1) == std::string::npos)
    {
        return "";
    }
    return text;
}
}

SteelSeriesApexBaseController::SteelSeriesApexBaseController(hid_device* handle, steelseries_type type,
                                                             const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "SteelSeriesApex"), proto_type(type)
{
    // Only the per-key report's failure is worth a line; the keyboard takes
    // its other commands without an answer.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void SteelSeriesApexBaseController::SendCommand(std::initializer_list<uint8_t> command)
{
    dev.SendCommand(command, COMMAND_REPORT_SIZE);
}

int SteelSeriesApexBaseController::Ask(std::initializer_list<uint8_t> command, Reply& reply, int timeout_ms)
{
    reply.fill(0);
    SendCommand(command);
    return dev.Read(reply.data(), reply.size(), timeout_ms);
}

std::string SteelSeriesApexBaseController::GetSerial()
{
    if(proto_type != STEELSERIES_APEX || ProtocolGeneration() != 0)
    {
        return "";
    }
    Reply reply;
    if(Ask({CMD_SERIAL}, reply, SERIAL_TIMEOUT_MS) <= 0)
    {
        return "";
    }
    // Kept as the keyboard sends it, NUL bytes and all: its first five
    // characters are the layout code.
    return std::string(reinterpret_cast<const char*>(reply.data()), SERIAL_LENGTH);
}

std::string SteelSeriesApexBaseController::GetVersion()
{
    std::string result = "Unsupported protocol";
    if(proto_type != STEELSERIES_APEX)
    {
        return result;
    }
    Reply reply;
    if(Ask({CMD_VERSION}, reply, VERSION_TIMEOUT_MS) > 0)
    {
        result = "KBD: " + VersionText(reply, reply[0] == CMD_VERSION);
    }
    if(ProtocolGeneration() != 0)
    {
        return result;
    }
    if(Ask({CMD_VERSION, 0x01}, reply, LED_VERSION_TIMEOUT_MS) <= 0)
    {
        return result;
    }
    return result + " / LED: " + VersionText(reply, false);
}
