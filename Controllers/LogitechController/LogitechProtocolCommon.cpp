#include "LogitechProtocolCommon.h"

#include "Controllers/Common/BigEndian.h"
#include "LogManager.h"

#include <array>
#include <cstdio>

namespace
{
constexpr uint8_t  SHORT_USAGE            = 1;
constexpr uint8_t  LONG_USAGE             = 2;
constexpr uint8_t  SHORT_REPORT_ID        = 0x10;
constexpr uint8_t  LONG_REPORT_ID         = 0x11;
constexpr size_t   SHORT_REPORT_SIZE      = 7;
constexpr size_t   LONG_REPORT_SIZE       = 20;
constexpr size_t   RECEIVER_READ_SIZE     = 64;
constexpr int      READ_TIMEOUT_MS        = 300;
constexpr uint8_t  RECEIVER_INDEX         = 0xFF;
constexpr uint8_t  SET_REGISTER           = 0x80;
constexpr uint8_t  GET_REGISTER           = 0x81;
constexpr uint8_t  GET_LONG_REGISTER      = 0x83;
constexpr uint8_t  HIDPP_ERROR            = 0x8F;
constexpr uint8_t  REG_NOTIFICATIONS      = 0x00;
constexpr uint8_t  REG_CONNECTION_STATE   = 0x02;
constexpr uint8_t  REG_PAIRING_INFO       = 0xB5;
constexpr uint8_t  PAIRING_NAME_PAGE      = 0x3F;
constexpr uint8_t  PAIRING_SERIAL_PAGE    = 0x2F;
constexpr uint8_t  DISCONNECTED_STATE     = 0x09;
constexpr uint8_t  LINK_NOT_ESTABLISHED   = 0x40;
constexpr uint16_t FEATURE_SET            = 0x0001;
constexpr uint16_t FEATURE_NAME_AND_TYPE  = 0x0005;
constexpr uint16_t FEATURE_RGB_EFFECTS    = 0x8070;
constexpr uint16_t FEATURE_RGB_EFFECTS_V2 = 0x8071;
constexpr uint32_t EFFECT_ID_BREATHING    = 10;
constexpr uint32_t EFFECT_ID_CYCLE        = 3;
// Answers the receiver gives for one request before we give up on it.
constexpr int      PAIRING_READS          = 8;
// A receiver pairs at most six devices; more announcements are not waited for.
constexpr int      RECEIVER_MAX_SLOTS     = 6;
// Consecutive answers without data that end the feature list and name loops.
constexpr int      MAX_EMPTY_ANSWERS      = 3;
// Reports thrown away per handle before the first request, at most.
constexpr int      MAX_FLUSHED_REPORTS    = 64;
// Unrelated reports skipped while waiting for the 0x8070 LED count.
constexpr int      MAX_COUNT_READS        = 8;

// Effects lookup, in trying order.
const std::array<uint16_t, 2> RGB_EFFECT_FEATURES = {FEATURE_RGB_EFFECTS, FEATURE_RGB_EFFECTS_V2};

using Answer = std::array<uint8_t, RECEIVER_READ_SIZE>;

// One zero padded report of `size` bytes; `bytes` beyond the size are dropped.
void WriteReport(hid_device* dev, std::initializer_list<uint8_t> bytes, size_t size)
{
    std::array<uint8_t, LONG_REPORT_SIZE> report{};
    size_t                                i = 0;
    for(uint8_t b : bytes)
    {
        if(i >= size || i >= report.size())
        {
            break;
        }
        report[i++] = b;
    }
    hid_write(dev, report.data(), size);
}

// One read into a buffer zeroed first, so a time-out never leaves an old answer.
int ReadAnswer(hid_device* dev, Answer& answer, size_t size, int timeout_ms = READ_TIMEOUT_MS)
{
    answer.fill(0);
    return hid_read_timeout(dev, answer.data(), size < answer.size() ? size : answer.size(), timeout_ms);
}

hid_device* ShortHandle(const LogitechUsageMap& usages)
{
    auto it = usages.find(SHORT_USAGE);
    return it == usages.end() ? nullptr : it->second;
}

// The receiver's answer to a long register 0xB5 read of one page, or nothing.
bool ReadPairingPage(hid_device* dev, uint8_t page, Answer& answer)
{
    WriteReport(dev, {SHORT_REPORT_ID, RECEIVER_INDEX, GET_LONG_REGISTER, REG_PAIRING_INFO, page}, SHORT_REPORT_SIZE);
    for(int i = 0; i < PAIRING_READS; i++)
    {
        if(ReadAnswer(dev, answer, RECEIVER_READ_SIZE) <= 0)
        {
            return false;
        }
        if(answer[2] == GET_LONG_REGISTER && answer[3] == REG_PAIRING_INFO && answer[4] == page)
        {
            return true;
        }
    }
    return false;
}
}

