#pragma once

#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One hub model; the table is looked up by USB product id alone.
struct DRGBModel
{
    const char* name;    // registration name
    uint16_t    vid;
    uint16_t    pid;
    uint8_t     channels;
    uint16_t    leds_per_channel;
    uint8_t     protocol;    // 1 to 4
};

extern const DRGBModel   DRGB_MODELS[];
extern const std::size_t DRGB_MODEL_COUNT;

// Null when no model has this product id.
const DRGBModel* FindDRGBModel(uint16_t pid);

// The colours of one output channel for a frame.
struct DRGBChannelColors
{
    const rgb_color* colors = nullptr;
    uint32_t         count  = 0;
};

// Addressable-LED hubs of several brands sharing one HID protocol in four
// versions. A keep-alive thread keeps the hub from dropping back to its own
// effect while no frames come.
class DRGBController
{
public:
    // A channel's LED count goes out as one byte, so no channel takes more.
    static constexpr uint32_t MAX_WIRE_LEDS_PER_CHANNEL = 255;

    // Starts the keep-alive thread (std::system_error when it cannot start).
    DRGBController(hid_device* dev_handle, const char* path, const DRGBModel& model, std::string name);
    ~DRGBController();

    DRGBController(const DRGBController&)            = delete;
    DRGBController& operator=(const DRGBController&) = delete;

    std::string GetDeviceName();
    std::string GetDeviceLocation();
    std::string GetSerialString();
    std::string GetFirmwareString();
    unsigned int GetChannelCount();
    unsigned int GetLEDsPerChannel();
    unsigned int GetProtocolVersion();
    std::string GetChannelName(unsigned int channel);

    // One whole frame, channels in order; extra channels are ignored. No
    // keep-alive report falls between its reports.
    void SendFrame(const std::vector<DRGBChannelColors>& channels);

private:
    void SendBatchedFrame(const std::vector<DRGBChannelColors>& channels, uint8_t header_id, uint8_t command);
    void SendChannelFrames(const std::vector<DRGBChannelColors>& channels);
    void SendLargeFrame(const std::vector<DRGBChannelColors>& channels);
    // 65-byte reports: a batch of 21-LED reports for command 71 or 100, else one report of data bytes 0-63.
    bool SendPacket(const std::vector<uint8_t>& data, std::size_t reports, uint8_t command);
    void SendLargePacket(const std::vector<uint8_t>& data, std::size_t reports, uint64_t total_leds);
    // One report under frame_mutex (held by the caller); the time is noted only when it went out.
    bool WriteReport(const uint8_t* report, std::size_t size);
    void SendKeepalive();

    std::mutex              frame_mutex;
    HidDevice               dev;
    std::string             location;
    std::string             device_name;
    const DRGBModel&        model;
    uint8_t                 firmware_version[4] = {0, 0, 0, 0};    // no request reads it
    bool                    write_error_logged  = false;

    // Last: started after everything it uses, stopped first.
    KeepAliveThread         keepalive;
};
