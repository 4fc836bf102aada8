#include "PhilipsWizController.h"

#include "Clock.h"
#include "JsonText.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

using nlohmann::json;

PhilipsWizController::PhilipsWizController(const std::string& ip, bool cool, bool warm, const std::string& strategy)
    : location("IP: " + ip), use_cool_white(cool), use_warm_white(warm), white_strategy(strategy)
{
    lamp_address = net_port::resolve_ipv4(ip.c_str());
    port.udp_client(ip.c_str(), PORT);
    running      = true;
    reply_thread = std::thread(&PhilipsWizController::ReceiveThreadFunction, this);
    RequestSystemConfig();
}

PhilipsWizController::~PhilipsWizController()
{
    running = false;
    // Closing wakes the thread's receive at once.
    port.tcp_close();
    if(reply_thread.joinable())
    {
        reply_thread.join();
    }
}

std::string PhilipsWizController::GetVersion() const
{
    std::lock_guard<std::mutex> lock(identity_lock);
    return module_name + " " + firmware_version;
}

std::string PhilipsWizController::GetUniqueID() const
{
    std::lock_guard<std::mutex> lock(identity_lock);
    return mac;
}

std::string PhilipsWizController::GetModuleName() const
{
    std::lock_guard<std::mutex> lock(identity_lock);
    return module_name;
}

void PhilipsWizController::SendJson(const std::string& text)
{
    // The text and its zero byte.
    port.udp_write(text.c_str(), static_cast<int>(text.size() + 1));
}

void PhilipsWizController::RequestSystemConfig()
{
    SendJson(JsonCompactText(json{{"method", "getSystemConfig"}}));
    for(int step = 0; step < CONFIG_WAIT_STEPS; step++)
    {
        {
            std::lock_guard<std::mutex> lock(identity_lock);
            if(!firmware_version.empty())
            {
                return;
            }
        }
        Clock::SleepMs(CONFIG_WAIT_STEP_MS);
    }
}

void PhilipsWizController::ReceiveThreadFunction()
{
    port.set_receive_timeout(1, 0);
    char buffer[REPLY_BUFFER_BYTES + 1];
    while(running)
    {
        net_endpoint sender;
        int          n = port.udp_listen_from(buffer, REPLY_BUFFER_BYTES, sender);
        if(n < 1)
        {
            continue;
        }
        HandleReply(buffer, n, sender.address);
    }
}

void PhilipsWizController::HandleReply(const char* bytes, int length, const std::string& sender)
{
    // Only the lamp's own address is listened to.
    if(lamp_address.empty() || sender != lamp_address || length < 1)
    {
        return;
    }
    std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), REPLY_BUFFER_BYTES);
    const void* zero = std::memchr(bytes, '\0', size);
    std::string text(bytes, zero ? static_cast<const char*>(zero) - bytes : size);
    json        reply;
    if(!TryParseJson(text, reply) || !reply.is_object() || JsonGetString(reply, "method", "", true) != "getSystemConfig"
       || !reply.contains("result"))
    {
        return;
    }
    const json& result = reply["result"];
    auto        copy   = [&result](const char* key, std::string& into) {
        const json* member = JsonMember(result, key);
        if(member != nullptr && member->is_string())
        {
            into = member->get<std::string>();
        }
    };
    std::lock_guard<std::mutex> lock(identity_lock);
    copy("moduleName", module_name);
    copy("mac", mac);
    copy("fwVersion", firmware_version);
}

void PhilipsWizController::SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    unsigned r = red, g = green, b = blue, share = 0;
    if(white_strategy == "Average")
    {
        share = (r + g + b) / 3;
    }
    else if(white_strategy == "Minimum")
    {
        share = std::min({r, g, b});
        if(use_cool_white || use_warm_white)
        {
            r -= share;
            g -= share;
            b -= share;
        }
    }
    json params = {{"b", b},
                   {"c", use_cool_white ? share : 0u},
                   {"dimming", static_cast<unsigned>(brightness)},
                   {"g", g},
                   {"r", r},
                   {"state", r != 0 || g != 0 || b != 0 || share != 0},
                   {"w", use_warm_white ? share : 0u}};
    SendJson(JsonCompactText(json{{"method", "setPilot"}, {"params", params}}));
}

void PhilipsWizController::SetScene(int scene_id, uint8_t brightness)
{
    json params = {{"dimming", static_cast<unsigned>(brightness)}, {"sceneId", scene_id}};
    SendJson(JsonCompactText(json{{"method", "setPilot"}, {"params", params}}));
}
