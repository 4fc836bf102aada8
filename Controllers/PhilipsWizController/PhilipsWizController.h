#pragma once

#include "net_port.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A Philips Wiz lamp on UDP port 38899: JSON commands, each followed by a
// zero byte, and a reply thread that reads the lamp's system configuration.
class PhilipsWizController
{
public:
    static constexpr const char* PORT                = "38899";
    static constexpr int         REPLY_BUFFER_BYTES  = 1024;
    static constexpr int         CONFIG_WAIT_STEPS   = 100;
    static constexpr int         CONFIG_WAIT_STEP_MS = 10;

    PhilipsWizController(const std::string& ip, bool use_cool_white, bool use_warm_white,
                         const std::string& white_strategy);
    ~PhilipsWizController();

    PhilipsWizController(const PhilipsWizController&)            = delete;
    PhilipsWizController& operator=(const PhilipsWizController&) = delete;

    void SetColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness);
    void SetScene(int scene_id, uint8_t brightness);
    void RequestSystemConfig();

    std::string GetManufacturer() const { return "Philips"; }
    std::string GetName() const { return "Wiz"; }
    std::string GetVersion() const;
    std::string GetUniqueID() const;
    std::string GetModuleName() const;
    std::string GetLocation() const { return location; }

private:
    void ReceiveThreadFunction();
    // Handles one received datagram from `sender`.
    void HandleReply(const char* bytes, int length, const std::string& sender);
    void SendJson(const std::string& text);

    std::string location;
    std::string lamp_address;    // resolved, to tell the lamp's replies from others
    bool        use_cool_white;
    bool        use_warm_white;
    std::string white_strategy;

    // The reply thread fills these while the constructor waits for them.
    mutable std::mutex identity_lock;
    std::string        firmware_version;
    std::string        module_name;
    std::string        mac;

    net_port          port;
    std::atomic<bool> running{false};
    std::thread       reply_thread;
};
