#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "platform/DeviceGuard.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One kind of device on an iCUE Link chain, as the hub reports it.
struct CorsairICueLinkDevice
{
    uint8_t     type;
    uint8_t     model;
    const char* name;            // also the device's zone name
    uint8_t     led_channels;    // LEDs of the device
    bool        skip;            // recognised, but left alone
};

extern const CorsairICueLinkDevice corsair_icue_link_known_devices[];
extern const std::size_t           CORSAIR_ICUE_LINK_KNOWN_DEVICE_COUNT;

// The first row with this type and model; null when there is none.
const CorsairICueLinkDevice* FindCorsairICueLinkDevice(uint8_t type, uint8_t model);

// The iCUE Link System Hub: a chain of fans, coolers and other lit parts behind
// one HID interface, reached through the hub's endpoints. Built with the hub's
// firmware version read, lighting taken over from the hub and the chain read.
// Every exchange holds the Corsair device guard, which other programs of the
// vendor's share.
class CorsairICueLinkController
{
public:
    static constexpr std::size_t REPORT_SIZE = 513;    // report id, then 512 bytes
    static constexpr std::size_t REPLY_SIZE  = 512;
    // A write payload goes out in chunks of at most this many bytes: with the
    // 3 prefix bytes and the 2 command bytes it fills a report.
    static constexpr std::size_t CHUNK_SIZE  = 508;

    using Reply = std::array<uint8_t, REPLY_SIZE>;

    // Takes ownership of the handle.
    CorsairICueLinkController(hid_device* dev_handle, const char* path, std::string name);
    // Hands lighting back to the hub, then closes the handle.
    ~CorsairICueLinkController();

    CorsairICueLinkController(const CorsairICueLinkController&)            = delete;
    CorsairICueLinkController& operator=(const CorsairICueLinkController&) = delete;

    std::string GetName() const;
    std::string GetDeviceLocation() const;
    // CR LF ahead of every accepted device's identifier.
    std::string GetSerialString() const;
    std::string GetFirmwareString() const;
    // The accepted devices in chain order; equal models share a row.
    std::vector<const CorsairICueLinkDevice*> GetDevices() const;

    // The colours of every LED of the chain, in chain order, as one stream.
    void UpdateLights(const rgb_color* colors, std::size_t count);

    // Consecutive chunks of `buffer`, each at most `size` bytes.
    static std::vector<std::vector<uint8_t>> SplitIntoChunks(std::span<const uint8_t> buffer, std::size_t size);

private:
    Reply SendCommand(std::span<const uint8_t> command, std::span<const uint8_t> data,
                      std::span<const uint8_t> awaited_type = {});
    Reply Read(uint8_t endpoint, std::span<const uint8_t> data_type);
    void  Write(uint8_t endpoint, std::span<const uint8_t> data_type, std::span<const uint8_t> data);
    void  ReadDevices();
    int   ReadReply(Reply& reply);

    HidReportDevice                           dev;
    std::string                               name;
    std::string                               serial;
    uint16_t                                  version_major = 0;
    uint16_t                                  version_minor = 0;
    uint16_t                                  version_patch = 0;
    DeviceGuardManager                        guard_manager;
    std::vector<const CorsairICueLinkDevice*> devices;
};

// What a device-list reply holds: the accepted devices and their identifiers.
struct CorsairICueLinkDeviceList
{
    std::vector<const CorsairICueLinkDevice*> devices;
    std::string                               serial;    // CR LF and the identifier, per device
};

// Reads the chain from a device-list reply; no device when the reply does not
// carry the list. Logs the entries it leaves out.
CorsairICueLinkDeviceList ParseCorsairICueLinkDeviceList(const CorsairICueLinkController::Reply& reply);
