#pragma once

#include "RGBControllerTypes.h"
#include "net_port.h"

#include <cstdint>
#include <optional>
#include <string>

enum KasaSmartModelClass : uint32_t
{
    KASA_SMART_MODEL_KL420 = 0,    // light strip with effects
    KASA_SMART_MODEL_KL4   = 1,    // other light strip
    KASA_SMART_MODEL_BULB  = 2,
};

// A Kasa Smart lamp on TCP port 9999: each command is one length-prefixed
// frame of autokey-XOR scrambled JSON, answered by one frame of the same kind.
class KasaSmartController
{
public:
    static constexpr const char*  PORT               = "9999";
    static constexpr unsigned int CONNECT_TIMEOUT_MS = 4000;
    // The whole reply frame must arrive within this, counted from the send:
    // a lamp on the LAN answers in milliseconds.
    static constexpr unsigned int REPLY_TIMEOUT_MS   = 1500;
    static constexpr uint32_t     MAX_REPLY_BYTES    = 4096;
    static constexpr uint32_t     MAX_FAILED_CONNECTIONS = 3;

    KasaSmartController(const std::string& ip, const std::string& name);
    ~KasaSmartController();

    // `place` names the lamp's settings entry in the Warning about a reply
    // member of the wrong type, which leaves the lamp out.
    bool Initialize(const std::string& place = "");
    // One framed exchange on the open connection; the reply text or nothing.
    std::optional<std::string> SendCommand(const std::string& command);

    void SetColor(uint8_t red, uint8_t green, uint8_t blue, device_type type);
    void TurnOff(device_type type);
    void SendRawCommand(const std::string& command);

    std::string         GetName() const { return name; }
    std::string         GetManufacturer() const { return "Kasa Smart"; }
    std::string         GetVersion() const { return model + " " + sw_ver; }
    std::string         GetSerial() const { return device_id; }
    std::string         GetLocation() const { return location; }
    KasaSmartModelClass GetModelClass() const { return model_class; }
    bool                IsValid() const { return valid; }
    uint32_t            GetFailedConnections() const { return failed_connections; }

    // The frame of a command: big-endian length, then the scrambled text.
    static std::string Frame(const std::string& plain);
    static std::string Unscramble(const char* bytes, std::size_t length);

private:
    // Connects unless a connection is open; false when the lamp is given up.
    bool Connect();
    void Exchange(const std::string& command);

    net_port            port;
    std::string         name;
    std::string         location;
    std::string         sw_ver;
    std::string         model;
    std::string         device_id;
    KasaSmartModelClass model_class        = KASA_SMART_MODEL_BULB;
    bool                valid              = false;
    uint32_t            failed_connections = 0;
};
