#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>

// The Z Sync hub: eight addressable headers. Every report is answered; a
// change shows only after a commit, and the hub wants a commit about once a
// second while the host is quiet, which the keep-alive thread sends.
class ZalmanZSyncController
{
public:
    static constexpr std::size_t COLOR_BYTES = 9;    // red, green, blue of colours 1 to 3

    // Asks for the firmware version, then starts the keep-alive thread
    // (std::system_error when it cannot start).
    ZalmanZSyncController(hid_device* dev_handle, const char* path, std::string name);
    ~ZalmanZSyncController();

    ZalmanZSyncController(const ZalmanZSyncController&)            = delete;
    ZalmanZSyncController& operator=(const ZalmanZSyncController&) = delete;

    std::string GetDeviceName() const;
    std::string GetFirmwareVersion() const;
    std::string GetLocation() const;
    std::string GetSerialString();

    // One hardware effect on a header, then a commit.
    void SetChannelMode(uint8_t channel, uint8_t led_count, uint8_t mode, uint8_t speed, bool direction, bool random,
                        const std::array<uint8_t, COLOR_BYTES>& colors);
    // Direct colours on a header, as red, green and blue planes, then a commit.
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count);

private:
    // The helpers below run with exchange_mutex held.
    // One report (bytes from byte 1) and the hub's reply; the reply's length,
    // 0 when none came within the bound, -1 when the write or read failed.
    int  Exchange(std::initializer_list<uint8_t> bytes, uint8_t* reply = nullptr);
    int  Exchange(const uint8_t* report, uint8_t* reply);
    bool Write(const uint8_t* report);    // a whole report
    int  ReadReply(uint8_t* reply);       // null: the reply is not kept
    void SetChannelType(uint8_t channel, uint8_t type);
    void SendCommit();
    void ReadFirmwareVersion();

    // One write-read exchange at a time: the hooks' sequences and the
    // keep-alive's commit share the handle and the commit time.
    std::mutex      exchange_mutex;
    HidReportDevice dev;
    std::string     name;
    std::string     firmware_version;

    // Last: started after everything it uses, stopped first. It keeps the
    // time of the last commit that went out.
    KeepAliveThread keepalive;
};
