/*
 * Drives the lighting chip from host copies of its configuration header and channel records, which
 * are edited here and sent out through the tunnel. The copies are filled whenever a handle is
 * opened. An effect goes out as a record, after which the chip gets control back; direct colors
 * first take control of the channel. Methods that touch the chip or the copies take `lock` and
 * leave the work to the helpers ending in Locked, because the mutex is not recursive. A new LED
 * count is saved to the settings sector and then applied, which closes the handle until the
 * reconnect thread opens a new one.
 */
#include "RealtekARGBController.h"

#include "Clock.h"
#include "StringUtils.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* LOG_TAG = "RealtekARGBController";

constexpr uint32_t ADDR_IDENTITY        = 0xAC004000;
constexpr uint32_t ADDR_SETTINGS_SECTOR = 0xAC000000;
constexpr uint32_t INIT_READ_LENGTH     = 96;      // read once at start and thrown away; the chip seems to want it
constexpr uint32_t SECTOR_SIZE          = 4096;
// Counted from ADDR_IDENTITY. The 16-byte block covers 0x846 to 0x855, so the read that fetches it
// must be at least 0x856 bytes long; the callers read a whole sector.
constexpr size_t   IDENTITY_OFFSET      = 0x846;
constexpr uint32_t NAME_VALUE_LENGTH    = 4;
constexpr uint8_t  COLORS_PARAM         = 6;

// Configuration header: per-channel words.
constexpr size_t   HEADER_LED_COUNT_OFFSET  = 32;
// Follows directly on the LED counts: five 2-byte words from 32 end at 41. The word of channel 4
// is at 42 + 8 = 50.
constexpr size_t   HEADER_BRIGHTNESS_OFFSET = 42;

// Channel record.
constexpr size_t   RECORD_EFFECT_OFFSET  = 0;
constexpr size_t   RECORD_PERIOD_OFFSET  = 2;
constexpr size_t   RECORD_ZERO1_OFFSET   = 4;
constexpr size_t   RECORD_ZERO2_OFFSET   = 6;
constexpr size_t   RECORD_COLOR1_OFFSET  = 8;
constexpr size_t   RECORD_COLOR2_OFFSET  = 12;
constexpr size_t   RECORD_VARIANT_OFFSET = 16;

// Identity block.
constexpr size_t   IDENTITY_VALID        = 0;
constexpr size_t   IDENTITY_FIXED_MASK   = 4;
constexpr size_t   IDENTITY_PRESENT_MASK = 5;
constexpr size_t   IDENTITY_NAME_VARIANT = 6;
constexpr uint8_t  NAME_FROM_VALUE       = 1;

// Period in ms of one effect cycle at speed 0 and 100.
constexpr int32_t  PERIOD_SLOWEST_MS = 10000;
constexpr int32_t  PERIOD_FASTEST_MS = 200;
constexpr uint8_t  EFFECT_STATIC     = 1;
constexpr uint8_t  EFFECT_STACK      = 18;

// Lies outside the 0-255 brightness range, so the first frame of a channel differs from it and
// sends its brightness.
constexpr uint16_t BRIGHTNESS_UNSET = 0xFFFF;

// Records lie back to back behind the header: channel 0 starts at 80, channel 2 at 80 + 2 * 96 =
// 272. The channel must already be checked, as a negative one would wrap to a huge offset.
uint32_t ChannelRecordOffset(int channel)
{
    return static_cast<uint32_t>(RealtekARGBController::HEADER_SIZE + RealtekARGBController::RECORD_SIZE * channel);
}

RealtekCommand ReadCommand(uint16_t function, uint8_t p1 = 0, uint8_t p2 = 0, uint32_t p3 = 0)
{
    return {function, REALTEK_OPCODE_READ, p1, p2, p3};
}

RealtekCommand WriteCommand(uint16_t function, uint8_t p1 = 0, uint8_t p2 = 0, uint32_t p3 = 0)
{
    return {function, REALTEK_OPCODE_WRITE, p1, p2, p3};
}