LogitechHIDPPDevice::LogitechHIDPPDevice(const char* path_in, LogitechUsageMap usages_in, uint8_t device_index_in,
                                         bool wireless_in, std::shared_ptr<std::mutex> write_mutex_in)
    : usages(std::move(usages_in)), device_index(device_index_in), wireless(wireless_in),
      path(path_in ? path_in : ""), write_mutex(std::move(write_mutex_in))
{
    Initialize();
}

LogitechHIDPPDevice::~LogitechHIDPPDevice()
{
    for(auto& [usage, dev] : usages)
    {
        if(dev)
        {
            hid_close(dev);
        }
    }
}

void LogitechHIDPPDevice::Initialize()
{
    bool connected = IsConnected();

    for(auto& [usage, dev] : usages)
    {
        if(!dev)
        {
            continue;
        }
        Answer answer;
        int    flushed = 0;
        while(flushed < MAX_FLUSHED_REPORTS && ReadAnswer(dev, answer, RECEIVER_READ_SIZE) > 0)
        {
            flushed++;
        }
        LOG_DEBUG("Preparing read queue for device %i - flushed %i packet%s", usage, flushed,
                  flushed == 1 ? "" : "s");
    }

    if(!connected)
    {
        return;
    }

    ReadNameAndType();

    if(LogManager::Get()->GetLogLevel() > LL_VERBOSE)
    {
        ReadFeatureList();
    }

    for(uint16_t id : RGB_EFFECT_FEATURES)
    {
        uint8_t index = FindFeatureIndex(id);
        if(index != 0)
        {
            features[id]      = index;
            rgb_feature_index = index;
            break;
        }
    }

    if(rgb_feature_index != 0)
    {
        ReadLEDs();
    }
    else
    {
        LOG_INFO("[%s] Unable add this device due to missing RGB Effects Feature", name.c_str());
    }
}

hid_device* LogitechHIDPPDevice::GetUsageHandle(uint8_t usage)
{
    auto it = usages.find(usage);
    if(it == usages.end() || !it->second)
    {
        LOG_INFO("Unable add this device due to missing FAP Message usage %i", usage);
        return nullptr;
    }
    return it->second;
}

bool LogitechHIDPPDevice::IsConnected()
{
    if(!wireless)
    {
        return true;
    }

    auto it = usages.find(SHORT_USAGE);
    if(it == usages.end() || !it->second)
    {
        return false;
    }

    hid_device* dev = it->second;
    WriteReport(dev, {SHORT_REPORT_ID, device_index, GET_REGISTER, REG_CONNECTION_STATE}, SHORT_REPORT_SIZE);
    Answer answer;
    // No answer within the time-out counts as not connected.
    bool   answered  = ReadAnswer(dev, answer, SHORT_REPORT_SIZE) > 0;
    bool   connected = answered && answer[5] != DISCONNECTED_STATE;
    LOG_DEBUG("Wireless device index %i is %s - %02X %02X %02X", answered ? answer[1] : device_index, connected ? "connected" : "disconnected",
              answer[4], answer[5], answer[6]);
    return connected;
}

