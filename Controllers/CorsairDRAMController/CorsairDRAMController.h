#pragma once

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class i2c_smbus_interface;

// One Corsair memory module model: its name, the product ids that select it
// (unused slots 0), its LED count and whether its LEDs run opposite to ours.
struct CorsairDRAMModel
{
    static constexpr size_t PRODUCT_ID_SLOTS = 6;

    const char* name;
    uint16_t    product_ids[PRODUCT_ID_SLOTS];
    uint32_t    led_count;
    bool        reversed;
};

extern const CorsairDRAMModel CORSAIR_DRAM_MODELS[];
extern const size_t           CORSAIR_DRAM_MODEL_COUNT;

// The model index for a product id: the last table entry that lists it, 0
// when none does.
uint32_t CorsairDRAMModelIndex(uint16_t product_id);

// CRC parameters: the polynomial and whether bits run least significant first.
struct CorsairDRAMCrcParameters
{
    uint8_t polynomial;
    uint8_t unused_1;
    uint8_t unused_2;
    uint8_t reflected;
};

// The lighting microcontroller of a Corsair memory module on the chipset
// SMBus. Data goes in as a byte stream to 0x20 checked by a CRC-8 read back
// from 0x42 before it is committed, or as a direct frame in block writes.
class CorsairDRAMController
{
public:
    enum Register : uint8_t
    {
        REG_STREAM_START = 0x0B,   // 0 before every data stream
        REG_STREAM       = 0x20,
        REG_RESET        = 0x21,   // 0 before the device information and every stream
        REG_STATUS       = 0x30,   // bit 3 set while busy
        REG_DIRECT_1     = 0x31,   // direct frame, first 32 bytes
        REG_DIRECT_2     = 0x32,   // direct frame, the rest
        REG_INFO         = 0x40,   // device information, one byte per read
        REG_CRC          = 0x42,
        REG_IDENT_1      = 0x43,
        REG_IDENT_2      = 0x44,
        REG_INFO_START   = 0x61,
        REG_COMMIT       = 0x82,
        REG_WORD_FIRST   = 0x90,   // word-write transport of the direct frame
        REG_WORD_NEXT    = 0xA0,
    };

    enum Commit : uint8_t
    {
        COMMIT_EFFECT        = 0x01,
        COMMIT_EFFECT_COLORS = 0x02,
    };

    static constexpr uint8_t   DIRECT_MODE            = 0xDD;
    static constexpr uint8_t   DIRECT_MIN_PROTOCOL    = 4;   // first protocol version with the direct frame
    static constexpr size_t    INFO_BYTES             = 32;
    static constexpr size_t    EFFECT_FRAME_BYTES     = 20;
    static constexpr size_t    BLOCK_BYTES            = 32;
    static constexpr uint8_t   STATUS_BUSY            = 0x08;
    static constexpr int       READY_POLLS            = 5;
    static constexpr long long READY_POLL_INTERVAL_MS = 10;

    // The SMBus packet-error-check CRC: polynomial 0x07, most significant bit first.
    static constexpr CorsairDRAMCrcParameters SMBUS_CRC = {0x07, 0, 0, 0};

    // Reads the device information: construction talks to the module.
    CorsairDRAMController(i2c_smbus_interface* bus, uint8_t address);

    void ReadDeviceInfo();

    std::string GetDeviceName() const;
    std::string GetDeviceLocation() const;
    std::string GetDeviceVersion() const;
    uint32_t    GetModelLedCount() const;
    uint8_t     GetProtocolVersion() const;

    void SetDirect(bool direct);
    void SetEffect(uint8_t mode, uint8_t speed, uint8_t direction, bool random, uint8_t brightness, uint8_t red1,
                   uint8_t green1, uint8_t blue1, uint8_t red2, uint8_t green2, uint8_t blue2);
    // LEDs past the end of `colors` go out black.
    void SetLEDColors(std::span<const rgb_color> colors);
    bool WaitReady();

    static uint8_t ComputeCrc(const uint8_t* data, size_t length, CorsairDRAMCrcParameters parameters,
                              uint8_t initial);

private:
    const CorsairDRAMModel& Model() const;
    rgb_color               ColorOfLED(std::span<const rgb_color> colors, uint32_t led) const;
    // Streams the bytes into 0x20 and commits them when the module's CRC agrees.
    void                    SendStream(std::span<const uint8_t> data, Commit commit);
    void                    SendDirectFrame(std::span<const rgb_color> colors);
    void                    SendDirectWords(std::span<const uint8_t> frame);

    i2c_smbus_interface* bus;
    uint8_t              address;
    bool                 direct           = true;
    uint16_t             vendor_id        = 0;
    uint16_t             product_id       = 0;
    std::string          version;
    uint8_t              protocol_version = 0;
    uint32_t             model_index      = 0;
};
