#pragma once

#include "RGBControllerTypes.h"
#include "net_port.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A Govee lamp on its LAN interface: a scan on the shared discovery socket
// (local port 4002, requests to the /24 broadcast address on 4001) tells its
// model; commands are JSON datagrams, each followed by a zero byte, to 4003.
class GoveeController
{
public:
    static constexpr const char* SCAN_PORT        = "4001";
    static constexpr const char* DISCOVERY_PORT   = "4002";
    static constexpr const char* COMMAND_PORT     = "4003";
    static constexpr const char* DISCOVERY_GROUP  = "239.255.255.250";
    static constexpr int         REPLY_WAIT_STEPS = 500;
    static constexpr int         REPLY_STEP_MS    = 10;
    static constexpr int         MAX_DATAGRAM     = 1024;
    static constexpr std::size_t MAX_RAZER_LEDS   = 255;

    explicit GoveeController(const std::string& ip);
    ~GoveeController();

    GoveeController(const GoveeController&)            = delete;
    GoveeController& operator=(const GoveeController&) = delete;

    std::string GetLocation() const { return "IP: " + ip; }
    std::string GetSku() const;
    std::string GetVersion() const;

    void SendTurn(int value);
    void SendBrightness(unsigned int value);
    void SendColor(unsigned int red, unsigned int green, unsigned int blue);
    void SendRazerColors(const rgb_color* colors, std::size_t count);
    void SendRazerEnable();

    // One datagram of the shared socket, from `sender`; the receive thread
    // calls it under the registry lock.
    void ReceiveData(const char* buffer, int length, const std::string& sender);

    static void StartDiscovery();
    static void StopDiscovery();

    // The bytes of a per-LED colours frame and of the enable frame.
    static std::vector<uint8_t> RazerColorsFrame(const rgb_color* colors, std::size_t count);
    static std::vector<uint8_t> RazerEnableFrame();

private:
    void SendMessage(const std::string& text);
    void SendRazer(const std::vector<uint8_t>& frame);

    std::string       ip;
    std::string       lamp_address;    // ip resolved: scan replies must come from it
    std::string       sku;
    std::string       ble_hard;
    std::string       ble_soft;
    std::string       wifi_hard;
    std::string       wifi_soft;
    std::atomic<bool> reply_received{false};
    net_port          command_port;
};

void        GoveeReceiveThread();
std::string Base64Encode(const std::vector<uint8_t>& bytes);