int LogitechHIDPPDevice::LongRequest(hid_device* dev, const std::vector<uint8_t>& params, uint8_t* answer, bool locked)
{
    std::array<uint8_t, LONG_REPORT_SIZE> report{};
    report[0] = LONG_REPORT_ID;
    report[1] = device_index;
    for(size_t i = 0; i < params.size() && i + 2 < report.size(); i++)
    {
        report[i + 2] = params[i];
    }

    std::unique_lock<std::mutex> lock;
    if(locked && write_mutex)
    {
        lock = std::unique_lock<std::mutex>(*write_mutex);
    }
    hid_write(dev, report.data(), report.size());
    std::fill(answer, answer + LONG_REPORT_SIZE, 0);
    return hid_read_timeout(dev, answer, LONG_REPORT_SIZE, READ_TIMEOUT_MS);
}

uint8_t LogitechHIDPPDevice::FindFeatureIndex(uint16_t feature_id)
{
    hid_device* dev = GetUsageHandle(LONG_USAGE);
    if(!dev)
    {
        return 0;
    }

    Answer answer;
    // Root feature, function 0, software id 1.
    int     result = LongRequest(dev, {0x00, 0x01, static_cast<uint8_t>(feature_id >> 8), static_cast<uint8_t>(feature_id)},
                                 answer.data(), false);
    uint8_t index  = result > 0 ? answer[4] : 0;
    LOG_DEBUG("[%s] Feature Page %04X found @ index %02X - %02X %02X %02X %02X %02X %02X %02X %02X", name.c_str(),
              feature_id, index, answer[4], answer[5], answer[6], answer[7], answer[8], answer[9], answer[10],
              answer[11]);
    return index;
}

uint16_t LogitechHIDPPDevice::FeatureIdOfIndex(uint8_t index)
{
    for(const auto& [id, idx] : features)
    {
        if(idx == index)
        {
            return id;
        }
    }
    LOG_DEBUG("[%s] Feature index %02X not found!", name.c_str(), index);
    return 0;
}

void LogitechHIDPPDevice::ReadFeatureList()
{
    auto it = usages.find(LONG_USAGE);
    if(it == usages.end() || !it->second)
    {
        LOG_INFO("[%s] Unable get the feature index list - missing FAP Long Message (0x11) usage", name.c_str());
        return;
    }
    hid_device* dev = it->second;

    uint8_t set = FindFeatureIndex(FEATURE_SET);
    Answer  answer;
    LongRequest(dev, {set, 0x01}, answer.data(), false);
    uint8_t count = answer[4];

    // Ends after the reported count of indexes or a run of empty answers, whatever the device sends.
    int empty = 0;
    for(unsigned i = 1; i <= count && features.size() < count && empty < MAX_EMPTY_ANSWERS; i++)
    {
        int      result = LongRequest(dev, {set, 0x11, static_cast<uint8_t>(i)}, answer.data(), false);
        uint16_t id     = GetBigEndian16(&answer[4]);
        LOG_DEBUG("[%s] Feature %04X @ index: %02X", name.c_str(), id, i);
        if(result <= 0 || id == 0)
        {
            empty++;
            continue;
        }
        empty = 0;
        features.emplace(id, static_cast<uint8_t>(i));
    }
}

namespace
{
// The name text of an answer: bytes 4..19 up to the first zero.
std::string NameChunk(const Answer& answer)
{
    std::string chunk;
    for(size_t i = 4; i < LONG_REPORT_SIZE && answer[i] != 0; i++)
    {
        chunk += static_cast<char>(answer[i]);
    }
    return chunk;
}

void LogAnswer16(const char* format, const std::string& name, int value, const Answer& a)
{
    LOG_DEBUG(format, name.c_str(), value, a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14],
              a[15], a[16], a[17], a[18], a[19]);
}

}

