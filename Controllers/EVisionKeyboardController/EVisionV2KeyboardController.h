#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum EVisionV2ModelKind : int
{
    EVISION_V2_KEYBOARD = 0,
    ENDORFY_OMNIS       = 1,
};

enum EVisionV2ZoneKind : int
{
    EVISION_V2_ZONE_KEYBOARD = 0,
    EVISION_V2_ZONE_LOGO     = 1,
    EVISION_V2_ZONE_EDGE     = 2,
    ENDORFY_ZONE_SECOND      = 3,    // the logo record
};

struct EVisionV2ZoneConfig
{
    uint8_t   effect       = 0;
    uint8_t   brightness   = 0;
    uint8_t   speed        = 0;
    uint8_t   direction    = 0;    // 1 Left/Up, 0 Right/Down
    bool      random_color = false;
    rgb_color color        = 0;
    uint8_t   extra        = 0;    // keys: colour index or custom slot; logo: the record's last byte
};

// Second-generation EVision keyboards and the Endorfy Omnis: every request is
// answered with an echo of its checksum, command and address and a status.
// One controller serves every adapter of a keyboard; each exchange holds the
// lock from the write to the reply.
class EVisionV2KeyboardController
{
public:
    static constexpr int         ERROR_NO_REPLY  = -256;
    static constexpr uint8_t     CUSTOM_SLOTS    = 10;
    // A reply that is not ours is skipped this many times before the exchange gives up.
    static constexpr int         MAX_READS       = 8;
    static constexpr int         READ_TIMEOUT_MS = 100;

    // Reads the information block; without it the keyboard has no key
    // positions and no colour data goes out.
    EVisionV2KeyboardController(hid_device* dev_handle, const char* path, int model_kind, std::string name);
    ~EVisionV2KeyboardController() = default;

    EVisionV2KeyboardController(const EVisionV2KeyboardController&)            = delete;
    EVisionV2KeyboardController& operator=(const EVisionV2KeyboardController&) = delete;

    std::string GetName() const { return name; }
    std::string GetLocation() const { return "HID: " + location; }
    std::string GetSerialString();
    int         GetModelKind() const { return model_kind; }
    uint8_t     GetKeyCount() const { return key_count; }

    // The reply's data length (copied to `reply`, which holds 56 bytes, when
    // given), or -256 for a missing or mismatched reply, or minus the status.
    int SendCommand(uint8_t command, uint16_t address, const uint8_t* data, uint8_t length, uint8_t* reply);
    int ReadMemory(uint8_t command, uint16_t address, std::size_t count, uint8_t* out);
    int WriteMemory(uint8_t command, uint16_t address, const uint8_t* data, std::size_t count);

    int  GetZoneConfig(int zone_kind, EVisionV2ZoneConfig& config);
    void SetZoneConfig(int zone_kind, const EVisionV2ZoneConfig& config);

    void SetDirectColors(const std::vector<rgb_color>& colors);
    void SetDirectColor(std::size_t led, rgb_color color);
    int  GetCustomColors(uint8_t slot, std::vector<rgb_color>& colors);
    void SetCustomColors(uint8_t slot, const std::vector<rgb_color>& colors);

    void SendKeepAlive();
    void EndDirectMode();

private:
    int  ReadProfile(uint8_t& profile);
    // Where LED `led`'s colour bytes sit in a colour block; none for an LED
    // past the map or whose position lies past key_count.
    std::optional<std::size_t> BlockOffset(std::size_t led) const;
    // key_count x 3 bytes with each LED's colour at its key position.
    std::vector<uint8_t> ColorBlock(const std::vector<rgb_color>& colors) const;

    const int                 model_kind;
    const std::string         name;
    const std::string         location;
    std::mutex                exchange_mutex;
    HidDevice                 dev;
    uint8_t                   key_count = 0;
    std::span<const uint8_t>  led_map;
};
