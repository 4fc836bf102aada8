#include "YeelightController.h"

#include "Clock.h"
#include "JsonText.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
std::string Command(const char* method, const json& params)
{
    return JsonCompactText(json{{"id", 1}, {"method", method}, {"params", params}});
}
}

YeelightController::YeelightController(const std::string& ip, const std::string& host, bool music)
    : location("IP: " + ip), host_ip(host), music_mode(music)
{
    lamp_address = net_port::resolve_ipv4(ip.c_str());
    lamp_port.tcp_client(ip.c_str(), LAMP_PORT);
    SetPower();
    if(!music_mode)
    {
        return;
    }
    for(uint32_t number = MUSIC_PORT_FIRST; number <= MUSIC_PORT_LAST; number++)
    {
        if(music_listener.tcp_server(std::to_string(number).c_str()))
        {
            music_port = number;
            SetMusic();
            // A lamp that does not call back in time is driven one-shot.
            music_mode = WaitForLamp();
            if(!music_mode)
            {
                music_listener.tcp_close();
            }
            return;
        }
    }
    music_mode = false;
}

bool YeelightController::WaitForLamp()
{
    Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(MUSIC_WAIT_MS);
    for(int attempt = 0; attempt <= MUSIC_MAX_STRANGERS; attempt++)
    {
        long long left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::Now()).count();
        if(left <= 0)
        {
            return false;
        }
        // Below 1 ms the socket would take it as no time-out at all.
        left = std::max<long long>(left, 1000);
        music_listener.set_receive_timeout(static_cast<int>(left / 1000000), static_cast<int>(left % 1000000));
        net_socket* client = music_listener.tcp_server_listen();
        if(client == nullptr || *client == NET_INVALID_SOCKET)
        {
            return false;
        }
        std::optional<net_endpoint> peer = net_port::peer_endpoint(*client);
        if(peer && !lamp_address.empty() && peer->address == lamp_address)
        {
            music_connection = *client;
            return true;
        }
        // Only the lamp may take the connection.
        music_listener.close_client(client);
    }
    return false;
}

void YeelightController::SendOneShot(const std::string& command)
{
    if(!lamp_port.tcp_client_connect(CONNECT_TIMEOUT_MS))
    {
        return;
    }
    std::string line = command + "\r\n";
    lamp_port.tcp_client_write(line.c_str(), static_cast<int>(line.size() + 1));
    lamp_port.tcp_close();
}

void YeelightController::SetPower()
{
    SendOneShot(Command("set_power", json::array({"on", "sudden", 0, 2})));
}

void YeelightController::SetMusic()
{
    if(!lamp_port.tcp_client_connect(CONNECT_TIMEOUT_MS))
    {
        return;
    }
    // The address this host has toward the lamp, unless the settings name one.
    std::string host = host_ip;
    if(host.empty())
    {
        std::optional<net_endpoint> local = lamp_port.local_endpoint();
        host                              = local ? local->address : "";
    }
    std::string line = Command("set_music", json::array({1, host, music_port})) + "\r\n";
    lamp_port.tcp_client_write(line.c_str(), static_cast<int>(line.size() + 1));
    lamp_port.tcp_close();
}

std::string YeelightController::FlowOf(uint8_t red, uint8_t green, uint8_t blue)
{
    uint32_t rgb        = static_cast<uint32_t>(red) * 65536u + static_cast<uint32_t>(green) * 256u + blue;
    float    largest    = static_cast<float>(std::max({red, green, blue}));
    int      brightness = static_cast<int>(largest / 255.0f * 100.0f);
    return "50,1," + std::to_string(rgb) + "," + std::to_string(brightness);
}

void YeelightController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    std::string command = Command("start_cf", json::array({1, 1, FlowOf(red, green, blue)}));
    if(music_mode)
    {
        std::string line = command + "\r\n";
        net_port::client_write(music_connection, line.c_str(), static_cast<int>(line.size()));
        return;
    }
    SendOneShot(command);
}