// Writes four bytes, with the last one 0, so the two colors of a record at offsets 8 and 12 sit
// side by side without overlapping.
void PutColor(uint8_t* p, rgb_color color)
{
    p[0] = static_cast<uint8_t>(RGBGetRValue(color));
    p[1] = static_cast<uint8_t>(RGBGetGValue(color));
    p[2] = static_cast<uint8_t>(RGBGetBValue(color));
    p[3] = 0;
}
}

// The strings are copied, so `info` need not outlive the call. A null pointer becomes an empty
// string, because constructing a std::string from null is undefined.
RealtekARGBController::RealtekARGBController(hid_device* dev, const hid_device_info& info)
    : tunnel(LOG_TAG, dev),
      path(info.path ? info.path : ""),
      serial(info.serial_number ? info.serial_number : L""),
      manufacturer(info.manufacturer_string ? info.manufacturer_string : L""),
      product(info.product_string ? info.product_string : L"")
{
    last_brightness.fill(BRIGHTNESS_UNSET);
    std::lock_guard<std::mutex> guard(lock);
    InitializeLocked();
}

RealtekARGBController::~RealtekARGBController()
{
    // The worker swaps the handle; it goes before the handle does.
    StopReconnectThread();
    std::lock_guard<std::mutex> guard(lock);
    if(tunnel.IsOpen())
    {
        // Turning direct control off lets the chip go back to playing its own records once the
        // host is gone. This needs the handle, so it comes before Close.
        for(int channel = 0; channel < CHANNEL_COUNT; channel++)
        {
            SetDirectControlLocked(channel, false);
        }
        tunnel.Close();
    }
}

// Runs for the first handle and again after each reconnect. A failed header read leaves the host
// copy as it was, which is all zeros on the first run, so LED counts then read as 0. Ending with
// direct control off brings direct_control[] into line with the chip, and the next SetDirectColors
// switches it on again.
void RealtekARGBController::InitializeLocked()
{
    std::vector<uint8_t> report;
    if(!tunnel.IsOpen())
    {
        return;
    }
    tunnel.Read(ReadCommand(REALTEK_FN_MEMORY_READ, 0, 0, ADDR_IDENTITY), INIT_READ_LENGTH, report);
    if(tunnel.Read(ReadCommand(REALTEK_FN_LED_CONFIG_READ), HEADER_SIZE, report) == 0)
    {
        memcpy(header.data(), report.data(), HEADER_SIZE);
    }
    ReadChannelRecordsLocked();
    for(int channel = 0; channel < CHANNEL_COUNT; channel++)
    {
        SetDirectControlLocked(channel, false);
    }
}

uint8_t RealtekARGBController::ProbeLocked()
{
    return tunnel.Probe();
}

uint8_t RealtekARGBController::Probe()
{
    std::lock_guard<std::mutex> guard(lock);
    return ProbeLocked();
}

// Fetches each record with its own read and overwrites the host copy only when that read succeeds,
// so a channel that cannot be read keeps its earlier record.
int RealtekARGBController::ReadChannelRecordsLocked()
{
    if(!tunnel.IsOpen())
    {
        return -1;
    }
    int                  outcome = 0;
    std::vector<uint8_t> report;
    for(int channel = 0; channel < CHANNEL_COUNT; channel++)
    {
        outcome = tunnel.Read(ReadCommand(REALTEK_FN_LED_CONFIG_READ, 0, 0, ChannelRecordOffset(channel)),
                              RECORD_SIZE, report);
        if(outcome == 0)
        {
            memcpy(records[channel].data(), report.data(), RECORD_SIZE);
        }
    }
    return outcome;
}

int RealtekARGBController::ReadChannelRecords()
{
    std::lock_guard<std::mutex> guard(lock);
    return ReadChannelRecordsLocked();
}

