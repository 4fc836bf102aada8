#include "LogitechG915ControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "LogManager.h"
#include "LogitechG915Controller.h"
#include "RGBController_LogitechG915.h"

#include <array>
#include <cstring>
#include <memory>

namespace
{
constexpr uint16_t RECEIVER_TKL_PID = 0xC545;
constexpr uint16_t WIRED_TKL_PID    = 0xC343;

// The name request: a wake-up report whose answer is dropped, then the
// request itself.
constexpr std::array<uint8_t, 7> WAKE_REPORT = {0x10, 0x01, 0x03, 0x0E, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 7> NAME_REPORT = {0x10, 0x01, 0x03, 0x1E, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 4> NAME_ANSWER = {0x11, 0x01, 0x03, 0x1E};
constexpr std::size_t            ANSWER_SIZE = 64;
constexpr std::size_t            NAME_OFFSET = 4;
constexpr std::size_t            MIN_ANSWER  = 8;
constexpr int                    WAKE_TIMEOUT_MS = 100;
constexpr int                    NAME_TIMEOUT_MS = 200;
constexpr int                    NAME_READS      = 3;

RGBController* MakeG915(hid_device* handle, hid_device_info* info, bool wired, bool tkl, const std::string& name)
{
    auto controller = std::make_unique<LogitechG915Controller>(handle, info->path, wired, name);
    return new RGBController_LogitechG915(controller.release(), tkl);
}
}

bool ProbeLogitechReceiverDeviceName(hid_device* handle, std::string& name)
{
    name.clear();
    if(!handle)
    {
        return false;
    }
    std::array<uint8_t, ANSWER_SIZE> answer = {};

    hid_write(handle, WAKE_REPORT.data(), WAKE_REPORT.size());
    hid_read_timeout(handle, answer.data(), answer.size(), WAKE_TIMEOUT_MS);

    hid_write(handle, NAME_REPORT.data(), NAME_REPORT.size());
    for(int attempt = 0; attempt < NAME_READS; attempt++)
    {
        answer.fill(0);
        const int got = hid_read_timeout(handle, answer.data(), answer.size(), NAME_TIMEOUT_MS);
        if(got < static_cast<int>(MIN_ANSWER)
           || std::memcmp(answer.data(), NAME_ANSWER.data(), NAME_ANSWER.size()) != 0)
        {
            continue;
        }
        const std::size_t end = std::min(static_cast<std::size_t>(got), answer.size());
        for(std::size_t i = NAME_OFFSET; i < end && answer[i] != 0; i++)
        {
            name.push_back(static_cast<char>(answer[i]));
        }
        return true;
    }
    return false;
}

DetectedControllers DetectLogitechG915WiredControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        return MakeG915(handle, info, true, info->product_id == WIRED_TKL_PID, name);
    });
}

DetectedControllers DetectLogitechG915ReceiverControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        return MakeG915(handle, info, false, info->product_id == RECEIVER_TKL_PID, name);
    });
}

DetectedControllers DetectLogitechG915Receiver2Controllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* handle = hid_open_path(info->path);
    if(!handle)
    {
        return {};
    }

    DetectedControllers built;
    std::string         device_name;
    if(!ProbeLogitechReceiverDeviceName(handle, device_name))
    {
        LOG_DEBUG("[LogitechControllerDetect] 0xC547 name probe failed, skipping device");
        hid_close(handle);
    }
    else if(device_name.find("G915 X") != std::string::npos)
    {
        // The HID++ 2.0 detector drives the G915 X.
        LOG_DEBUG("[LogitechControllerDetect] 0xC547 G915 X -> unified controller, skipping legacy");
        hid_close(handle);
    }
    else if(device_name.find("G915 TKL") != std::string::npos)
    {
        built.push_back(MakeG915(handle, info, false, true, name));
    }
    else if(device_name.find("G915") != std::string::npos)
    {
        built.push_back(MakeG915(handle, info, false, false, name));
    }
    else
    {
        LOG_DEBUG("[LogitechControllerDetect] 0xC547 unrecognised device name \"%s\", skipping", device_name.c_str());
        hid_close(handle);
    }
    LOG_DEBUG("[LogitechControllerDetect] 0xC547 probe returned name=\"%s\"", device_name.c_str());
    return built;
}
