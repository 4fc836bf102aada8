#include "GoveeController.h"

#include "Clock.h"
#include "JsonText.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr uint8_t RAZER_START    = 0xBB;
constexpr uint8_t RAZER_COLORS   = 0xB0;
constexpr uint8_t RAZER_ENABLE   = 0xB1;
constexpr uint8_t RAZER_FIXED    = 0x01;    // the device's own; sent as it is
constexpr unsigned BRIGHTNESS_MAX = 100;

// Discovery state of the whole process.
struct GoveeDiscovery
{
    net_port                      socket;
    std::mutex                    registry_lock;
    std::vector<GoveeController*> registry;
    std::atomic<bool>             run{false};
    std::thread                   receive_thread;
};

GoveeDiscovery& Discovery()
{
    static GoveeDiscovery discovery;
    return discovery;
}

std::string Message(const char* cmd, const json& data)
{
    return JsonCompactText(json{{"msg", json{{"cmd", cmd}, {"data", data}}}});
}

std::string ScanTarget(const std::string& ip)
{
    std::size_t dot = ip.rfind('.');
    return (dot == std::string::npos ? ip : ip.substr(0, dot)) + ".255";
}

std::vector<uint8_t> RazerFrame(uint8_t command, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame = {RAZER_START, static_cast<uint8_t>(payload.size() >> 8),
                                  static_cast<uint8_t>(payload.size()), command};
    frame.insert(frame.end(), payload.begin(), payload.end());
    uint8_t checksum = 0;
    for(uint8_t byte : frame)
    {
        checksum ^= byte;
    }
    frame.push_back(checksum);
    return frame;
}
}

std::string Base64Encode(const std::vector<uint8_t>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string       text;
    for(std::size_t i = 0; i < bytes.size(); i += 3)
    {
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if(i + 1 < bytes.size())
        {
            group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        }
        if(i + 2 < bytes.size())
        {
            group |= bytes[i + 2];
        }
        text.push_back(alphabet[(group >> 18) & 0x3F]);
        text.push_back(alphabet[(group >> 12) & 0x3F]);
        text.push_back(i + 1 < bytes.size() ? alphabet[(group >> 6) & 0x3F] : '=');
        text.push_back(i + 2 < bytes.size() ? alphabet[group & 0x3F] : '=');
    }
    return text;
}

GoveeController::GoveeController(const std::string& ip_in) : ip(ip_in)
{
    lamp_address = net_port::resolve_ipv4(ip.c_str());
    GoveeDiscovery& discovery = Discovery();
    {
        std::lock_guard<std::mutex> lock(discovery.registry_lock);
        discovery.registry.push_back(this);
    }
    std::string scan = Message("scan", json{{"account_topic", "reserve"}});
    discovery.socket.udp_write_to(ScanTarget(ip).c_str(), SCAN_PORT, scan.c_str(), static_cast<int>(scan.size() + 1));
    for(int step = 0; step < REPLY_WAIT_STEPS; step++)
    {
        Clock::time_point began = Clock::Now();
        if(reply_received.load(std::memory_order_acquire))
        {
            break;
        }
        Clock::SleepUntil(began + std::chrono::milliseconds(REPLY_STEP_MS));
    }
    command_port.udp_client(ip.c_str(), COMMAND_PORT);
}

GoveeController::~GoveeController()
{
    GoveeDiscovery&             discovery = Discovery();
    std::lock_guard<std::mutex> lock(discovery.registry_lock);
    auto entry = std::find(discovery.registry.begin(), discovery.registry.end(), this);
    if(entry != discovery.registry.end())
    {
        discovery.registry.erase(entry);
    }
}

std::string GoveeController::GetSku() const
{
    return reply_received.load(std::memory_order_acquire) ? sku : "";
}

std::string GoveeController::GetVersion() const
{
    bool ready = reply_received.load(std::memory_order_acquire);
    auto field = [ready](const std::string& value) { return ready ? value : std::string(); };
    return "BLE Hardware Version: " + field(ble_hard) + "\r\n" + "BLE Software Version: " + field(ble_soft) + "\r\n"
         + "WiFi Hardware Version: " + field(wifi_hard) + "\r\n" + "WiFI Software Version: " + field(wifi_soft)
         + "\r\n";
}

