#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

enum class NollieReportKind : uint8_t
{
    Large,    // one 1025-byte report per channel
    Small,    // 65-byte reports of 21 LEDs, numbered by channel and packet
};

enum class NollieColorOrder : uint8_t
{
    GRB,
    RGB,
};

// One hub model, looked up by vendor and product id.
struct NollieModel
{
    const char*      name;         // registration name
    uint16_t         vid;
    uint16_t         pid;
    int              interface;    // -1 for any
    uint16_t         channels;
    uint16_t         leds_per_channel;
    const uint32_t*  channel_map;  // hardware channel of each zone
    NollieReportKind kind;
    uint8_t          stride;       // small reports: packet numbers per channel
    NollieColorOrder order;
    int              option_zone;     // zone whose size sets the hub's option flag, -1 for none
    bool             sends_counts;    // the hub is told its channel's LED count on resize
};

extern const NollieModel NOLLIE_MODELS[];
extern const std::size_t NOLLIE_MODEL_COUNT;

const NollieModel* FindNollieModel(uint16_t vid, uint16_t pid);

// Addressable-LED hubs that take per-LED colours only; nothing is read back.
class NollieController
{
public:
    // Hardware channels after which the hub needs a moment before the next report.
    static constexpr uint32_t LAST_CHANNEL_LOW  = 15;
    static constexpr uint32_t LAST_CHANNEL_HIGH = 31;
    // The option flag is set while the option zone holds at most this many LEDs.
    static constexpr uint32_t OPTION_ZONE_MAX_LEDS = 20;

    NollieController(hid_device* dev_handle, const char* path, const NollieModel& model, std::string name);
    ~NollieController();

    NollieController(const NollieController&)            = delete;
    NollieController& operator=(const NollieController&) = delete;

    std::string     GetDeviceName();
    std::string     GetDeviceLocation();
    std::string     GetSerialString();
    uint16_t        GetVendorID();
    uint16_t        GetProductID();
    unsigned int    GetChannelCount();
    unsigned int    GetLEDsPerChannel();
    const uint32_t* GetChannelMap();
    std::string     GetChannelName(unsigned int zone_idx);
    bool            UsesLargeReports();
    int             GetOptionZone();
    bool            SendsChannelCounts();

    // At most GetLEDsPerChannel() colours go out.
    void SendChannel(uint32_t channel, const rgb_color* colors, uint32_t count);
    void SendFrameEnd();
    void SendChannelCounts(const std::vector<uint32_t>& counts);
    void SendOptionReport(uint8_t flag);

private:
    bool WriteReport(const uint8_t* report, std::size_t size);

    std::mutex         lock;
    HidDevice          dev;
    std::string        location;
    std::string        device_name;
    const NollieModel& model;
    bool               write_error_logged = false;
};