void LogitechHIDPPDevice::ReadNameAndType()
{
    hid_device* dev = GetUsageHandle(LONG_USAGE);
    if(!dev)
    {
        return;
    }
    uint8_t n = FindFeatureIndex(FEATURE_NAME_AND_TYPE);
    if(n == 0)
    {
        return;
    }

    Answer answer;
    LongRequest(dev, {n, 0x01}, answer.data(), false);
    size_t length = answer[4];
    LogAnswer16("[%s] Name Length %02i - %02X %02X %02X %02X %02X %02X %02X %02X   %02X %02X %02X %02X %02X %02X %02X %02X",
                name, static_cast<int>(length), answer);

    // Each answer with text adds at least one character; a run of empty ones ends the loop.
    int empty = 0;
    while(name.size() < length && empty < MAX_EMPTY_ANSWERS)
    {
        LongRequest(dev, {n, 0x11, static_cast<uint8_t>(name.size())}, answer.data(), false);
        std::string chunk = NameChunk(answer);
        empty             = chunk.empty() ? empty + 1 : 0;
        name += chunk;
        LogAnswer16("[%s] Get Name %02i - %02X %02X %02X %02X %02X %02X %02X %02X   %02X %02X %02X %02X %02X %02X %02X %02X",
                    name, static_cast<int>(name.size()), answer);
    }

    LongRequest(dev, {n, 0x21}, answer.data(), false);
    device_type = answer[4];
    LogAnswer16("[%s] Get Type %02i - %02X %02X %02X %02X %02X %02X %02X %02X   %02X %02X %02X %02X %02X %02X %02X %02X",
                name, device_type, answer);
}

void LogitechHIDPPDevice::ReadLEDs()
{
    hid_device* dev = GetUsageHandle(LONG_USAGE);
    if(!dev)
    {
        return;
    }

    uint16_t feature = FeatureIdOfIndex(rgb_feature_index);
    uint8_t  count   = 0;
    if(feature == FEATURE_RGB_EFFECTS)
    {
        count = Read8070LEDs(dev);
    }
    else if(feature == FEATURE_RGB_EFFECTS_V2)
    {
        count = Read8071LEDs(dev);
    }

    LOG_DEBUG("[%s] led_response returned %i led_counter returned %i : setting controller to %i LED%s", name.c_str(),
              count, 0, static_cast<int>(leds.size()), leds.size() == 1 ? "" : "s");
}

uint8_t LogitechHIDPPDevice::Read8070LEDs(hid_device* dev)
{
    const uint8_t f = rgb_feature_index;
    Answer        answer;

    WriteReport(dev, {LONG_REPORT_ID, device_index, f, 0x00}, LONG_REPORT_SIZE);
    // Reports of other requests may come first: skip a few until the count answer.
    bool ended = false;
    for(int reads = 0; reads < MAX_COUNT_READS && !ended; reads++)
    {
        int result = ReadAnswer(dev, answer, LONG_REPORT_SIZE);
        LOG_DEBUG("[%s] FP8070 - LED Count - %02X :   %04X %04X %04X %04X   %02X %02X %02X %02X %02X %02X %02X",
                  name.c_str(), answer[4], GetBigEndian16(&answer[5]), GetBigEndian16(&answer[7]),
                  GetBigEndian16(&answer[9]), GetBigEndian16(&answer[11]), answer[13], answer[14], answer[15],
                  answer[16], answer[17], answer[18], answer[19]);
        ended = result != static_cast<int>(LONG_REPORT_SIZE) || answer[2] == f || answer[3] == 0x00;
    }
    const uint8_t count = ended ? answer[4] : 0;

    ReadLEDEntries(dev, count, false);
    return count;
}

uint8_t LogitechHIDPPDevice::Read8071LEDs(hid_device* dev)
{
    const uint8_t f = rgb_feature_index;
    Answer        answer;

    LongRequest(dev, {f, 0x00, 0xFF, 0xFF}, answer.data(), false);
    LOG_DEBUG("[%s] FP8071 - LED Count - %04X :   %02X %04X %04X %04X %04X   %02X %02X %02X %02X %02X %02X %02X",
              name.c_str(), GetBigEndian16(&answer[5]), answer[4], GetBigEndian16(&answer[5]),
              GetBigEndian16(&answer[7]), GetBigEndian16(&answer[9]), GetBigEndian16(&answer[11]), answer[13],
              answer[14], answer[15], answer[16], answer[17], answer[18], answer[19]);
    const uint8_t count = answer[6];

    ReadLEDEntries(dev, count, true);
    set8071Effects(5);
    return count;
}