void GoveeController::ReceiveData(const char* buffer, int length, const std::string& sender)
{
    if(reply_received.load(std::memory_order_acquire) || length <= 0)
    {
        return;
    }
    json reply;
    if(!TryParseJson(std::string(buffer, static_cast<std::size_t>(length)), reply))
    {
        return;
    }
    const json* msg = JsonMember(reply, "msg");
    if(msg == nullptr || JsonGetString(*msg, "cmd", "", true) != "scan")
    {
        return;
    }
    const json* data = JsonMember(*msg, "data");
    const json* named = data ? JsonMember(*data, "ip") : nullptr;
    if(named == nullptr || *named != json(ip))
    {
        return;
    }
    // Only the lamp itself may answer for its address.
    if(lamp_address.empty() || sender != lamp_address)
    {
        return;
    }
    auto copy = [data](const char* key, std::string& into) {
        const json* member = JsonMember(*data, key);
        if(member != nullptr && member->is_string())
        {
            into = member->get<std::string>();
        }
    };
    copy("sku", sku);
    copy("bleVersionHard", ble_hard);
    copy("bleVersionSoft", ble_soft);
    copy("wifiVersionHard", wifi_hard);
    copy("wifiVersionSoft", wifi_soft);
    reply_received.store(true, std::memory_order_release);
}

void GoveeController::SendMessage(const std::string& text)
{
    command_port.udp_write(text.c_str(), static_cast<int>(text.size() + 1));
}

void GoveeController::SendTurn(int value)
{
    SendMessage(Message("turn", json{{"value", value}}));
}

void GoveeController::SendBrightness(unsigned int value)
{
    SendMessage(Message("brightness", json{{"value", std::min(value, BRIGHTNESS_MAX)}}));
}

void GoveeController::SendColor(unsigned int red, unsigned int green, unsigned int blue)
{
    json color = {{"b", blue & 0xFF}, {"g", green & 0xFF}, {"r", red & 0xFF}};
    SendMessage(Message("colorwc", json{{"color", color}, {"colorTemInKelvin", "0"}}));
}

std::vector<uint8_t> GoveeController::RazerColorsFrame(const rgb_color* colors, std::size_t count)
{
    std::size_t          leds    = std::min(count, MAX_RAZER_LEDS);
    std::vector<uint8_t> payload = {RAZER_FIXED, static_cast<uint8_t>(leds)};
    for(std::size_t i = 0; i < leds; i++)
    {
        payload.push_back(static_cast<uint8_t>(RGBGetRValue(colors[i])));
        payload.push_back(static_cast<uint8_t>(RGBGetGValue(colors[i])));
        payload.push_back(static_cast<uint8_t>(RGBGetBValue(colors[i])));
    }
    return RazerFrame(RAZER_COLORS, payload);
}

std::vector<uint8_t> GoveeController::RazerEnableFrame()
{
    return RazerFrame(RAZER_ENABLE, {RAZER_FIXED});
}

void GoveeController::SendRazer(const std::vector<uint8_t>& frame)
{
    SendMessage(Message("razer", json{{"pt", Base64Encode(frame)}}));
}

void GoveeController::SendRazerColors(const rgb_color* colors, std::size_t count)
{
    if(count == 0 || colors == nullptr)
    {
        return;
    }
    SendRazer(RazerColorsFrame(colors, count));
}

void GoveeController::SendRazerEnable()
{
    SendRazer(RazerEnableFrame());
}

void GoveeController::StartDiscovery()
{
    GoveeDiscovery& discovery = Discovery();
    if(discovery.receive_thread.joinable())
    {
        return;
    }
    discovery.socket.udp_client_local_port(DISCOVERY_GROUP, SCAN_PORT, DISCOVERY_PORT);
    discovery.run            = true;
    discovery.receive_thread = std::thread(GoveeReceiveThread);
}

void GoveeController::StopDiscovery()
{
    GoveeDiscovery& discovery = Discovery();
    discovery.run             = false;
    if(discovery.receive_thread.joinable())
    {
        discovery.receive_thread.join();
    }
    discovery.socket.tcp_close();
}

void GoveeReceiveThread()
{
    GoveeDiscovery& discovery = Discovery();
    discovery.socket.set_receive_timeout(1, 0);
    char buffer[GoveeController::MAX_DATAGRAM];
    while(discovery.run)
    {
        net_endpoint sender;
        int          n = discovery.socket.udp_listen_from(buffer, sizeof(buffer), sender);
        if(n <= 0)
        {
            // A socket that never opened fails at once: do not spin on it.
            if(discovery.socket.get_socket() == NET_INVALID_SOCKET)
            {
                Clock::SleepMs(GoveeController::REPLY_STEP_MS);
            }
            continue;
        }
        std::lock_guard<std::mutex> lock(discovery.registry_lock);
        for(GoveeController* controller : discovery.registry)
        {
            controller->ReceiveData(buffer, n, sender.address);
        }
    }
}
