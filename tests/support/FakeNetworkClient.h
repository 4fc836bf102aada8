#pragma once

#include "NetworkClient.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A network client that is "connected" as the test says, without a socket:
// connection, privilege and server flags are set by the test, proxies are
// handed in, and a disconnection moves them to the given-up list and signals
// client code 3, as the real client does.
class FakeNetworkClient : public NetworkClient
{
public:
    explicit FakeNetworkClient(std::atomic<int>* deleted = nullptr) : deleted(deleted) {}
    ~FakeNetworkClient() override;

    bool GetConnected() override { return connected; }
    bool GetPrivileged() override { return privileged; }
    bool GetFullyInitialized() override { return connected && list_complete; }
    bool ServerSupportsSettingsManager() override { return server_flags & NET_SERVER_FLAG_SETTINGS; }
    bool ServerSupportsLogManager() override { return server_flags & NET_SERVER_FLAG_LOG_MANAGER; }
    bool ServerSupportsProfileManager() override { return server_flags & NET_SERVER_FLAG_PROFILE_MANAGER; }
    // A fake never dials: a server running beside the tests on the default
    // port must not answer it.
    void StartClient() override {}
    void StopClient() override;
    void SendRequest_RescanDevices() override { rescan_requests++; }
    std::string SendRequest_GetSettings(const std::string&) override
    {
        settings_requests++;
        return "{}";
    }
    // As the real client: nothing is asked of a server without hardware lists.
    std::vector<HIDDeviceEntry>   SendRequest_HIDDevices() override { return HardwareList(hid_devices); }
    std::vector<I2CBusEntry>      SendRequest_I2CBuses() override { return HardwareList(i2c_buses); }
    std::vector<USBDeviceEntry>   SendRequest_USBDevices() override { return HardwareList(usb_devices); }
    std::vector<std::string>      SendRequest_SerialPorts() override { return HardwareList(serial_ports); }
    std::vector<SerialDeviceInfo> SendRequest_USBSerialDevices() override { return HardwareList(usb_serial_devices); }

    // The client owns the proxy from here on.
    void AddProxy(RGBController* proxy);
    void Disconnect();
    void Signal(unsigned int code) { SignalClientInfoChanged(code); }

    std::atomic<bool>     connected{false};
    std::atomic<bool>     privileged{false};
    // Whether the server's whole device list has come (with the connection).
    std::atomic<bool>     list_complete{true};
    std::atomic<uint32_t> server_flags{0};
    std::atomic<int>      stop_count{0};
    std::atomic<int>      rescan_requests{0};
    std::atomic<int>      settings_requests{0};
    std::atomic<int>      hardware_list_requests{0};

    // What the server answers to the hardware-list requests.
    std::vector<HIDDeviceEntry>   hid_devices;
    std::vector<I2CBusEntry>      i2c_buses;
    std::vector<USBDeviceEntry>   usb_devices;
    std::vector<std::string>      serial_ports;
    std::vector<SerialDeviceInfo> usb_serial_devices;

private:
    template <class T>
    std::vector<T> HardwareList(const std::vector<T>& answer)
    {
        if(!(server_flags & NET_SERVER_FLAG_HARDWARE_LISTS))
        {
            return {};
        }
        hardware_list_requests++;
        return answer;
    }

    std::atomic<int>*     deleted;
};
