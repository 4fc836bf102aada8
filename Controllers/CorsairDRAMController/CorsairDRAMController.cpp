/*
 * Reads the identity of a Corsair memory module over SMBus and sends it effects and LED colours.
 * Construction reads 32 information bytes, and the product id in them picks the table row that
 * gives the name, LED count and LED order. SetDirect and SetEffect set a flag that decides how
 * SetLEDColors sends: as a direct frame in block or word writes, or as a stream committed after a
 * CRC check. The mode therefore has to be set before the colours.
 */
#include "CorsairDRAMController.h"

#include "Clock.h"
#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace
{
constexpr const char* LOG_TAG = "Corsair DRAM";

// Direct frame: the LED count, three colour bytes per LED, the CRC. It goes
// out as one or two 32-byte blocks, so the buffer holds both, zero-filled.
constexpr size_t DIRECT_BUFFER_BYTES = 2 * CorsairDRAMController::BLOCK_BYTES;

// Effect colours: red, green, blue and a fixed 0xFF per LED.
constexpr size_t  EFFECT_COLOR_BYTES = 4;
constexpr uint8_t EFFECT_COLOR_FILL  = 0xFF;

// Device information fields.
constexpr size_t INFO_VENDOR_ID     = 0;
constexpr size_t INFO_PRODUCT_ID    = 2;
constexpr size_t INFO_VERSION_MINOR = 8;
constexpr size_t INFO_VERSION_MAJOR = 9;
constexpr size_t INFO_VERSION_BUILD = 10;
constexpr size_t INFO_PROTOCOL      = 28;

uint16_t Word(const uint8_t* bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
}

// Constexpr lets MaxModelLeds read the table at compile time. A row can have at most 20 LEDs: 3 *
// 20 + 2 is 62 bytes, while 21 LEDs need 65 and fail the assertion below.
constexpr CorsairDRAMModel CORSAIR_DRAM_MODELS[] = {
    {"Corsair Vengeance RGB Pro DDR4", {0x0100, 0x0101}, 10, false},
    {"Corsair Dominator Platinum RGB DDR4", {0x0200, 0x0201}, 12, true},
    {"Corsair Vengeance RGB Pro SL DDR4", {0x0300, 0x0301}, 10, false},
    {"Corsair Vengeance RGB RS DDR4", {0x0400, 0x0401}, 6, false},
    {"Corsair Dominator Platinum RGB DDR5", {0x0600, 0x0601}, 12, true},
    {"Corsair Dominator Titanium RGB DDR5", {0x0800, 0x0801, 0x0810, 0x0811}, 12, true},
    {"Corsair Vengeance RGB DDR5", {0x0700, 0x0701, 0x0900, 0x0901, 0x0910, 0x0911}, 10, false},
    {"Corsair Vengeance Shugo Series DDR5", {0x0A00, 0x0A01, 0x0A10, 0x0A11}, 10, false},
    {"Corsair Vengeance RGB RS DDR5", {0x0B00, 0x0B01}, 6, false},
};
const size_t CORSAIR_DRAM_MODEL_COUNT = std::size(CORSAIR_DRAM_MODELS);

namespace
{
constexpr uint32_t MaxModelLeds()
{
    uint32_t most = 0;
    for(const CorsairDRAMModel& model : CORSAIR_DRAM_MODELS)
    {
        most = std::max(most, model.led_count);
    }
    return most;
}

constexpr uint32_t MAX_MODEL_LEDS = MaxModelLeds();
static_assert(3 * MAX_MODEL_LEDS + 2 <= DIRECT_BUFFER_BYTES, "every model's direct frame fits its buffer");
}

uint32_t CorsairDRAMModelIndex(uint16_t product_id)
{
    // Empty id slots hold 0, so a product id of 0 matches the last model with one.
    uint32_t index = 0;
    // 0x0810 is listed only in the sixth row and gives index 5; an unlisted id such as 0x0500
    // leaves 0, the first row.
    for(uint32_t i = 0; i < CORSAIR_DRAM_MODEL_COUNT; i++)
    {
        const uint16_t* ids = CORSAIR_DRAM_MODELS[i].product_ids;
        if(std::find(ids, ids + CorsairDRAMModel::PRODUCT_ID_SLOTS, product_id) != ids + CorsairDRAMModel::PRODUCT_ID_SLOTS)
        {
            index = i;
        }
    }
    return index;
}

CorsairDRAMController::CorsairDRAMController(i2c_smbus_interface* bus, uint8_t address) : bus(bus), address(address)
{
    ReadDeviceInfo();
}

void CorsairDRAMController::ReadDeviceInfo()
{
    // Both writes come before the reads, because each read of REG_INFO hands out one more byte and
    // REG_CRC is then compared over those same 32.
    bus->write_byte_data(address, REG_INFO_START, 0x00);
    bus->write_byte_data(address, REG_RESET, 0x00);

    uint8_t info[INFO_BYTES];
    for(uint8_t& byte : info)
    {
        byte = LowByte(bus->read_byte_data(address, REG_INFO));
    }
    if(Crc8(info) != LowByte(bus->read_byte_data(address, REG_CRC)))
    {
        LOG_ERROR("[%s] ReadDeviceInfo CRC Mismatch", LOG_TAG);
    }

    // The text takes 4 characters for the address and 3 per byte, 100 in all, so the remaining
    // size given to snprintf cannot wrap.
    if(LogManager::Get()->GetLogLevel() >= LL_TRACE)
    {
        char text[256];
        int  used = std::snprintf(text, sizeof(text), "%02X: ", address);
        for(uint8_t byte : info)
        {
            used += std::snprintf(text + used, sizeof(text) - static_cast<size_t>(used), "%02X ", byte);
        }
        LOG_TRACE("[%s] Device Info: %s", LOG_TAG, text);
    }

    vendor_id  = Word(info, INFO_VENDOR_ID);
    product_id = Word(info, INFO_PRODUCT_ID);
    // The minor number is stored before the major one: bytes 8 to 11 holding 3, 1, 5, 0 give
    // "1.3.5".
    version    = std::to_string(info[INFO_VERSION_MAJOR]) + "." + std::to_string(info[INFO_VERSION_MINOR]) + "."
            + std::to_string(Word(info, INFO_VERSION_BUILD));
    protocol_version = info[INFO_PROTOCOL];
    model_index      = CorsairDRAMModelIndex(product_id);
}

const CorsairDRAMModel& CorsairDRAMController::Model() const
{
    return CORSAIR_DRAM_MODELS[model_index];
}

std::string CorsairDRAMController::GetDeviceName() const
{
    return Model().name;
}

std::string CorsairDRAMController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

std::string CorsairDRAMController::GetDeviceVersion() const
{
    return version;
}

uint32_t CorsairDRAMController::GetModelLedCount() const
{
    return Model().led_count;
}

uint8_t CorsairDRAMController::GetProtocolVersion() const
{
    return protocol_version;
}

void CorsairDRAMController::SetDirect(bool direct_on)
{
    direct = direct_on;
}

uint8_t CorsairDRAMController::ComputeCrc(const uint8_t* data, size_t length, CorsairDRAMCrcParameters parameters,
                                          uint8_t initial)
{
    if(!parameters.reflected)
    {
        return Crc8(std::span<const uint8_t>(data, length), initial);
    }
    // The reflected form shifts right, so the polynomial's bits are mirrored first: 0x07 becomes
    // 0xE0.
    uint8_t polynomial = 0;
    for(int bit = 0; bit < 8; bit++)
    {
        polynomial = static_cast<uint8_t>((polynomial << 1) | ((parameters.polynomial >> bit) & 1));
    }
    uint8_t crc = initial;
    for(size_t i = 0; i < length; i++)
    {
        crc ^= data[i];
        for(int step = 0; step < 8; step++)
        {
            crc = static_cast<uint8_t>((crc & 0x01) ? (crc >> 1) ^ polynomial : crc >> 1);
        }
    }
    return crc;
}

// Sleeps 10 ms after each miss, so a module that stays busy costs at least 50 ms before false
// comes back. A negative status is a failed read and counts as not ready.
bool CorsairDRAMController::WaitReady()
{
    for(int poll = 0; poll < READY_POLLS; poll++)
    {
        int status = bus->read_byte_data(address, REG_STATUS);
        if(status >= 0 && (status & STATUS_BUSY) == 0)
        {
            return true;
        }
        Clock::SleepMs(READY_POLL_INTERVAL_MS);
    }
    return false;
}

// The two writes of 0 start a new stream, so they must precede the data for the module's CRC to
// cover just these bytes. The wait after the commit gives the module time to take them in before
// the next stream.
void CorsairDRAMController::SendStream(std::span<const uint8_t> data, Commit commit)
{
    bus->write_byte_data(address, REG_STREAM_START, 0x00);
    bus->write_byte_data(address, REG_RESET, 0x00);
    for(uint8_t byte : data)
    {
        bus->write_byte_data(address, REG_STREAM, byte);
    }
    // A stream the module did not receive whole is left uncommitted.
    if(Crc8(data) != LowByte(bus->read_byte_data(address, REG_CRC)))
    {
        return;
    }
    bus->write_byte_data(address, REG_COMMIT, commit);
    WaitReady();
}

void CorsairDRAMController::SetEffect(uint8_t mode, uint8_t speed, uint8_t direction, bool random, uint8_t brightness,
                                      uint8_t red1, uint8_t green1, uint8_t blue1, uint8_t red2, uint8_t green2,
                                      uint8_t blue2)
{
    // Direct has no effect frame, so only the flag changes. Any other mode clears it, and later
    // colours go out as a stream.
    direct = mode == DIRECT_MODE;
    if(direct)
    {
        return;
    }
    // A flag rather than a count: it is 1 whether the caller has one colour or two, and 0 for
    // random colours.
    const uint8_t given_colors = random ? 0 : 1;
    // Bytes 12-19 stay zero.
    std::array<uint8_t, EFFECT_FRAME_BYTES> frame = {
        mode, speed, given_colors, direction, red1, green1, blue1, brightness, red2, green2, blue2, brightness};
    SendStream(frame, COMMIT_EFFECT);
}

rgb_color CorsairDRAMController::ColorOfLED(std::span<const rgb_color> colors, uint32_t led) const
{
    const CorsairDRAMModel& model = Model();
    // On a reversed 12-LED module LED 0 takes colour 11. The caller keeps led below the LED count,
    // or the subtraction would wrap.
    uint32_t                index = model.reversed ? model.led_count - 1 - led : led;
    return index < colors.size() ? colors[index] : 0;
}

void CorsairDRAMController::SetLEDColors(std::span<const rgb_color> colors)
{
    if(direct)
    {
        SendDirectFrame(colors);
        return;
    }
    const uint32_t                                           count = GetModelLedCount();
    // Sized for the largest model and left uninitialised; the span sent covers only the bytes
    // written, 40 for a 10-LED module.
    std::array<uint8_t, EFFECT_COLOR_BYTES * MAX_MODEL_LEDS> data;
    size_t                                                   length = 0;
    for(uint32_t led = 0; led < count; led++)
    {
        PutRGB(&data[length], ColorOfLED(colors, led));
        length += 3;
        data[length++] = EFFECT_COLOR_FILL;
    }
    SendStream(std::span<const uint8_t>(data.data(), length), COMMIT_EFFECT_COLORS);
}

void CorsairDRAMController::SendDirectFrame(std::span<const rgb_color> colors)
{
    // The direct flag starts true whatever the protocol, so an older module can get here if
    // colours arrive before any mode is set.
    if(protocol_version < DIRECT_MIN_PROTOCOL)
    {
        LOG_ERROR("[%s] Protocol version %d tried to use direct mode, ignoring", LOG_TAG, protocol_version);
        return;
    }
    const uint32_t count = GetModelLedCount();

    // The first block always declares 32 bytes: what follows a shorter frame is zeros.
    std::array<uint8_t, DIRECT_BUFFER_BYTES> frame{};
    size_t                                   length = 0;
    frame[length++]                                 = static_cast<uint8_t>(count);
    for(uint32_t led = 0; led < count; led++)
    {
        PutRGB(&frame[length], ColorOfLED(colors, led));
        length += 3;
    }
    // The CRC covers the count and the colours, but not the zero padding.
    frame[length] = Crc8(std::span<const uint8_t>(frame.data(), length));
    length++;

    // A negative result means the block write failed; the whole frame then goes out as words, from
    // its first byte.
    if(bus->write_block_data(address, REG_DIRECT_1, BLOCK_BYTES, frame.data()) < 0)
    {
        SendDirectWords(std::span<const uint8_t>(frame.data(), length));
        return;
    }
    // Ten LEDs make 1 + 30 + 1 = 32 bytes, exactly one block. Twelve make 38 and leave 6 for the
    // second block.
    if(length > BLOCK_BYTES)
    {
        bus->write_block_data(address, REG_DIRECT_2, static_cast<uint8_t>(length - BLOCK_BYTES),
                              frame.data() + BLOCK_BYTES);
    }
}

void CorsairDRAMController::SendDirectWords(std::span<const uint8_t> frame)
{
    // Five bytes per group: two in the first word, the third split into the
    // two commands' low nibbles, two more in the second word.
    auto at = [&](size_t i) -> uint8_t { return i < frame.size() ? frame[i] : 0; };
    for(size_t j = 0; j < frame.size(); j += 5)
    {
        uint8_t  command = j == 0 ? REG_WORD_FIRST : REG_WORD_NEXT;
        // False only when one or two bytes remain: a 32-byte frame ends with bytes 30 and 31 in a
        // single word. A 38-byte frame ends with three, and its last word is zero.
        bool     split   = j + 2 < frame.size();
        uint16_t word    = static_cast<uint16_t>(at(j) | (at(j + 1) << 8));
        if(!split)
        {
            bus->write_word_data(address, command, word);
            continue;
        }
        // A third byte of 0x5C in the first group gives commands 0x9C and 0xA5. The OR works
        // because both base commands have a zero low nibble.
        bus->write_word_data(address, static_cast<uint8_t>(command | (at(j + 2) & 0x0F)), word);
        bus->write_word_data(address, static_cast<uint8_t>(REG_WORD_NEXT | (at(j + 2) >> 4)),
                             static_cast<uint16_t>(at(j + 3) | (at(j + 4) << 8)));
    }
}