void LogitechHIDPPDevice::ReadLEDEntries(hid_device* dev, uint8_t count, bool v2)
{
    // The two feature versions ask and answer alike, with other function bytes and offsets.
    const uint8_t f               = rgb_feature_index;
    const char*   tag             = v2 ? "FP8071" : "FP8070";
    const uint8_t led_function    = v2 ? 0x00 : 0x10;
    const uint8_t effect_function = v2 ? 0x00 : 0x20;
    const size_t  location_at     = v2 ? 6 : 5;
    Answer        answer;

    for(unsigned i = 0; i < count; i++)
    {
        const uint8_t        led = static_cast<uint8_t>(i);
        std::vector<uint8_t> request{f, led_function, led};
        if(v2)
        {
            request.push_back(0xFF);
        }
        int result = LongRequest(dev, request, answer.data(), false);
        LOG_DEBUG("[%s] %s - LED %02i - %02X %02X %02X %02X %02X %02X %02X %02X   %02X %02X %02X %02X %02X %02X %02X %02X",
                  name.c_str(), tag, led, answer[4], answer[5], answer[6], answer[7], answer[8], answer[9], answer[10],
                  answer[11], answer[12], answer[13], answer[14], answer[15], answer[16], answer[17], answer[18],
                  answer[19]);
        // A read that timed out describes no LED; 0x8070 also checks the answer is the LED's.
        const bool described = v2 ? result > 0
                                  : result == static_cast<int>(LONG_REPORT_SIZE) && answer[2] == f &&
                                        answer[3] == 0x10 && answer[4] != 0x10 && answer[5] != 0x02;
        if(!described)
        {
            continue;
        }

        const uint8_t    key = answer[4];
        LogitechHIDPPLed entry;
        entry.location     = GetBigEndian16(&answer[location_at]);
        entry.effect_count = answer[location_at + 2];
        for(unsigned j = 0; j < entry.effect_count; j++)
        {
            const uint8_t effect = static_cast<uint8_t>(j);
            LongRequest(dev, {f, effect_function, led, effect}, answer.data(), false);
            LOG_DEBUG("[%s] %s - LED %02i Effect %02X - %02X %02X %02X %02X %02X %02X %02X %02X   %02X %02X %02X %02X %02X %02X %02X %02X",
                      name.c_str(), tag, led, effect, answer[4], answer[5], answer[6], answer[7], answer[8], answer[9],
                      answer[10], answer[11], answer[12], answer[13], answer[14], answer[15], answer[16], answer[17],
                      answer[18], answer[19]);
            entry.effects.push_back({effect, GetBigEndian16(&answer[10]), GetBigEndian16(&answer[6])});
        }
        leds.emplace(key, std::move(entry));
    }
}

int LogitechHIDPPDevice::GetLEDCount()
{
    return static_cast<uint8_t>(leds.size());
}

LogitechHIDPPLed LogitechHIDPPDevice::GetLED(uint8_t index)
{
    if(index > leds.size())
    {
        index = 0;
    }
    return leds[index];
}

uint8_t LogitechHIDPPDevice::SetDirectMode(uint8_t on)
{
    hid_device* dev = GetUsageHandle(LONG_USAGE);
    if(!dev)
    {
        return 0;
    }
    Answer answer;
    return static_cast<uint8_t>(LongRequest(dev, {rgb_feature_index, 0x80, on, on}, answer.data(), true));
}

