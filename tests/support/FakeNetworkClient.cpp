/*
 * Counts stops and destructions, and hands proxies over under controllers_mutex, first to the live
 * list and then to the given-up one.
 */
#include "FakeNetworkClient.h"

FakeNetworkClient::~FakeNetworkClient()
{
    if(deleted)
    {
        (*deleted)++;
    }
}

void FakeNetworkClient::StopClient()
{
    stop_count++;
    NetworkClient::StopClient();
}

void FakeNetworkClient::AddProxy(RGBController* proxy)
{
    std::lock_guard<std::mutex> lock(controllers_mutex);
    server_controllers.push_back(proxy);
}

void FakeNetworkClient::Disconnect()
{
    {
        std::lock_guard<std::mutex> lock(controllers_mutex);
        given_up_controllers.insert(given_up_controllers.end(), server_controllers.begin(), server_controllers.end());
        server_controllers.clear();
        connected = false;
    }
    // Sent after the lock is dropped, so a listener can take controllers_mutex.
    SignalClientInfoChanged(NETCLIENT_UPDATE_DISCONNECTED);
}
