#pragma once

// The second-generation Corsair peripheral protocol on one HID interface of a
// keyboard, mouse, mousemat or wireless receiver: finds the device's table
// entry by product id (behind a receiver, by the id of the paired device),
// takes software control of the lighting and writes whole colour buffers.

#include "Controllers/Common/HidReportDevice.h"
#include "CorsairPeripheralV2Devices.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Replies read as "no device" by GetAddress.
constexpr uint32_t CORSAIR_V2_ADDRESS_FAILED = 0xFFFFFFFF;

enum corsair_v2_control_mode : uint8_t
{
    CORSAIR_V2_MODE_HARDWARE = 0x01,    // the device runs its own lighting
    CORSAIR_V2_MODE_SOFTWARE = 0x02,
};

// The two colour resources a device may offer: 0x22 takes interleaved colours
// after a two-byte header, 0x01 a planar buffer (all reds, greens, blues).
enum corsair_v2_lighting_endpoint : uint8_t
{
    CORSAIR_V2_ENDPOINT_PLANAR      = 0x01,
    CORSAIR_V2_ENDPOINT_INTERLEAVED = 0x22,
};

class CorsairPeripheralV2Controller : public HidFamilyController
{
public:
    // Gives the device its own lighting back and closes it.
    virtual ~CorsairPeripheralV2Controller();

    // One colour buffer from the pointed colours, in pointer order (a null
    // pointer sends black), written with WriteLighting.
    virtual void SetLEDs(const std::vector<rgb_color*>& colors) = 0;

    std::string GetFirmwareString() const { return ""; }

    // The table entry found at construction; null when there was none.
    const CorsairV2DeviceTableEntry* GetDeviceInfo() const;
    bool                             IsKnownDevice() const;
    uint8_t                          GetLightingEndpoint() const { return lighting_endpoint; }

    // The 32-bit value at `address`, CORSAIR_V2_ADDRESS_FAILED on an error
    // status; a missing reply reads as 0.
    uint32_t GetAddress(uint8_t address);
    // The physical key layout (address 0x41).
    uint32_t GetPhysicalLayout();
    // A read of `address` whose reply is not looked at.
    void     ReadAddress(uint8_t address);
    void     SetControlMode(uint8_t mode);
    // The reply's status; 0x0D (the request's own operation byte) when no
    // reply came or none was read.
    uint8_t  OpenHandle(uint8_t handle);
    void     CloseHandle(uint8_t handle);
    // Opens handle 1, writes `length` bytes of `data` in as many reports as
    // they take and closes handle 0.
    void     WriteLighting(const uint8_t* data, uint16_t length);

protected:
    CorsairPeripheralV2Controller(hid_device* dev_handle, const char* path, const std::string& dev_name,
                                  uint16_t vid, uint16_t pid);

    // What every subclass does last in its constructor.
    void TakeSoftwareControl();
    // Writes `buffer` when it fits one lighting write; refuses it otherwise.
    void WriteColours(const std::vector<uint8_t>& buffer);

    static constexpr std::size_t MAX_REPORT_SIZE = 1025;
    using Report = std::array<uint8_t, MAX_REPORT_SIZE>;

    uint16_t device_index      = 0xFFFF;
    uint8_t  lighting_endpoint = CORSAIR_V2_ENDPOINT_INTERLEAVED;
    uint8_t  read_address_id   = 0x5F;
    uint16_t packet_length     = MAX_REPORT_SIZE;
    uint8_t  write_cmd         = 0x08;
    bool     no_reply          = false;

private:
    Report NewRequest(uint8_t operation) const;
    void   Send(const Report& report);
    int    Read(Report& into, int timeout_ms);
    // Sends the request and, unless replies are off, reads the reply into it.
    void   Exchange(Report& report, int timeout_ms);

    uint32_t ProbeReceiver();
    void     FindDevice(uint32_t pid);
    void     ChooseLightingEndpoint(uint32_t pid);
};

// Colour buffers of n LEDs: 3n bytes planar; 3n + 2 interleaved, after 0x12 0x00.
std::vector<uint8_t> CorsairV2PlanarBuffer(const std::vector<rgb_color*>& colors);
std::vector<uint8_t> CorsairV2InterleavedBuffer(const std::vector<rgb_color*>& colors);
