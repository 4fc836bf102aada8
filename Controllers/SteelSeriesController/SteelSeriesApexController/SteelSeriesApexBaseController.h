#pragma once

// What every per-key Apex keyboard shares: the handle, the identity, the
// serial and version queries and the brightness hooks. Replies come as input
// reports of at most 64 bytes; commands go out as 65-byte output reports.

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/SteelSeriesController/SteelSeriesGeneric.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class SteelSeriesApexBaseController : public HidFamilyController
{
public:
    virtual ~SteelSeriesApexBaseController() = default;

    // The keyboard's serial; empty when it gives none.
    virtual std::string GetSerial();
    // "KBD: <version>" (and " / LED: <version>" where the keyboard has one),
    // "Unsupported protocol" for keyboards that are not asked.
    virtual std::string GetVersion();
    // Mode values of the adapter: 0 Direct, 1 Onboard.
    virtual void        SetMode(uint8_t mode, std::vector<rgb_color> colors) = 0;
    // One colour per key-list entry, in key-list order.
    virtual void        SetLEDsDirect(std::vector<rgb_color> colors)        = 0;
    virtual bool        SupportsBrightness() { return false; }
    virtual uint8_t     GetBrightness() { return MAX_BRIGHTNESS; }
    virtual void        SetBrightness(uint8_t) {}

    std::string      GetLocation() const { return dev.Location(); }
    steelseries_type GetProtoType() const { return proto_type; }

    static constexpr uint8_t MAX_BRIGHTNESS = 10;

protected:
    SteelSeriesApexBaseController(hid_device* handle, steelseries_type type, const char* path, std::string name);

    // The protocol generation the version query asks for (0: the keyboard
    // also has a separate LED firmware to ask about).
    virtual int ProtocolGeneration() const { return 0; }

    static constexpr std::size_t COMMAND_REPORT_SIZE = 65;
    static constexpr std::size_t REPLY_SIZE          = 64;
    using Reply = std::array<uint8_t, REPLY_SIZE>;

    // A 65-byte output report: report id 0, then `command`, zeros after.
    void SendCommand(std::initializer_list<uint8_t> command);
    // Sends `command`, then waits up to `timeout_ms` for one reply into
    // `reply` (zero-filled first); the byte count, 0 or less when none came.
    int  Ask(std::initializer_list<uint8_t> command, Reply& reply, int timeout_ms);

    steelseries_type proto_type;
    uint8_t          active_mode = 0;
};
