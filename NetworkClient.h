#pragma once

#include "HardwareIdentity.h"
#include "serial_port.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class RGBController;

typedef void (*NetClientCallback)(void* arg, unsigned int update_code);

enum NetworkClientUpdateCode : unsigned int
{
    NETCLIENT_UPDATE_STARTED             = 0,
    NETCLIENT_UPDATE_STOPPED             = 1,
    NETCLIENT_UPDATE_CONNECTED           = 2,
    NETCLIENT_UPDATE_DISCONNECTED        = 3,
    NETCLIENT_UPDATE_SERVER_NAME         = 4,
    NETCLIENT_UPDATE_PROTOCOL_NEGOTIATED = 5,
    NETCLIENT_UPDATE_DEVICE_LIST         = 6,
    NETCLIENT_UPDATE_DETECTION_STARTED   = 7,
    NETCLIENT_UPDATE_DETECTION_PROGRESS  = 8,
    NETCLIENT_UPDATE_DETECTION_COMPLETE  = 9,
    NETCLIENT_UPDATE_SERVER_HOST_NAME    = 12,
    NETCLIENT_UPDATE_SERVER_FLAGS        = 13,
};

// Client flags we announce, and the bits of the server's own flags.
constexpr uint32_t NET_CLIENT_FLAGS_DEFAULT        = 0x17;
constexpr uint32_t NET_CLIENT_FLAG_PRIVILEGED      = 0x10000;
constexpr uint32_t NET_SERVER_FLAG_LOG_MANAGER     = 0x2;
constexpr uint32_t NET_SERVER_FLAG_PROFILE_MANAGER = 0x4;
constexpr uint32_t NET_SERVER_FLAG_SETTINGS        = 0x10;
constexpr uint32_t NET_SERVER_FLAG_HARDWARE_LISTS  = 0x40;

constexpr const char* NET_CLIENT_DEFAULT_HOST               = "127.0.0.1";
constexpr uint16_t    NET_DEFAULT_PORT                      = 6742;
constexpr int         NET_CLIENT_DEFAULT_CONNECT_TIMEOUT_MS = 4000;

// A client of the remote-control protocol.
//
// Stand-in: this build has no protocol yet. The client never connects;
// StartClient and StopClient only signal codes 0 and 1, and every request
// returns an empty answer. The network work replaces these bodies and keeps
// the interface. The operations are virtual so that a test double can stand
// in for a connected client.
class NetworkClient
{
public:
    NetworkClient();
    // Stops the client when it still runs; deletes the proxies it still owns.
    virtual ~NetworkClient();

    NetworkClient(const NetworkClient&)            = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Host and port are ignored while the client runs.
    virtual void SetIP(const std::string& host);
    virtual void SetPort(uint16_t port);
    virtual void SetName(const std::string& name);
    virtual void SetConnectTimeout(int milliseconds);
    virtual void SetRequestPrivileged(bool on);

    virtual void StartClient();
    virtual void StopClient();

    virtual bool GetConnected();
    virtual bool GetPrivileged();
    virtual bool GetFullyInitialized();
    virtual bool ServerSupportsSettingsManager();
    virtual bool ServerSupportsLogManager();
    virtual bool ServerSupportsProfileManager();

    // Pairs are called with (argument, client code) on the client's threads.
    virtual void RegisterClientInfoChangeCallback(NetClientCallback callback, void* arg);
    virtual void ClearCallbacks();

    // The proxies of the server's devices, in the server's order; the client owns them.
    virtual std::vector<RGBController*>& GetControllers();
    // Moves the proxies given up when the connection closed into `list`; the caller then owns them.
    virtual void TakeControllers(std::vector<RGBController*>& list);

    virtual int         GetDetectionPercent();
    virtual std::string GetDetectionString();

    virtual void        SendRequest_RescanDevices();
    virtual int         SendRequest_GetLogLevel();
    virtual void        SendRequest_LogMessages();
    virtual void        SendRequest_SetLogLevel(uint32_t level);
    virtual void        SendRequest_ClearLog();

    virtual std::string SendRequest_GetSettings(const std::string& section);
    virtual void        SendRequest_UpdateSettings(const std::string& text);
    virtual void        SendRequest_SetSettings(const std::string& text);

    virtual std::vector<HIDDeviceEntry>   SendRequest_HIDDevices();
    virtual std::vector<I2CBusEntry>      SendRequest_I2CBuses();
    virtual std::vector<USBDeviceEntry>   SendRequest_USBDevices();
    virtual std::vector<std::string>      SendRequest_SerialPorts();
    virtual std::vector<SerialDeviceInfo> SendRequest_USBSerialDevices();

    virtual void        SendRequest_ProfileList();
    virtual std::string SendRequest_ActiveProfile();
    virtual void        SendRequest_DeleteProfile(const std::string& name);
    virtual void        SendRequest_ClearProfile();
    virtual std::string SendRequest_DownloadProfile(const std::string& name);
    virtual void        SendRequest_LoadProfile(const std::string& name);
    virtual void        SendRequest_UploadProfile(const std::string& profile_text);

protected:
    void SignalClientInfoChanged(unsigned int code);

    std::mutex                     controllers_mutex;
    std::vector<RGBController*>    server_controllers;
    std::vector<RGBController*>    given_up_controllers;

private:
    std::mutex                     settings_mutex;
    std::string                    server_host = NET_CLIENT_DEFAULT_HOST;
    uint16_t                       server_port = NET_DEFAULT_PORT;
    std::string                    client_name;
    int                            connect_timeout_ms = NET_CLIENT_DEFAULT_CONNECT_TIMEOUT_MS;
    uint32_t                       client_flags       = NET_CLIENT_FLAGS_DEFAULT;
    std::atomic<bool>              client_active{false};

    std::mutex                     callback_mutex;
    std::vector<NetClientCallback> callbacks;
    std::vector<void*>             callback_args;
};