uint8_t LogitechHIDPPDevice::SetZoneEffect(uint8_t slot, uint16_t speed, uint8_t zone, uint8_t red, uint8_t green,
                                           uint8_t blue, uint8_t brightness)
{
    hid_device* dev = GetUsageHandle(LONG_USAGE);
    if(!dev)
    {
        return 0;
    }

    const bool                              v1      = FeatureIdOfIndex(rgb_feature_index) == FEATURE_RGB_EFFECTS;
    const std::vector<LogitechHIDPPEffect>& effects = leds[zone].effects;
    if(slot >= effects.size())
    {
        if(logged_bad_slots.insert({zone, slot}).second)
        {
            LOG_WARNING("[%s] Effect slot %u is not one of the %u effects of zone %u, nothing sent", name.c_str(), slot,
                        static_cast<unsigned>(effects.size()), zone);
        }
        return 0;
    }
    const uint32_t effect_id = effects[slot].effect_id;

    std::vector<uint8_t> params(LONG_REPORT_SIZE - 2, 0);
    params[0] = rgb_feature_index;
    params[1] = v1 ? 0x30 : 0x10;
    params[2] = zone;
    params[3] = slot;
    params[4] = red;
    params[5] = green;
    params[6] = blue;

    const uint32_t raw_period = static_cast<uint32_t>(speed) * 100;
    const uint16_t period     = raw_period > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(raw_period);
    if(effect_id == EFFECT_ID_BREATHING)
    {
        PutBigEndian16(&params[7], period);
        params[10] = brightness;
    }
    else if(effect_id == EFFECT_ID_CYCLE)
    {
        PutBigEndian16(&params[9], period);
        params[11] = brightness;
    }
    params[14] = v1 ? 0 : 1;

    Answer answer;
    return static_cast<uint8_t>(LongRequest(dev, params, answer.data(), true));
}

uint8_t LogitechHIDPPDevice::set8071Effects(uint8_t mode)
{
    hid_device* dev = GetUsageHandle(LONG_USAGE);
    if(!dev)
    {
        return 0;
    }
    Answer answer;
    int    result = LongRequest(dev, {rgb_feature_index, 0x50, 0x01, 0x03, mode}, answer.data(), true);
    if(answer[2] == HIDPP_ERROR)
    {
        LOG_WARNING("[%s] set8071Effects: HID++ ERROR! ErrCode=%02X", name.c_str(), answer[6]);
    }
    return static_cast<uint8_t>(result);
}

bool LogitechHIDPPDevice::valid_test()
{
    if(!IsConnected())
    {
        LOG_INFO("Unable add this Logitech device: Not Connected");
        return false;
    }
    LOG_DEBUG("[%s] valid_test - type %i   led_count - %i   RGB_index - %i", name.c_str(), device_type,
              static_cast<int>(leds.size()), rgb_feature_index);

    return name.size() > 3 && name[0] >= 0x20 && name[0] <= 0x79 && device_type <= 8 && !leds.empty() &&
           rgb_feature_index != 0;
}