// Reads from the chip on each call and leaves the cached `identity` alone. At most 16 bytes are
// copied, even for a larger length, and `destination` is untouched on failure.
int RealtekARGBController::ReadIdentity(uint8_t* destination, size_t length)
{
    std::lock_guard<std::mutex> guard(lock);
    if(!tunnel.IsOpen())
    {
        return -1;
    }
    std::vector<uint8_t> report;
    int outcome = tunnel.Read(ReadCommand(REALTEK_FN_MEMORY_READ, 0, 0, ADDR_IDENTITY), SECTOR_SIZE, report);
    if(outcome != 0)
    {
        return outcome;
    }
    memcpy(destination, report.data() + IDENTITY_OFFSET, std::min(length, IDENTITY_SIZE));
    return 0;
}

// Byte 0 of the block decides whether the cached copy counts as filled. While it is 0, each call
// reads the sector again; once it is non-zero, later calls cost no exchange. False means the read
// failed and `identity` did not change.
bool RealtekARGBController::EnsureIdentityLocked()
{
    if(identity[IDENTITY_VALID] != 0)
    {
        return true;
    }
    std::vector<uint8_t> report;
    if(tunnel.Read(ReadCommand(REALTEK_FN_MEMORY_READ, 0, 0, ADDR_IDENTITY), SECTOR_SIZE, report) != 0)
    {
        return false;
    }
    memcpy(identity.data(), report.data() + IDENTITY_OFFSET, IDENTITY_SIZE);
    return true;
}

std::string RealtekARGBController::GetLocation()
{
    return path;
}

std::string RealtekARGBController::GetManufacturer()
{
    return RealtekNarrow(manufacturer.c_str());
}

std::string RealtekARGBController::GetSerial()
{
    return RealtekNarrow(serial.c_str());
}

// Uses the USB product string unless the identity block selects the other variant, which joins the
// manufacturer string and a number from the chip in hex. If that number cannot be read, the name
// is built with 0.
std::string RealtekARGBController::GetDeviceName()
{
    std::lock_guard<std::mutex> guard(lock);
    std::string name = RealtekNarrow(product.c_str());
    if(!EnsureIdentityLocked() || identity[IDENTITY_NAME_VARIANT] != NAME_FROM_VALUE)
    {
        return name;
    }
    std::vector<uint8_t> report;
    uint32_t             value = 0;
    if(tunnel.Read(ReadCommand(REALTEK_FN_NAME_VALUE), NAME_VALUE_LENGTH, report) == 0)
    {
        value = RealtekGet32(report.data());
    }
    return RealtekNarrow(manufacturer.c_str()) + ToHexString(value);
}

std::string RealtekARGBController::GetFirmwareVersion()
{
    std::lock_guard<std::mutex> guard(lock);
    return tunnel.FirmwareVersion();
}

// When the identity cannot be read, the answer is the mask from the last successful call, or 0 if
// there was none.
uint8_t RealtekARGBController::GetFixedChannelMask()
{
    std::lock_guard<std::mutex> guard(lock);
    if(!EnsureIdentityLocked())
    {
        return last_fixed_mask;
    }
    last_fixed_mask = identity[IDENTITY_FIXED_MASK];
    return last_fixed_mask;
}

bool RealtekARGBController::IsChannelPresent(int channel)
{
    std::lock_guard<std::mutex> guard(lock);
    if(!ValidChannel(channel) || !EnsureIdentityLocked())
    {
        return false;
    }
    // One bit per channel, lowest first: a mask of 0x05 means channels 0 and 2 are present.
    return (identity[IDENTITY_PRESENT_MASK] >> channel) & 1;
}

uint16_t RealtekARGBController::GetChannelLEDCount(int channel)
{
    std::lock_guard<std::mutex> guard(lock);
    if(!ValidChannel(channel))
    {
        return 0;
    }
    // The header comes from the chip; no channel can hold more than the chip drives in all.
    uint16_t count = RealtekGet16(&header[HEADER_LED_COUNT_OFFSET + 2 * channel]);
    return static_cast<uint16_t>(std::min<uint32_t>(count, MAX_TOTAL_LEDS));
}

