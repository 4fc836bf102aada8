/*
 * Keeps the name, manager pointers, controller list and address given to the setters, each written
 * under server_mutex. The online flag is atomic, so GetOnline and StopServer use it without that
 * mutex. StartServer logs a warning and leaves the flag false, so the host and port setters keep
 * taking effect. The notification methods at the end do nothing.
 */
#include "NetworkServer.h"

// Stand-in bodies: nothing listens yet (see the header).

NetworkServer::NetworkServer() = default;

NetworkServer::~NetworkServer()
{
    StopServer();
}

void NetworkServer::SetName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    server_name = name;
}

void NetworkServer::SetSettingsManager(SettingsManager* settings)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    settings_manager = settings;
}

void NetworkServer::SetProfileManager(ProfileManager* profiles)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    profile_manager = profiles;
}

void NetworkServer::SetPluginManager(PluginManager* plugins)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    plugin_manager = plugins;
}

void NetworkServer::SetLegacyWorkaround(bool on)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    legacy_workaround = on;
}

void NetworkServer::SetControllers(std::vector<RGBController*> list)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    // Replaces the whole list; the controllers it pointed to before are not deleted.
    controllers = std::move(list);
}

void NetworkServer::SetHost(const std::string& new_host)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    if(!server_online)
    {
        host = new_host;
    }
}

void NetworkServer::SetPort(uint16_t new_port)
{
    std::lock_guard<std::mutex> lock(server_mutex);
    if(!server_online)
    {
        port = new_port;
    }
}

void NetworkServer::StartServer()
{
    std::lock_guard<std::mutex> lock(server_mutex);
    // The lock is still held here because c_str() points into host, which SetHost could otherwise
    // replace during the call.
    LOG_WARNING("[NetworkServer] The network server is not available in this build yet; not listening on %s:%u",
                host.c_str(), static_cast<unsigned int>(port));
}

bool NetworkServer::GetOnline()
{
    return server_online;
}

void NetworkServer::StopServer()
{
    // Clearing the flag twice changes nothing, so the destructor can call this after an explicit
    // stop.
    server_online = false;
}

void NetworkServer::ResourceManagerUpdated(uint32_t) {}
void NetworkServer::SendLogMessage(PLogMessage) {}
void NetworkServer::ProfileManagerUpdated(uint32_t) {}
void NetworkServer::SendActiveProfileChanged(const std::string&) {}
void NetworkServer::SendProfileLoaded(const std::string&) {}
void NetworkServer::ProfileSync() {}
