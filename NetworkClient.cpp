/*
 * Keeps the client's settings, its running flag, the registered callbacks and two lists of device
 * proxies. Starting or stopping flips the flag and then reports the change to the callbacks.
 * Settings, callbacks and proxies have a mutex each, and no method here holds two of them at once,
 * so there is no lock order to respect. Proxies in either list belong to the client until
 * TakeControllers hands over the given-up ones.
 */
#include "NetworkClient.h"

#include "RGBController.h"

// Stand-in bodies: no connection is ever made (see the header).

NetworkClient::NetworkClient() = default;

NetworkClient::~NetworkClient()
{
    if(client_active)
    {
        // Stopping comes before the proxies are deleted, so callbacks that receive the stop code
        // can still reach them. In a destructor this call runs this class's StopClient, not an
        // override from a derived class.
        StopClient();
    }
    std::lock_guard<std::mutex> lock(controllers_mutex);
    for(RGBController* controller : server_controllers)
    {
        delete controller;
    }
    for(RGBController* controller : given_up_controllers)
    {
        delete controller;
    }
}

void NetworkClient::SetIP(const std::string& host)
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    if(!client_active)
    {
        server_host = host;
    }
}

void NetworkClient::SetPort(uint16_t port)
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    if(!client_active)
    {
        server_port = port;
    }
}

void NetworkClient::SetName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    client_name = name;
}

void NetworkClient::SetConnectTimeout(int milliseconds)
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    connect_timeout_ms = milliseconds;
}

void NetworkClient::SetRequestPrivileged(bool on)
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    // Only the privileged bit changes: the default 0x17 becomes 0x10017 when on, and 0x17 again
    // when off.
    client_flags = on ? (client_flags | NET_CLIENT_FLAG_PRIVILEGED) : (client_flags & ~NET_CLIENT_FLAG_PRIVILEGED);
}

void NetworkClient::StartClient()
{
    // The flag is set before the signal, so a callback that calls SetIP or SetPort already finds
    // the values locked.
    client_active = true;
    SignalClientInfoChanged(NETCLIENT_UPDATE_STARTED);
}

void NetworkClient::StopClient()
{
    client_active = false;
    SignalClientInfoChanged(NETCLIENT_UPDATE_STOPPED);
}

// These answers stay false even after StartClient, so running does not mean connected.
bool NetworkClient::GetConnected() { return false; }
bool NetworkClient::GetPrivileged() { return false; }
bool NetworkClient::GetFullyInitialized() { return false; }
bool NetworkClient::ServerSupportsSettingsManager() { return false; }
bool NetworkClient::ServerSupportsLogManager() { return false; }
bool NetworkClient::ServerSupportsProfileManager() { return false; }

void NetworkClient::RegisterClientInfoChangeCallback(NetClientCallback callback, void* arg)
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    // The two lists are paired by index and must grow and shrink together under the lock. A pair
    // registered twice is called twice.
    callbacks.push_back(callback);
    callback_args.push_back(arg);
}

void NetworkClient::ClearCallbacks()
{
    std::lock_guard<std::mutex> lock(callback_mutex);
    callbacks.clear();
    callback_args.clear();
}

void NetworkClient::SignalClientInfoChanged(unsigned int code)
{
    std::vector<NetClientCallback> functions;
    std::vector<void*>             args;
    {
        // The callbacks run on copies with the lock released. The mutex is not recursive, so a
        // callback that registers another or clears the list would otherwise block itself.
        // Clearing during the loop does not stop calls already copied.
        std::lock_guard<std::mutex> lock(callback_mutex);
        functions = callbacks;
        args      = callback_args;
    }
    for(size_t i = 0; i < functions.size(); i++)
    {
        functions[i](args[i], code);
    }
}

std::vector<RGBController*>& NetworkClient::GetControllers()
{
    // This is the live list, not a copy. The pointers in it remain the client's to delete.
    return server_controllers;
}

void NetworkClient::TakeControllers(std::vector<RGBController*>& list)
{
    std::lock_guard<std::mutex> lock(controllers_mutex);
    // Entries already in the caller's list are kept: 2 there and 3 given up make 5. Clearing the
    // source afterwards ends the client's ownership, without which the destructor would delete the
    // same proxies again.
    list.insert(list.end(), given_up_controllers.begin(), given_up_controllers.end());
    given_up_controllers.clear();
}

int         NetworkClient::GetDetectionPercent() { return 0; }
std::string NetworkClient::GetDetectionString() { return std::string(); }

void        NetworkClient::SendRequest_RescanDevices() {}
int         NetworkClient::SendRequest_GetLogLevel() { return 0; }
void        NetworkClient::SendRequest_LogMessages() {}
void        NetworkClient::SendRequest_SetLogLevel(uint32_t) {}
void        NetworkClient::SendRequest_ClearLog() {}

std::string NetworkClient::SendRequest_GetSettings(const std::string&) { return std::string(); }
void        NetworkClient::SendRequest_UpdateSettings(const std::string&) {}
void        NetworkClient::SendRequest_SetSettings(const std::string&) {}

std::vector<HIDDeviceEntry>   NetworkClient::SendRequest_HIDDevices() { return {}; }
std::vector<I2CBusEntry>      NetworkClient::SendRequest_I2CBuses() { return {}; }
std::vector<USBDeviceEntry>   NetworkClient::SendRequest_USBDevices() { return {}; }
std::vector<std::string>      NetworkClient::SendRequest_SerialPorts() { return {}; }
std::vector<SerialDeviceInfo> NetworkClient::SendRequest_USBSerialDevices() { return {}; }

// Nothing is stored by these requests, so an uploaded profile cannot be downloaded again.
void        NetworkClient::SendRequest_ProfileList() {}
std::string NetworkClient::SendRequest_ActiveProfile() { return std::string(); }
void        NetworkClient::SendRequest_DeleteProfile(const std::string&) {}
void        NetworkClient::SendRequest_ClearProfile() {}
std::string NetworkClient::SendRequest_DownloadProfile(const std::string&) { return std::string(); }
void        NetworkClient::SendRequest_LoadProfile(const std::string&) {}
void        NetworkClient::SendRequest_UploadProfile(const std::string&) {}