uint16_t RealtekARGBController::GetChannelBrightnessWord(int channel)
{
    std::lock_guard<std::mutex> guard(lock);
    return ValidChannel(channel) ? RealtekGet16(&header[HEADER_BRIGHTNESS_OFFSET + 2 * channel]) : 0;
}

std::array<uint8_t, RealtekARGBController::RECORD_SIZE> RealtekARGBController::GetChannelRecord(int channel)
{
    std::lock_guard<std::mutex> guard(lock);
    return ValidChannel(channel) ? records[channel] : std::array<uint8_t, RECORD_SIZE>{};
}

// The new state travels both as the first parameter and as the single data byte. direct_control[]
// follows only after the chip has accepted the write, so after a failed switch-on SetDirectColors
// tries again with the next frame.
int RealtekARGBController::SetDirectControlLocked(int channel, bool on)
{
    if(!ValidChannel(channel))
    {
        return -1;
    }
    uint8_t data    = on ? 1 : 0;
    int     outcome = tunnel.Write(WriteCommand(REALTEK_FN_DIRECT_CONTROL, data, static_cast<uint8_t>(channel)), &data, 1);
    if(outcome == 0)
    {
        direct_control[channel] = data;
    }
    return outcome;
}

int RealtekARGBController::SetDirectControl(int channel, bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    return SetDirectControlLocked(channel, on);
}

// Changes one word but sends the whole 80-byte header, so the host copy must hold valid values for
// the other channels too. Without an open handle only the host copy changes, and the result is
// still 0.
int RealtekARGBController::SetChannelBrightnessLocked(int channel, uint16_t brightness_word)
{
    if(!ValidChannel(channel))
    {
        return -1;
    }
    RealtekPut16(&header[HEADER_BRIGHTNESS_OFFSET + 2 * channel], brightness_word);
    if(!tunnel.IsOpen())
    {
        return 0;
    }
    return tunnel.Write(WriteCommand(REALTEK_FN_LED_CONFIG_WRITE), header.data(), HEADER_SIZE);
}

int RealtekARGBController::SetChannelBrightness(int channel, uint16_t brightness_word)
{
    std::lock_guard<std::mutex> guard(lock);
    return SetChannelBrightnessLocked(channel, brightness_word);
}

