#pragma once

#include "LogManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class PluginManager;
class ProfileManager;
class RGBController;
class SettingsManager;

constexpr const char* NET_SERVER_DEFAULT_HOST  = "127.0.0.1";
constexpr uint16_t    NET_SERVER_DEFAULT_PORT  = 6742;
constexpr uint32_t    NET_SERVER_FLAGS_DEFAULT = 0x7F;

// A server of the remote-control protocol.
//
// Stand-in: this build has no protocol yet. StartServer logs that the server
// is not available and GetOnline stays false; the notifications send nothing.
// The network work replaces these bodies and keeps the interface.
class NetworkServer
{
public:
    NetworkServer();
    ~NetworkServer();

    NetworkServer(const NetworkServer&)            = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    void SetName(const std::string& name);
    void SetSettingsManager(SettingsManager* settings);
    void SetProfileManager(ProfileManager* profiles);
    void SetPluginManager(PluginManager* plugins);
    void SetLegacyWorkaround(bool on);
    void SetControllers(std::vector<RGBController*> list);
    // Host and port are ignored while the server runs.
    void SetHost(const std::string& host);
    void SetPort(uint16_t port);

    void StartServer();
    bool GetOnline();
    void StopServer();

    void ResourceManagerUpdated(uint32_t code);
    void SendLogMessage(PLogMessage message);

    void ProfileManagerUpdated(uint32_t code);
    void SendActiveProfileChanged(const std::string& name);
    void SendProfileLoaded(const std::string& profile_text);
    void ProfileSync();

private:
    std::mutex                  server_mutex;
    std::string                 server_name;
    std::string                 host = NET_SERVER_DEFAULT_HOST;
    uint16_t                    port = NET_SERVER_DEFAULT_PORT;
    uint32_t                    server_flags     = NET_SERVER_FLAGS_DEFAULT;
    bool                        legacy_workaround = false;
    SettingsManager*            settings_manager = nullptr;
    ProfileManager*             profile_manager  = nullptr;
    PluginManager*              plugin_manager   = nullptr;
    std::vector<RGBController*> controllers;
    std::atomic<bool>           server_online{false};
};
