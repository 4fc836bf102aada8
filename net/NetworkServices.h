#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HardwareIdentity.h"
#include "serial/serial_port.h"

// What the network server and client need of the managers around them. The
// resource manager hands in objects that forward to the real managers; tests
// hand in fakes. A missing object (nullptr) makes the server answer the
// requests that need it with "unsupported".

// The profile store: server side (requests 150 to 161, configuration saves)
// and client side (notifications 150, 157 to 160).
class NetworkProfileStore
{
public:
    virtual ~NetworkProfileStore() = default;

    // Packed list: u32 total size, u16 count, counted names.
    virtual std::vector<unsigned char> GetProfileListDescription()                 = 0;
    virtual bool                       SaveProfile(const std::string& name)        = 0;
    virtual bool                       LoadProfile(const std::string& name)        = 0;
    virtual void                       DeleteProfile(const std::string& name)      = 0;
    virtual bool                       WriteProfileJson(const nlohmann::json& profile) = 0;
    virtual nlohmann::json             ReadProfileJson(const std::string& name)    = 0;
    virtual std::string                GetActiveProfile()                          = 0;
    virtual void                       ClearActiveProfile()                        = 0;
    virtual bool                       SaveConfiguration()                         = 0;
    // The same save; `devices_read` runs once the devices have been read,
    // before the file is written. True when the file was written.
    virtual bool SaveConfigurationReading(const std::function<void()>& devices_read)
    {
        bool saved = SaveConfiguration();
        devices_read();
        return saved;
    }

    virtual void SetProfileListFromDescription(uint32_t size, const unsigned char* data) = 0;
    virtual void SetActiveProfile(const std::string& name)                             = 0;
    virtual void DistributePluginData(const std::string& profile_text)                  = 0;
    virtual void OnRemoteProfileLoading()                                               = 0;
};

// The plug-in manager's view for requests 200 and 201.
class NetworkPluginHost
{
public:
    virtual ~NetworkPluginHost() = default;

    virtual uint32_t    GetPluginCount()                            = 0;
    virtual std::string GetPluginName(uint32_t index)               = 0;
    virtual std::string GetPluginDescription(uint32_t index)        = 0;
    virtual std::string GetPluginVersion(uint32_t index)            = 0;
    virtual uint32_t    GetPluginProtocolVersion(uint32_t index)    = 0;
    // Returns the reply bytes, or false when the plug-in does not answer.
    virtual bool        HandleSDKCommand(uint32_t index, uint32_t packet_type, const unsigned char* data, uint32_t size,
                                         std::vector<unsigned char>& reply) = 0;
};

// The resource manager's hardware lists, rescans and detection state.
class NetworkResourceServices
{
public:
    virtual ~NetworkResourceServices() = default;

    virtual std::vector<I2CBusEntry>      GetI2CBusList()          = 0;
    virtual std::vector<HIDDeviceEntry>   GetHIDDeviceList()       = 0;
    virtual std::vector<USBDeviceEntry>   GetLibUSBDeviceList()    = 0;
    virtual std::vector<std::string>      GetSerialPortList()      = 0;
    virtual std::vector<SerialDeviceInfo> GetUSBSerialDeviceList() = 0;
    virtual void                          RescanDevices()          = 0;
    virtual uint32_t                      GetDetectionPercent()    = 0;
    virtual std::string                   GetDetectionString()     = 0;
};

class PluginManager;
class ProfileManager;

// The profile store behind the interface above.
std::unique_ptr<NetworkProfileStore> MakeProfileManagerStore(ProfileManager* manager);
// The plug-in manager behind the interface above.
std::unique_ptr<NetworkPluginHost>   MakePluginManagerHost(PluginManager* manager);
// The running program's resource manager and its profile store, reached
// through ResourceManager::Get when a request needs them: the defaults of
// server and client.
NetworkResourceServices* ResourceManagerServices();
NetworkProfileStore*     ResourceManagerProfileStore();