// Takes control of the channel if the chip has it, updates the brightness if it changed, then
// sends the colors. Without control nothing more is sent, while a failed brightness write does not
// hold back the colors: last_brightness keeps its old value and the next frame tries again.
int RealtekARGBController::SetDirectColors(int channel, const std::vector<rgb_color>& colors, uint16_t brightness)
{
    std::lock_guard<std::mutex> guard(lock);
    if(colors.empty() || !ValidChannel(channel))
    {
        return -1;
    }
    if(direct_control[channel] != 1)
    {
        int outcome = SetDirectControlLocked(channel, true);
        if(outcome != 0)
        {
            return outcome;
        }
    }
    // The header stores brightness in the high byte of the word, so 128 is sent as 0x8000.
    // Comparing first spares a header write on frames that only change colors.
    if(brightness != last_brightness[channel]
       && SetChannelBrightnessLocked(channel, static_cast<uint16_t>(brightness << 8)) == 0)
    {
        last_brightness[channel] = brightness;
    }

    // Colors past the 400th are dropped. At three bytes each, a full frame is 1200 bytes.
    size_t               count = std::min<size_t>(colors.size(), MAX_TOTAL_LEDS);
    std::vector<uint8_t> data(3 * count);
    for(size_t i = 0; i < count; i++)
    {
        data[3 * i]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        data[3 * i + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        data[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    return tunnel.Write(WriteCommand(REALTEK_FN_DIRECT_COLORS, COLORS_PARAM, static_cast<uint8_t>(channel),
                                     static_cast<uint32_t>(count)),
                        data.data(), static_cast<uint32_t>(data.size()));
}

// Updates the host record, then sends the brightness, the record and the release of direct
// control, in that order, so the chip starts playing with the new settings in place. Without an
// open handle it returns -1, but the host copies already hold the new values.
int RealtekARGBController::SetMode(int channel, uint8_t effect, const std::vector<rgb_color>& colors,
                                   const RealtekARGBModeParameters& params)
{
    // Clamping keeps the period between 200 and 10000 ms, which fits the record's 16-bit field.
    // Speed 50 gives 5100 ms, speed 75 gives 2650 ms.
    int32_t speed  = std::clamp(params.speed, 0, 100);
    int32_t period = RealtekLinearInterpolate(PERIOD_SLOWEST_MS, PERIOD_FASTEST_MS, 0, 100, speed);

    std::lock_guard<std::mutex> guard(lock);
    if(!ValidChannel(channel))
    {
        return -1;
    }
    // These two effects are sent with a period of 0, whatever the speed.
    if(effect == EFFECT_STATIC || effect == EFFECT_STACK)
    {
        period = 0;
    }
    std::array<uint8_t, RECORD_SIZE>& record = records[channel];
    // With fewer than two colors, the slots not supplied keep the values already in the record.
    if(colors.size() >= 1)
    {
        PutColor(&record[RECORD_COLOR1_OFFSET], colors[0]);
    }
    if(colors.size() >= 2)
    {
        PutColor(&record[RECORD_COLOR2_OFFSET], colors[1]);
    }
    RealtekPut16(&record[RECORD_EFFECT_OFFSET], effect);
    RealtekPut16(&record[RECORD_PERIOD_OFFSET], static_cast<uint16_t>(period));
    RealtekPut16(&record[RECORD_ZERO1_OFFSET], 0);
    RealtekPut16(&record[RECORD_ZERO2_OFFSET], 0);
    // Direction and random color share this one flag: either of them sets it to 1.
    RealtekPut32(&record[RECORD_VARIANT_OFFSET], (params.right || params.random) ? 1 : 0);

    SetChannelBrightnessLocked(channel, static_cast<uint16_t>(params.brightness << 8));
    if(!tunnel.IsOpen())
    {
        return -1;
    }
    int outcome = tunnel.Write(WriteCommand(REALTEK_FN_LED_CONFIG_WRITE, 0, 0, ChannelRecordOffset(channel)),
                               record.data(), RECORD_SIZE);
    if(outcome != 0)
    {
        // Handing control back now would play whatever record the chip holds.
        return outcome;
    }
    return SetDirectControlLocked(channel, false);
}

// Saves the count to the settings sector; ApplyConfiguration then makes the chip take it. A count
// above the limit is cut, so 500 is stored as 400. For channel 3 the two bytes at offset 38 are
// saved.
int RealtekARGBController::SetChannelLEDCount(int channel, uint16_t led_count)
{
    std::lock_guard<std::mutex> guard(lock);
    if(!ValidChannel(channel))
    {
        return -1;
    }
    size_t offset = HEADER_LED_COUNT_OFFSET + 2 * channel;
    RealtekPut16(&header[offset], static_cast<uint16_t>(std::min<uint32_t>(led_count, MAX_TOTAL_LEDS)));
    return SaveHeaderRangeLocked(offset, 2);
}

// Reads the settings sector, erases it, and writes it back with the given part of the header
// replaced. The erase covers the whole sector, so the image has to be in memory first; if the read
// fails, nothing has been erased yet.
int RealtekARGBController::SaveHeaderRangeLocked(size_t offset, size_t length)
{
    // Checking the offset first keeps the subtraction from wrapping below zero. Offset 79 with
    // length 2 is refused, as only one byte is left there.
    if(offset >= HEADER_SIZE || length > HEADER_SIZE - offset)
    {
        return -1;
    }
    std::vector<uint8_t> image;
    int outcome = tunnel.Read(ReadCommand(REALTEK_FN_MEMORY_READ, 0, 0, ADDR_SETTINGS_SECTOR), SECTOR_SIZE, image);
    if(outcome != 0)
    {
        return outcome;
    }
    // The same address as in the command's parameter, lowest byte first.
    const uint8_t sector_address[4] = {0x00, 0x00, 0x00, 0xAC};
    outcome = tunnel.Write(WriteCommand(REALTEK_FN_SECTOR_ERASE, 0, 0, ADDR_SETTINGS_SECTOR), sector_address,
                           sizeof(sector_address));
    if(outcome != 0)
    {
        return outcome;
    }
    memcpy(image.data() + offset, header.data() + offset, length);
    return tunnel.Write(WriteCommand(REALTEK_FN_SECTOR_WRITE), image.data(), SECTOR_SIZE);
}

int RealtekARGBController::SaveHeaderRange(size_t offset, size_t length)
{
    std::lock_guard<std::mutex> guard(lock);
    return SaveHeaderRangeLocked(offset, length);
}

// Closes the handle whether or not the write succeeded, since the chip leaves the bus to take the
// counts. Follow it with StartReconnectThread, or later exchanges find no open handle.
int RealtekARGBController::ApplyConfiguration()
{
    std::lock_guard<std::mutex> guard(lock);
    if(!tunnel.IsOpen())
    {
        return -1;
    }
    const uint8_t apply[4] = {0x01, 0x00, 0x00, 0x00};
    int           outcome  = tunnel.Write(WriteCommand(REALTEK_FN_APPLY_CONFIG), apply, sizeof(apply));
    tunnel.Close();
    return outcome;
}

// Ends an earlier worker first, because assigning to a std::thread that is still joinable
// terminates the program. That call leaves `stopping` set, so both flags must be reset before the
// new thread starts, or it would quit at once.
void RealtekARGBController::StartReconnectThread()
{
    StopReconnectThread();
    stopping      = false;
    reconnect_run = true;
    reconnect_thread = std::thread(&RealtekARGBController::ReconnectWorker, this);
}

// Must not be called with `lock` held: the worker takes it in TryReconnect, and the join would
// then wait forever. Does nothing harmful when no worker was started.
void RealtekARGBController::StopReconnectThread()
{
    {
        // Setting the flags under wake_mutex keeps the worker from missing the wake-up between
        // testing `stopping` and going to sleep.
        std::lock_guard<std::mutex> guard(wake_mutex);
        stopping      = true;
        reconnect_run = false;
    }
    wake.notify_all();
    if(reconnect_thread.joinable())
    {
        reconnect_thread.join();
    }
}

// Opens the candidate and keeps it only if the probe byte is non-zero. `lock` is held throughout,
// so other callers meet either no handle or a fully initialized one.
bool RealtekARGBController::TryReconnect(const hid_device_info& candidate)
{
    if(!candidate.path)
    {
        return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    hid_device* handle = hid_open_path(candidate.path);
    if(!handle)
    {
        return false;
    }
    tunnel.Attach(handle);
    if(ProbeLocked() == 0)
    {
        tunnel.Close();
        return false;
    }
    InitializeLocked();
    return true;
}

void RealtekARGBController::ReconnectWorker()
{
    while(reconnect_run)
    {
        {
            // Woken early only by the destructor.
            std::unique_lock<std::mutex> wait_lock(wake_mutex);
            // Waits for the chip to come back on the bus, in a scope of its own so that wake_mutex
            // is free during the scan.
            Clock::WaitFor(wake, wait_lock, std::chrono::milliseconds(RECONNECT_WAIT_MS),
                           [this] { return stopping.load(); });
            if(stopping)
            {
                return;
            }
        }
        hid_device_info* list = hid_enumerate(USB_VID, USB_PID);
        // `stopping` is tested before each entry, so a stop request waits for one attempt at most.
        // The entries belong to the list, which is therefore freed only after the loop.
        for(hid_device_info* entry = list; entry && !stopping; entry = entry->next)
        {
            if(entry->vendor_id == USB_VID && entry->product_id == USB_PID && entry->usage == USAGE
               && entry->usage_page == USAGE_PAGE && TryReconnect(*entry))
            {
                break;
            }
        }
        hid_free_enumeration(list);
        // Each start gets one wait and one scan: clearing the flag ends the loop whether or not a
        // chip was attached.
        reconnect_run.exchange(false);
    }
}
