#pragma once

#include "net_port.h"

#include <cstdint>
#include <string>

// A Yeelight lamp: one-line JSON commands over TCP port 55443, one connection
// each, or colours over the one connection the lamp opens back in music mode.
class YeelightController
{
public:
    static constexpr const char*  LAMP_PORT          = "55443";
    static constexpr unsigned int CONNECT_TIMEOUT_MS = 4000;
    static constexpr uint32_t     MUSIC_PORT_FIRST   = 55444;
    static constexpr uint32_t     MUSIC_PORT_LAST    = 65535;
    // How long the lamp has to connect back after the music mode request.
    static constexpr int          MUSIC_WAIT_MS      = 3000;
    // Connections from other hosts closed while waiting for the lamp's.
    static constexpr int          MUSIC_MAX_STRANGERS = 16;

    YeelightController(const std::string& ip, const std::string& host_ip, bool music_mode);
    ~YeelightController() = default;

    YeelightController(const YeelightController&)            = delete;
    YeelightController& operator=(const YeelightController&) = delete;

    void SetPower();
    void SetMusic();
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);

    bool        GetMusicMode() const { return music_mode; }
    uint32_t    GetMusicPort() const { return music_port; }
    std::string GetName() const { return "Yeelight"; }
    std::string GetLocation() const { return location; }

    // The "start_cf" flow text of one colour.
    static std::string FlowOf(uint8_t red, uint8_t green, uint8_t blue);

private:
    // Connects, sends the command, its CR LF and a zero byte, closes.
    void SendOneShot(const std::string& command);
    bool WaitForLamp();

    std::string location;
    std::string host_ip;
    std::string lamp_address;    // ip resolved: only the lamp may take the music connection
    net_port    lamp_port;
    bool        music_mode;
    uint32_t    music_port = 0;
    net_port    music_listener;
    net_socket  music_connection = NET_INVALID_SOCKET;    // owned by music_listener
};
