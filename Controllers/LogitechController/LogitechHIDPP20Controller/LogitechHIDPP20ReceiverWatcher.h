#pragma once

#include <cstdint>
#include <string>

class LogitechHIDPP20Controller;

// Live-device registry: which (node path, device index) pairs have a built
// controller, so that a receiver's later connect events build each device once.
void RegisterLogitechHIDPP20LiveDevice(const std::string& node_path, uint8_t device_index,
                                       LogitechHIDPP20Controller* controller);
void UnregisterLogitechHIDPP20LiveDevice(LogitechHIDPP20Controller* controller);
bool IsLogitechHIDPP20DeviceLive(const std::string& node_path, uint8_t device_index);
