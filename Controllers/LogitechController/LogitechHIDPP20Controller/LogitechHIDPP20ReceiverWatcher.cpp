#include "LogitechHIDPP20ReceiverWatcher.h"

#include <map>
#include <mutex>
#include <utility>

namespace
{
using LiveKey = std::pair<std::string, uint8_t>;

std::mutex& LiveMutex()
{
    static std::mutex mtx;
    return mtx;
}

std::map<LiveKey, LogitechHIDPP20Controller*>& LiveDevices()
{
    static std::map<LiveKey, LogitechHIDPP20Controller*> live;
    return live;
}
}

void RegisterLogitechHIDPP20LiveDevice(const std::string& node_path, uint8_t device_index,
                                       LogitechHIDPP20Controller* controller)
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveDevices()[{node_path, device_index}] = controller;
}

void UnregisterLogitechHIDPP20LiveDevice(LogitechHIDPP20Controller* controller)
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    auto&                       live = LiveDevices();
    for(auto it = live.begin(); it != live.end();)
    {
        it = it->second == controller ? live.erase(it) : std::next(it);
    }
}

bool IsLogitechHIDPP20DeviceLive(const std::string& node_path, uint8_t device_index)
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    return LiveDevices().count({node_path, device_index}) != 0;
}
