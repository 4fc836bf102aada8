/*
 * Adapts the profile, plug-in and resource managers to the interfaces the network server and
 * client call. Two adapters stand in for the profile store: one forwards to a manager given at
 * construction, the other looks the manager up at each call and passes on just the four
 * notification calls, answering the rest with empty or false. Plug-in calls go through a link
 * shared with the manager and hold its lock while they run. The two Make functions hand ownership
 * of a new adapter to the caller, while the other two return pointers to function-local statics
 * that must not be deleted.
 */
#include "NetworkServices.h"

#include <memory>
#include <shared_mutex>

#include "NetworkProtocol.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"

namespace
{
// The profile store as the server and client use it.
class ProfileManagerStore : public NetworkProfileStore
{
public:
    // The pointer is neither checked nor owned: it must be non-null and the manager must outlive
    // this store.
    explicit ProfileManagerStore(ProfileManager* manager) : manager(manager) {}

    std::vector<unsigned char> GetProfileListDescription() override
    {
        // The manager hands over a new[] buffer; holding it here frees it on both returns.
        std::unique_ptr<unsigned char[]> packed(manager->GetProfileListDescription());
        if(!packed)
        {
            // No description at all gives zero bytes, unlike an empty list, which still has its
            // six-byte header.
            return {};
        }
        // The leading u32 counts the whole block, itself included. A value below the header size
        // (4 bytes of size plus 2 of count) is raised to 6, so 0 copies 6 bytes and 40 copies 40.
        // The buffer must therefore hold at least 6 bytes.
        uint32_t size = NetReadU32(packed.get());
        return std::vector<unsigned char>(packed.get(), packed.get() + (size < 6 ? 6 : size));
    }
    bool           SaveProfile(const std::string& name) override { return manager->SaveProfile(name); }
    bool           LoadProfile(const std::string& name) override { return manager->LoadProfile(name); }
    void           DeleteProfile(const std::string& name) override { manager->DeleteProfile(name); }
    bool           WriteProfileJson(const nlohmann::json& profile) override { return manager->WriteProfileJson(profile); }
    nlohmann::json ReadProfileJson(const std::string& name) override { return manager->ReadProfileJson(name); }
    std::string    GetActiveProfile() override { return manager->GetActiveProfile(); }
    void           ClearActiveProfile() override { manager->ClearActiveProfile(); }
    bool           SaveConfiguration() override { return manager->SaveConfiguration(); }
    // Overrides the base version, which runs the callback only after the save has returned; here
    // the callback goes into the manager's own save.
    bool SaveConfigurationReading(const std::function<void()>& devices_read) override
    {
        return manager->SaveConfiguration(devices_read);
    }
    void SetProfileListFromDescription(uint32_t size, const unsigned char* data) override { manager->SetProfileListFromDescription(size, data); }
    void SetActiveProfile(const std::string& name) override { manager->SetActiveProfile(name); }
    void DistributePluginData(const std::string& text) override { manager->DistributePluginData(text); }
    void OnRemoteProfileLoading() override { manager->OnRemoteProfileLoading(); }

private:
    ProfileManager* manager;
};

// The plug-in manager as the server uses it. A plug-in's reply buffer comes
// from the global operator new and is released here after the copy.
class PluginManagerHost : public NetworkPluginHost
{
public:
    // Kept through the manager's link: a client thread may still call in
    // after the manager went, and then finds none.
    explicit PluginManagerHost(PluginManager* manager) : link(static_cast<PluginManagerLinkOwner*>(manager)->link) {}

    uint32_t GetPluginCount() override
    {
        return With(uint32_t(0), [](PluginManagerInterface& m) { return static_cast<uint32_t>(m.GetPluginCount()); });
    }
    // The index goes to the manager as it is. Count and name are read under separate locks, so the
    // manager may go in between, and the name then comes back empty.
    std::string GetPluginName(uint32_t index) override
    {
        return With(std::string(), [index](PluginManagerInterface& m) { return m.GetPluginName(index); });
    }
    std::string GetPluginDescription(uint32_t index) override
    {
        return With(std::string(), [index](PluginManagerInterface& m) { return m.GetPluginDescription(index); });
    }
    std::string GetPluginVersion(uint32_t index) override
    {
        return With(std::string(), [index](PluginManagerInterface& m) { return m.GetPluginVersion(index); });
    }
    uint32_t GetPluginProtocolVersion(uint32_t index) override
    {
        return With(uint32_t(0), [index](PluginManagerInterface& m) { return m.GetPluginProtocolVersion(index); });
    }