int get_Wireless_Device(LogitechUsageMap usages, uint16_t receiver_pid, std::map<uint16_t, uint8_t>& wireless_devices,
                        std::map<uint8_t, bool>* slot_online)
{
    hid_device* dev = ShortHandle(usages);
    if(!dev)
    {
        LOG_INFO("Unable get_Wireless_Device due to missing FAP Short Message (0x10) usage");
        LOG_DEBUG("Dumping device usages:");
        for(const auto& [usage, handle] : usages)
        {
            LOG_DEBUG("Usage index:\t%i", usage);
        }
        return static_cast<int>(wireless_devices.size());
    }

    Answer answer;
    WriteReport(dev, {SHORT_REPORT_ID, RECEIVER_INDEX, GET_REGISTER, REG_NOTIFICATIONS}, SHORT_REPORT_SIZE);
    ReadAnswer(dev, answer, RECEIVER_READ_SIZE);
    if((answer[5] & 0x01) == 0)
    {
        WriteReport(dev, {SHORT_REPORT_ID, RECEIVER_INDEX, SET_REGISTER, REG_NOTIFICATIONS, 0x00, 0x01},
                    SHORT_REPORT_SIZE);
        ReadAnswer(dev, answer, RECEIVER_READ_SIZE);
        if(answer[2] == HIDPP_ERROR)
        {
            LOG_ERROR("Logitech Protocol error: %02X %02X %02X %02X %02X %02X %02X", answer[0], answer[1], answer[2],
                      answer[3], answer[4], answer[5], answer[6]);
        }
    }

    WriteReport(dev, {SHORT_REPORT_ID, RECEIVER_INDEX, GET_REGISTER, REG_CONNECTION_STATE}, SHORT_REPORT_SIZE);
    ReadAnswer(dev, answer, RECEIVER_READ_SIZE);
    int connected = answer[5];
    LOG_INFO("Count of connected devices to %4X: %i", receiver_pid, connected);

    if(connected == 0)
    {
        LOG_WARNING("No devices were found connected to receiver!");
        return static_cast<int>(wireless_devices.size());
    }

    LOG_INFO("Faking a reconnect to get device list");
    // The receiver announces each paired device, after one report about the request itself.
    WriteReport(dev, {SHORT_REPORT_ID, RECEIVER_INDEX, SET_REGISTER, REG_CONNECTION_STATE, 0x02}, SHORT_REPORT_SIZE);
    const int reads = (connected > RECEIVER_MAX_SLOTS ? RECEIVER_MAX_SLOTS : connected) + 1;
    for(int k = 0; k < reads; k++)
    {
        if(ReadAnswer(dev, answer, RECEIVER_READ_SIZE) <= 0)
        {
            continue;
        }
        const uint16_t pid  = static_cast<uint16_t>((answer[6] << 8) | answer[5]);
        const uint8_t  slot = answer[1];
        LOG_INFO("Connected Device Index %i:\tVirtualID=%04X\t\t%02X %02X %02X %02X %02X %02X %02X", k, pid, answer[0],
                 answer[1], answer[2], answer[3], answer[4], answer[5], answer[6]);
        if(slot == RECEIVER_INDEX)
        {
            continue;
        }
        wireless_devices.emplace(pid, slot);
        if(slot_online)
        {
            slot_online->emplace(slot, (answer[4] & LINK_NOT_ESTABLISHED) == 0);
        }
    }
    return static_cast<int>(wireless_devices.size());
}

std::string ReadPairingName(LogitechUsageMap usages, uint8_t slot)
{
    hid_device* dev = ShortHandle(usages);
    if(!dev || slot == 0)
    {
        return {};
    }

    const uint8_t page = static_cast<uint8_t>(PAIRING_NAME_PAGE + slot);
    Answer        answer;
    if(!ReadPairingPage(dev, page, answer))
    {
        return {};
    }
    LOG_DEBUG("Pairing name reply idx=%u len=%u raw=[%02X %02X %02X %02X %02X %02X %02X %02X]", slot, answer[5],
              answer[4], answer[5], answer[6], answer[7], answer[8], answer[9], answer[10], answer[11]);

    const size_t length = answer[5];
    if(length < 1 || length > 14)
    {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(&answer[6]), length);
    while(!text.empty() && (text.back() == '\0' || text.back() == ' '))
    {
        text.pop_back();
    }
    for(char c : text)
    {
        if(static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        {
            LOG_DEBUG("Pairing name for idx=%u is not printable, discarding", slot);
            return {};
        }
    }
    return text;
}

std::string ReadPairingSerial(LogitechUsageMap usages, uint8_t slot)
{
    hid_device* dev = ShortHandle(usages);
    if(!dev || slot == 0)
    {
        return {};
    }

    Answer answer;
    if(!ReadPairingPage(dev, static_cast<uint8_t>(PAIRING_SERIAL_PAGE + slot), answer))
    {
        return {};
    }
    char serial[9];
    snprintf(serial, sizeof(serial), "%02X%02X%02X%02X", answer[5], answer[6], answer[7], answer[8]);
    LOG_DEBUG("Pairing serial reply idx=%u serial=%s", slot, serial);
    return std::string(serial) == "00000000" ? std::string() : std::string(serial);
}
