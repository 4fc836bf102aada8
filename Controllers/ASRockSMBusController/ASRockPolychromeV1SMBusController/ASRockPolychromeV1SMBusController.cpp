/*
 * Drives a chip whose mode and parameter registers act on the zone last written to the select
 * register. A mode's code is also the number of the register that takes its parameters. A cache
 * per zone ties the calls together: ReadModes fills it from the chip, SetMode stores mode and
 * speed in it, and SetColorsAndSpeed takes both from there. To change an effect, SetMode must
 * therefore come before SetColorsAndSpeed.
 */
#include "ASRockPolychromeV1SMBusController.h"

#include "LogManager.h"

#include <cstddef>

namespace
{
constexpr uint8_t REG_MODE         = 0x30;
constexpr uint8_t REG_ZONE_SELECT  = 0x31;
constexpr uint8_t REG_MODE_PREPARE = 0x32;
constexpr uint8_t REG_LED_CONFIG   = 0x33;
constexpr uint8_t REG_COLOR_ORDER  = 0x35;

// Modes whose register takes red, green, blue and speed, and those taking the
// speed alone; every other takes the colour.
constexpr uint8_t FOUR_BYTE_MODES[]  = {0x12, 0x13, 0x14, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
constexpr uint8_t SPEED_ONLY_MODES[] = {0x15, 0x18, 0x20};

uint32_t PackColor(const ASRockSMBusChip::Block& b)
{
    return static_cast<uint32_t>(b[0]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[2];
}
}

ASRockPolychromeV1SMBusController::ASRockPolychromeV1SMBusController(i2c_smbus_interface* bus, uint8_t address)
    : ASRockSMBusChip(bus, address)
{
    ReadLEDConfiguration();
}

void ASRockPolychromeV1SMBusController::ReadLEDConfiguration()
{
    zone_led_counts = ReadZoneCounts("Reading Zone sizes from controller");
}

uint8_t ASRockPolychromeV1SMBusController::ZoneLEDCount(uint8_t zone) const
{
    return zone < ZONE_COUNT ? zone_led_counts[zone] : 0;
}

uint8_t ASRockPolychromeV1SMBusController::ZoneMode(uint8_t zone) const
{
    return zone < ZONE_COUNT ? zones[zone].mode : 0;
}

uint8_t ASRockPolychromeV1SMBusController::ReadARGBColorOrder()
{
    LOG_TRACE("[%s] Reading ARGB color order config from the controller", name.c_str());
    Block buffer;
    // Any reply other than a single byte gives 0, the value the adapter also uses for RGB order.
    if(ReadBlock(REG_COLOR_ORDER, buffer) != 1)
    {
        return 0;
    }
    if(buffer[0] == COLOR_ORDER_GRB)
    {
        LOG_DEBUG("[%s] Color order is GRB for the ARGB header", name.c_str());
    }
    else
    {
        LOG_DEBUG("[%s] Color order is RGB for the ARGB header", name.c_str());
    }
    return buffer[0];
}

void ASRockPolychromeV1SMBusController::SetARGBColorOrder(uint8_t order)
{
    LOG_TRACE("[%s] Setting ARGB color order config to the controller", name.c_str());
    const uint8_t data[] = {order};
    WriteBlock(REG_COLOR_ORDER, data);
    // The result is dropped; this read logs the order the chip now reports.
    ReadARGBColorOrder();
}

bool ASRockPolychromeV1SMBusController::SetARGBHeaderSize(uint8_t count)
{
    LOG_DEBUG("[%s] Setting ARGB header to %02d.", name.c_str(), count);
    // The register takes the counts of all six zones in one block, so the other five are sent
    // along as they were read.
    ZoneCounts written = zone_led_counts;
    written[ARGB_ZONE] = count;
    WriteBlock(REG_LED_CONFIG, written);

    Block readback;
    // The readback must have all six bytes before they are compared, and one differing zone is
    // enough to fail the whole write.
    if(ReadBlock(REG_LED_CONFIG, readback) != static_cast<int>(ZONE_COUNT))
    {
        return false;
    }
    for(std::size_t i = 0; i < ZONE_COUNT; i++)
    {
        if(readback[i] != written[i])
        {
            LOG_WARNING("[%s] Failed to validate zone %02d size!", name.c_str(), static_cast<int>(i));
            return false;
        }
    }
    LOG_DEBUG("[%s] Zone configuration validation completed.", name.c_str());
    return true;
}

// Writes the zone number and reads it back; true only when the chip returns the same number.
// ReadZoneMode depends on this, since after a failed selection it would store one zone's mode
// under another.
bool ASRockPolychromeV1SMBusController::SelectAndConfirm(uint8_t zone)
{
    const uint8_t select[] = {zone};
    WriteBlock(REG_ZONE_SELECT, select);
    Block buffer;
    if(ReadBlock(REG_ZONE_SELECT, buffer) != 1)
    {
        return false;
    }
    if(buffer[0] != zone)
    {
        LOG_WARNING("[%s] Zone mode register failed to change!", name.c_str());
        return false;
    }
    return true;
}

void ASRockPolychromeV1SMBusController::ReadZoneMode(uint8_t zone)
{
    // Without a confirmed selection the cache entry stays as it was.
    if(!SelectAndConfirm(zone))
    {
        return;
    }
    Block buffer;
    if(ReadBlock(REG_MODE, buffer) != 1)
    {
        return;
    }
    ZoneState& state = zones[zone];
    state.mode       = buffer[0];
    LOG_DEBUG("[%s] Mode 0x%02x for zone %02d", name.c_str(), state.mode, zone);

    // A failed parameter read keeps what the zone held; nothing carries over
    // from another zone.
    if(ReadBlock(state.mode, buffer) < 0)
    {
        return;
    }
    state.color = PackColor(buffer);
    state.speed = buffer[3];
    LOG_TRACE("[%s] Mode config: %06X, %02X", name.c_str(), state.color, state.speed);
}

void ASRockPolychromeV1SMBusController::ReadModes()
{
    LOG_TRACE("[%s] Reading modes from all zones", name.c_str());
    for(uint8_t zone = 0; zone < ZONE_COUNT; zone++)
    {
        // An unfitted zone is not addressed. Its mode 0 matches no entry in the adapter's mode
        // list, so the adapter falls back to its first mode when this is zone 0.
        if(zone_led_counts[zone] == 0)
        {
            zones[zone] = {0, 0, 0};
            continue;
        }
        ReadZoneMode(zone);
    }
}

uint32_t ASRockPolychromeV1SMBusController::GetZoneColor(uint8_t zone)
{
    LOG_TRACE("[%s] Reading color from zone %02d", name.c_str(), zone);
    return zone < ZONE_COUNT ? zones[zone].color : 0;
}

void ASRockPolychromeV1SMBusController::SetColorsAndSpeed(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue)
{
    LOG_TRACE("[%s] Updating color and speed for zone %02d: 0x%06X", name.c_str(), zone,
              static_cast<unsigned>(red << 16 | green << 8 | blue));
    if(zone >= ZONE_COUNT)
    {
        return;
    }
    // Mode and speed come from the cache, because the caller passes only the colour.
    const ZoneState state = zones[zone];
    if(state.mode == MODE_OFF)
    {
        Pause();
        return;
    }
    const uint8_t select[] = {zone};
    WriteBlockPaused(REG_ZONE_SELECT, select);

    std::array<uint8_t, 4> params;
    // The mode decides the length: Static (0x11) is in neither list and sends three colour bytes,
    // Breathing (0x12) sends the colour and the speed, Random (0x15) sends the speed alone.
    const std::size_t      length =
        ModeParameters(state.mode, FOUR_BYTE_MODES, SPEED_ONLY_MODES, red, green, blue, state.speed, params);
    WriteBlockPaused(state.mode, std::span<const uint8_t>(params.data(), length));
}

void ASRockPolychromeV1SMBusController::SetMode(uint8_t zone, uint8_t mode, uint8_t speed)
{
    LOG_TRACE("[%s] Updating mode for zone %02d, Mode 0x%02X, Speed 0x%02X", name.c_str(), zone, mode, speed);
    if(zone >= ZONE_COUNT)
    {
        return;
    }
    // Stored before the writes and not checked against the chip. The next SetColorsAndSpeed uses
    // these values to choose its register, length and speed.
    zones[zone].mode  = mode;
    zones[zone].speed = speed;
    const uint8_t prepare[] = {0x00};
    const uint8_t select[]  = {zone};
    const uint8_t code[]    = {mode};
    // The zone is selected before the mode code is written, or the code would land on the zone
    // chosen earlier. The speed is not sent here; it goes out with the mode's parameters in
    // SetColorsAndSpeed.
    WriteBlockPaused(REG_MODE_PREPARE, prepare);
    WriteBlockPaused(REG_ZONE_SELECT, select);
    WriteBlockPaused(REG_MODE, code);
}