    // On false `reply` keeps its old contents; on true it is replaced, possibly by zero bytes.
    bool HandleSDKCommand(uint32_t index, uint32_t packet_type, const unsigned char* data, uint32_t size,
                          std::vector<unsigned char>& reply) override
    {
        // The plug-in gets its own copy of the request, which it may change.
        std::vector<unsigned char> request(data, data + size);
        // Goes in as the request size and is read back as the reply size; if the call leaves it
        // alone, that many bytes of the reply buffer are copied.
        unsigned int               length = size;
        // The cast makes `With` deduce a pointer type, which a bare nullptr would not. The lock is
        // released once the call returns, so the copy below runs without it.
        unsigned char*             buffer = With(static_cast<unsigned char*>(nullptr), [&](PluginManagerInterface& m) {
            return m.HandleSDKCommand(index, packet_type, request.data(), &length);
        });
        // Null means that the plug-in gave no reply or that the manager has gone; there is nothing
        // to release in either case.
        if(buffer == nullptr)
        {
            return false;
        }
        // A length past what one packet carries is not read: no reply.
        const bool fits = length <= NET_MAX_PAYLOAD_SIZE - 4;
        if(fits)
        {
            reply.assign(buffer, buffer + length);
        }
        ::operator delete(static_cast<void*>(buffer));
        return fits;
    }

private:
    // Holds the lock shared for the whole call, so client threads can call in side by side, while
    // anyone taking the mutex exclusively waits for them to finish. `call` must not lock this
    // mutex itself. The result type comes from `none`, which is returned when the manager is gone.
    template<typename T, typename Fn> T With(T none, Fn call)
    {
        std::shared_lock<std::shared_mutex> lock(link->mutex);
        return link->manager != nullptr ? call(*link->manager) : none;
    }

    // Shared ownership keeps the mutex alive for late callers even after the manager is destroyed.
    std::shared_ptr<PluginManagerLink> link;
};

// The running program's resource manager, asked only when a request needs it.
class ResourceManagerResourceServices : public NetworkResourceServices
{
public:
    std::vector<I2CBusEntry>      GetI2CBusList() override { return ResourceManager::Get()->GetI2CBusList(); }
    std::vector<HIDDeviceEntry>   GetHIDDeviceList() override { return ResourceManager::Get()->GetHIDDeviceList(); }
    std::vector<USBDeviceEntry>   GetLibUSBDeviceList() override { return ResourceManager::Get()->GetLibUSBDeviceList(); }
    std::vector<std::string>      GetSerialPortList() override { return ResourceManager::Get()->GetSerialPortList(); }
    std::vector<SerialDeviceInfo> GetUSBSerialDeviceList() override { return ResourceManager::Get()->GetUSBSerialDeviceList(); }
    void                          RescanDevices() override { ResourceManager::Get()->RescanDevices(); }
    uint32_t GetDetectionPercent() override { return static_cast<uint32_t>(ResourceManager::Get()->GetDetectionPercent()); }
    std::string GetDetectionString() override { return ResourceManager::Get()->GetDetectionString(); }
};



// The resource manager's profile store, looked up at each call: the client
// may run before the store exists or after it has gone.
class ResourceProfileStore : public NetworkProfileStore
{
public:
    std::vector<unsigned char> GetProfileListDescription() override { return {}; }
    bool           SaveProfile(const std::string&) override { return false; }
    bool           LoadProfile(const std::string&) override { return false; }
    void           DeleteProfile(const std::string&) override {}
    bool           WriteProfileJson(const nlohmann::json&) override { return false; }
    // The nullptr becomes a JSON null, not an empty object.
    nlohmann::json ReadProfileJson(const std::string&) override { return nullptr; }
    std::string    GetActiveProfile() override { return {}; }
    void           ClearActiveProfile() override {}
    // SaveConfigurationReading is not overridden, so the base version calls this, still runs its
    // callback and returns false.
    bool           SaveConfiguration() override { return false; }

    void SetProfileListFromDescription(uint32_t size, const unsigned char* data) override
    {
        // Looked up once and tested, so the call uses the same pointer that was checked; with no
        // manager the notification is dropped.
        if(ProfileManager* pm = ResourceManager::Get()->GetProfileManager())
        {
            pm->SetProfileListFromDescription(size, data);
        }
    }
    void SetActiveProfile(const std::string& name) override
    {
        if(ProfileManager* pm = ResourceManager::Get()->GetProfileManager())
        {
            pm->SetActiveProfile(name);
        }
    }
    void DistributePluginData(const std::string& text) override
    {
        if(ProfileManager* pm = ResourceManager::Get()->GetProfileManager())
        {
            pm->DistributePluginData(text);
        }
    }
    void OnRemoteProfileLoading() override
    {
        if(ProfileManager* pm = ResourceManager::Get()->GetProfileManager())
        {
            pm->OnRemoteProfileLoading();
        }
    }
};
}

std::unique_ptr<NetworkProfileStore> MakeProfileManagerStore(ProfileManager* manager)
{
    return std::make_unique<ProfileManagerStore>(manager);
}

// The manager must be non-null and alive during this call, since its link is copied out here;
// later calls go through that link.
std::unique_ptr<NetworkPluginHost> MakePluginManagerHost(PluginManager* manager)
{
    return std::make_unique<PluginManagerHost>(manager);
}

NetworkResourceServices* ResourceManagerServices()
{
    static ResourceManagerResourceServices services;
    return &services;
}

// Built on the first call, which the language makes thread-safe; every caller shares this one
// object, which holds no state of its own.
NetworkProfileStore* ResourceManagerProfileStore()
{
    static ResourceProfileStore store;
    return &store;
}
