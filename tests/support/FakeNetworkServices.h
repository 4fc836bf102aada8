/*
 * Stands in for the two services a network server calls: one answers hardware queries from public
 * lists that a test fills, the other answers profile calls with fixed values and stores no
 * profile. Rescans and profile calls bump atomic counters, which a test can read while a server
 * thread is calling. The lists, percent and status have no lock, so fill them before other threads
 * read them.
 */
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "NetworkServices.h"

// Managers for a network server under test: hardware lists given by the
// test (empty by default) and a profile store that answers from names alone.
class FakeResourceServices : public NetworkResourceServices
{
public:
    // The list getters return copies: a later edit of the member does not reach a list already
    // handed out.
    std::vector<I2CBusEntry>      GetI2CBusList() override { return i2c_buses; }
    std::vector<HIDDeviceEntry>   GetHIDDeviceList() override { return hid_devices; }
    std::vector<USBDeviceEntry>   GetLibUSBDeviceList() override { return usb_devices; }
    std::vector<std::string>      GetSerialPortList() override { return serial_ports; }
    std::vector<SerialDeviceInfo> GetUSBSerialDeviceList() override { return usb_serial_devices; }
    void                          RescanDevices() override { rescans++; }
    uint32_t                      GetDetectionPercent() override { return percent; }
    std::string                   GetDetectionString() override { return status; }

    std::vector<I2CBusEntry>      i2c_buses;
    std::vector<HIDDeviceEntry>   hid_devices;
    std::vector<USBDeviceEntry>   usb_devices;
    std::vector<std::string>      serial_ports;
    std::vector<SerialDeviceInfo> usb_serial_devices;
    std::atomic<int>              rescans{0};
    uint32_t                      percent = 100;
    std::string                   status;
};

// LoadProfile succeeds for "Evening" only; ReadProfileJson echoes the name;
// the active profile is "Evening"; every call is counted in `calls`.
class FakeProfileStore : public NetworkProfileStore
{
public:
    // The same six bytes each time; saving or deleting a profile does not change them.
    std::vector<unsigned char> GetProfileListDescription() override { calls++; return {6, 0, 0, 0, 0, 0}; }
    bool           SaveProfile(const std::string&) override { calls++; return true; }
    bool           LoadProfile(const std::string& name) override { calls++; return name == "Evening"; }
    void           DeleteProfile(const std::string&) override { calls++; }
    bool           WriteProfileJson(const nlohmann::json&) override { calls++; return true; }
    // Any name is answered: "Night" gives {"profile_name": "Night"}, although LoadProfile refuses
    // it.
    nlohmann::json ReadProfileJson(const std::string& name) override { calls++; return {{"profile_name", name}}; }
    // Fixed too, so it stays "Evening" after ClearActiveProfile or SetActiveProfile.
    std::string    GetActiveProfile() override { calls++; return "Evening"; }
    void           ClearActiveProfile() override { calls++; }
    bool           SaveConfiguration() override { calls++; return true; }
    void SetProfileListFromDescription(uint32_t, const unsigned char*) override { calls++; }
    void SetActiveProfile(const std::string&) override { calls++; }
    void DistributePluginData(const std::string&) override { calls++; }
    void OnRemoteProfileLoading() override { calls++; }

    std::atomic<int> calls{0};
};
