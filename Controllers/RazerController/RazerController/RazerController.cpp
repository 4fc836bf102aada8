#include "RazerController.h"

#include "Clock.h"
#include "Controllers/Common/Checksum.h"
#include "LogManager.h"

#include <algorithm>
#include <span>

namespace
{
constexpr int ACK_POLLS          = 50;
constexpr int REPLY_ATTEMPTS     = 3;
constexpr int REPLY_POLLS        = 25;
constexpr long long POLL_MS      = 2;
constexpr long long KEEPALIVE_MS = 1000;
constexpr std::size_t MAX_EFFECT_LEDS = 16;

struct PidRange
{
    uint16_t first;
    uint16_t last;
};

bool InRanges(uint16_t pid, std::span<const PidRange> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [pid](const PidRange& r) { return pid >= r.first && pid <= r.last; });
}

constexpr PidRange NO_BREATHING[] = {
    {0x0099, 0x0099}, {0x00AA, 0x00AC}, {0x00CB, 0x00CD}, {0x00D6, 0x00D8}, {0x00E2, 0x00E3},
};

constexpr PidRange WAVE[] = {
    {0x0044, 0x0046}, {0x004C, 0x004C}, {0x0068, 0x0068}, {0x006C, 0x006C}, {0x0086, 0x0086},
    {0x0088, 0x0088}, {0x008D, 0x008D}, {0x0099, 0x0099}, {0x00A4, 0x00A4}, {0x00AA, 0x00AC},
    {0x00AF, 0x00B0}, {0x00CB, 0x00CD}, {0x00D6, 0x00D8}, {0x00E2, 0x00E3}, {0x0203, 0x0205},
    {0x0207, 0x0207}, {0x0209, 0x0209}, {0x020F, 0x0211}, {0x0215, 0x0216}, {0x021A, 0x021A},
    {0x021E, 0x021E}, {0x0220, 0x0221}, {0x0224, 0x0227}, {0x022A, 0x022B}, {0x022D, 0x022D},
    {0x022F, 0x022F}, {0x0232, 0x0234}, {0x023A, 0x023A}, {0x0240, 0x0240}, {0x0243, 0x0246},
    {0x024C, 0x024E}, {0x0253, 0x0253}, {0x0255, 0x0258}, {0x025A, 0x025E}, {0x0266, 0x0266},
    {0x0268, 0x0268}, {0x026A, 0x026D}, {0x026F, 0x0271}, {0x0276, 0x0276}, {0x0279, 0x027A},
    {0x0282, 0x0282}, {0x0287, 0x0287}, {0x028A, 0x028A}, {0x028C, 0x028D}, {0x028F, 0x0290},
    {0x0292, 0x0296}, {0x0298, 0x0298}, {0x029D, 0x029D}, {0x02A1, 0x02A1}, {0x02A3, 0x02A3},
    {0x02A5, 0x02A7}, {0x02B3, 0x02B4}, {0x02D2, 0x02D2}, {0x02D4, 0x02D5}, {0x02D7, 0x02D7},
    {0x0517, 0x0518}, {0x0532, 0x0532}, {0x054A, 0x054A}, {0x0A24, 0x0A24}, {0x0C00, 0x0C00},
    {0x0C04, 0x0C05}, {0x0C08, 0x0C08}, {0x0F03, 0x0F03}, {0x0F07, 0x0F09}, {0x0F0D, 0x0F0E},
    {0x0F13, 0x0F13}, {0x0F1A, 0x0F1A}, {0x0F1D, 0x0F1D}, {0x0F1F, 0x0F21}, {0x0F26, 0x0F26},
    {0x0F2B, 0x0F2B}, {0x0F52, 0x0F52},
};

struct LayoutRow
{
    const char* name;
    uint8_t     type;
};

constexpr LayoutRow LAYOUTS[] = {
    {"US (ANSI)", 1},
    {"Greek (ISO)", 2},
    {"German (QWERTZ)", 8},
    {"French (ISO)", 16},
    {"Russian (ANSI)", 1},
    {"UK (ISO)", 2},
    {"Nordic (ISO)", 2},
    {"Chinese Traditional (ANSI)", 1},
    {"Korean (ISO)", 2},
    {"Turkish (ANSI)", 1},
    {"Thai (ANSI)", 1},
    {"Japanese (JIS)", 4},
    {"Portugese (Brazil) (ISO)", 2},
    {"Spanish (Latin america) (ISO)", 2},
    {"Swiss (ISO)", 2},
    {"Spanish (Europe) (ISO)", 2},
    {"Italian (ISO)", 2},
    {"Portugese (Portugal) (ISO)", 2},
    {"Hebrew (ISO)", 2},
    {"Arabic (ANSI)", 1},
};

constexpr uint8_t LAYOUT_TYPE_UNKNOWN = 15;

bool IsFinishedReplyTo(const uint8_t* reply, const uint8_t* request)
{
    return reply[RAZER_OFS_TRANSACTION_ID] == request[RAZER_OFS_TRANSACTION_ID]
        && reply[RAZER_OFS_COMMAND_CLASS] == request[RAZER_OFS_COMMAND_CLASS]
        && reply[RAZER_OFS_COMMAND_ID] == request[RAZER_OFS_COMMAND_ID] && reply[RAZER_OFS_STATUS] > 1;
}

bool IsSuccess(const RazerFeatureReport& reply)
{
    return reply[RAZER_OFS_STATUS] == RAZER_STATUS_SUCCESS;
}
}

uint8_t RazerReportCrc(const uint8_t* feature_report)
{
    return XorChecksum(std::span<const uint8_t>(feature_report + 3, RAZER_OFS_CRC - 3));
}

RazerController::RazerController(hid_device* dev, hid_device* dev_second, const char* path, uint16_t pid,
                                 std::string name)
    : dev(dev), dev_second(dev_second), pid(pid), location_path(path ? path : ""), name(std::move(name)),
      guard_manager(std::make_unique<RazerDeviceGuard>())
{
    device_index = FindRazerDeviceIndex(pid);
    const RazerDeviceTableEntry& entry = RazerDeviceTable[device_index];

    report_id       = (pid == 0x0532 || pid == 0x054A) ? 0x07 : 0x00;
    reply_report_id = report_id;
    transaction_id  = entry.transaction_id;

    if(pid == 0x0068 || pid == 0x0F07 || pid == 0x0F26)
    {
        // Device mode: driver control.
        RazerFeatureReport report = NewReport(0x00, 0x04, 0x02);
        report[RAZER_OFS_ARGUMENTS]     = 0x03;
        report[RAZER_OFS_ARGUMENTS + 1] = 0x00;
        SendReport(report.data());
    }

    led_id      = entry.led_id;
    matrix_kind = entry.matrix_kind;

    if(matrix_kind == RAZER_MATRIX_KIND_EXTENDED || matrix_kind == RAZER_MATRIX_KIND_ADDRESSABLE)
    {
        DiscoverEffects();
    }

    if(pid == 0x0270 || pid == 0x028C)
    {
        keepalive_thread = std::make_unique<PacedThread>(mutex, [this] {
            KeepAliveStep();
            return std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(KEEPALIVE_MS));
        });
        keepalive_thread->Start();
    }
}

RazerController::~RazerController()
{
    if(keepalive_thread)
    {
        keepalive_thread->Stop();
    }
    if(dev_second != nullptr && dev_second != dev)
    {
        hid_close(dev_second);
    }
    if(dev != nullptr)
    {
        hid_close(dev);
    }
}

std::size_t RazerController::GetDeviceIndex() const
{
    return device_index;
}

uint32_t RazerController::GetDeviceType() const
{
    return RazerDeviceTable[device_index].type;
}

std::string RazerController::GetName() const
{
    return name;
}

std::string RazerController::GetDeviceLocation() const
{
    return "HID: " + location_path;
}

uint8_t RazerController::GetMaxBrightness() const
{
    return pid == 0x0098 ? 100 : 255;
}

void RazerController::SetWaitForAck(bool wait)
{
    std::lock_guard<std::mutex> lock(mutex);
    wait_for_ack = wait;
}

RazerFeatureReport RazerController::NewReport(uint8_t command_class, uint8_t command_id, uint8_t data_size) const
{
    RazerFeatureReport report{};
    report[0]                        = report_id;
    report[RAZER_OFS_TRANSACTION_ID] = transaction_id;
    report[RAZER_OFS_DATA_SIZE]      = data_size;
    report[RAZER_OFS_COMMAND_CLASS]  = command_class;
    report[RAZER_OFS_COMMAND_ID]     = command_id;
    return report;
}

RazerFeatureReport RazerController::NewReplyBuffer() const
{
    RazerFeatureReport reply{};
    reply[0]                        = reply_report_id;
    reply[RAZER_OFS_TRANSACTION_ID] = transaction_id;
    return reply;
}

void RazerController::LogOnce(std::atomic<bool>& flag, const char* what)
{
    if(!flag.exchange(true))
    {
        LOG_WARNING("[%s] %s", name.c_str(), what);
    }
}

int RazerController::SendReport(uint8_t* feature_report)
{
    std::lock_guard<std::mutex> lock(mutex);
    return SendReportLocked(feature_report);
}

int RazerController::SendReportLocked(uint8_t* feature_report)
{
    feature_report[RAZER_OFS_CRC] = RazerReportCrc(feature_report);
    if(dev == nullptr)
    {
        return -1;
    }

    DeviceGuardLock guard = guard_manager.AwaitExclusiveAccess();
    if(!guard.IsHeld())
    {
        // Another program kept the lock past the bound: skip this report.
        LogOnce(guard_timeout_logged, "Device lock not available in time; report skipped");
        return -1;
    }

    int result = hid_send_feature_report(dev, feature_report, RAZER_FEATURE_SIZE);

    if(wait_for_ack && result >= 0)
    {
        for(int poll = 0; poll < ACK_POLLS; poll++)
        {
            RazerFeatureReport reply = NewReplyBuffer();
            Clock::SleepMs(POLL_MS);
            if(hid_get_feature_report(dev, reply.data(), reply.size()) < 0)
            {
                break;
            }
            if(IsFinishedReplyTo(reply.data(), feature_report))
            {
                break;
            }
        }
    }
    return result;
}

bool RazerController::SendAndWaitReply(uint8_t* request, uint8_t* reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    return SendAndWaitReplyLocked(request, reply);
}

bool RazerController::SendAndWaitReplyLocked(uint8_t* request, uint8_t* reply)
{
    for(int attempt = 0; attempt < REPLY_ATTEMPTS; attempt++)
    {
        Clock::SleepMs(POLL_MS);
        if(SendReportLocked(request) < 0)
        {
            // Nothing went out: there is no reply to wait for.
            continue;
        }
        for(int poll = 0; poll < REPLY_POLLS; poll++)
        {
            RazerFeatureReport buffer = NewReplyBuffer();
            Clock::SleepMs(POLL_MS);
            hid_get_feature_report(dev, buffer.data(), buffer.size());
            if(IsFinishedReplyTo(buffer.data(), request))
            {
                std::copy(buffer.begin(), buffer.end(), reply);
                return true;
            }
        }
    }
    return false;
}

bool RazerController::Query(RazerFeatureReport& request, RazerFeatureReport& reply, long long before_ms,
                            long long after_ms)
{
    std::lock_guard<std::mutex> lock(mutex);
    reply = NewReplyBuffer();
    Clock::SleepMs(before_ms);
    bool answered = SendReportLocked(request.data()) >= 0;
    if(answered)
    {
        Clock::SleepMs(after_ms);
        answered = hid_get_feature_report(dev, reply.data(), reply.size()) >= 0;
    }
    if(!answered)
    {
        LogOnce(query_failure_logged, "No reply to a device query");
    }
    return answered;
}

std::string RazerController::GetFirmwareString()
{
    RazerFeatureReport request = NewReport(0x00, 0x81, 0x02);
    RazerFeatureReport reply;
    if(!Query(request, reply, 2, 5))
    {
        return "";
    }
    return "v" + std::to_string(reply[RAZER_OFS_ARGUMENTS]) + "." + std::to_string(reply[RAZER_OFS_ARGUMENTS + 1]);
}

std::string RazerController::GetSerialString()
{
    RazerFeatureReport request = NewReport(0x00, 0x82, 0x16);
    RazerFeatureReport reply;
    if(!Query(request, reply, 2, 5))
    {
        return "";
    }
    std::string serial(22, ' ');
    for(std::size_t i = 0; i < serial.size(); i++)
    {
        uint8_t c = reply[RAZER_OFS_ARGUMENTS + i];
        if(c >= 0x1E && c <= 0x7E)
        {
            serial[i] = static_cast<char>(c);
        }
    }
    return serial;
}

void RazerController::GetKeyboardInfo(uint8_t* layout, uint8_t* variant)
{
    RazerFeatureReport request = NewReport(0x00, 0x86, 0x00);
    RazerFeatureReport reply;
    // A failed read leaves the buffer zeroed: codes 0.
    Query(request, reply, 1, 1);
    *layout  = reply[RAZER_OFS_ARGUMENTS];
    *variant = reply[RAZER_OFS_ARGUMENTS + 1];
}

std::string RazerController::LayoutName(uint8_t code)
{
    if(code >= 1 && code <= std::size(LAYOUTS))
    {
        return LAYOUTS[code - 1].name;
    }
    return "Unknown: " + std::to_string(code);
}

uint8_t RazerController::LayoutType(uint8_t code)
{
    if(code >= 1 && code <= std::size(LAYOUTS))
    {
        return LAYOUTS[code - 1].type;
    }
    return LAYOUT_TYPE_UNKNOWN;
}

std::string RazerController::VariantName(uint8_t code)
{
    switch(code)
    {
    case 0x00: return "Black";
    case 0x80: return "Quartz";
    case 0x82: return "Mercury";
    default:   return "Unkown Variant";
    }
}

std::string RazerController::GetKeyboardLayoutName()
{
    uint8_t layout = 0, variant = 0;
    GetKeyboardInfo(&layout, &variant);
    return LayoutName(layout);
}

uint8_t RazerController::GetKeyboardLayoutType()
{
    uint8_t layout = 0, variant = 0;
    GetKeyboardInfo(&layout, &variant);
    return LayoutType(layout);
}

std::string RazerController::GetVariantName()
{
    uint8_t layout = 0, variant = 0;
    GetKeyboardInfo(&layout, &variant);
    return VariantName(variant);
}

std::size_t RazerController::GetPairedDevicePIDs(uint16_t* pids, std::size_t capacity)
{
    RazerFeatureReport request = NewReport(0x00, 0xBF, 0x50);
    RazerFeatureReport reply{};
    if(!SendAndWaitReply(request.data(), reply.data()) || !IsSuccess(reply))
    {
        return 0;
    }
    const uint8_t* args  = reply.data() + RAZER_OFS_ARGUMENTS;
    std::size_t    count = 0;
    for(std::size_t j = 0; j < args[0] && 3 * j + 3 < RAZER_ARGUMENTS_SIZE && count < capacity; j++)
    {
        uint16_t id = static_cast<uint16_t>((args[3 * j + 2] << 8) | args[3 * j + 3]);
        if(id != 0x0000 && id != 0xFFFF)
        {
            pids[count++] = id;
        }
    }
    return count;
}

void RazerController::DiscoverEffects()
{
    uint8_t     leds[MAX_EFFECT_LEDS] = {};
    std::size_t led_count             = 0;

    if(led_id != 0)
    {
        leds[led_count++] = led_id;
    }
    else
    {
        RazerFeatureReport request = NewReport(0x0F, 0x80, 0x50);
        RazerFeatureReport reply{};
        if(!SendAndWaitReply(request.data(), reply.data()) || !IsSuccess(reply))
        {
            return;
        }
        for(std::size_t i = 0; i + 4 < RAZER_ARGUMENTS_SIZE && led_count < MAX_EFFECT_LEDS; i += 5)
        {
            uint8_t id = reply[RAZER_OFS_ARGUMENTS + i];
            if(id == 0)
            {
                break;
            }
            leds[led_count++] = id;
        }
    }

    std::array<bool, 256> supported{};
    for(std::size_t n = 0; n < led_count; n++)
    {
        RazerFeatureReport request = NewReport(0x0F, 0x81, 0x50);
        request[RAZER_OFS_ARGUMENTS] = leds[n];
        RazerFeatureReport reply{};
        if(!SendAndWaitReply(request.data(), reply.data()) || !IsSuccess(reply))
        {
            return;
        }
        std::array<bool, 256> these{};
        std::size_t end = std::min<std::size_t>(reply[RAZER_OFS_DATA_SIZE], RAZER_ARGUMENTS_SIZE);
        for(std::size_t i = 1; i < end; i++)
        {
            these[reply[RAZER_OFS_ARGUMENTS + i]] = true;
        }
        for(std::size_t id = 0; id < supported.size(); id++)
        {
            supported[id] = (n == 0) ? these[id] : (supported[id] && these[id]);
        }
    }

    if(led_count > 0)
    {
        effect_supported = supported;
        effects_known    = true;
    }
}

void RazerController::KeepAliveStep()
{
    // Runs with `mutex` held, so no other report falls between request and reply.
    RazerFeatureReport request = NewReport(0x00, 0x84, 0x02);
    RazerFeatureReport reply   = NewReplyBuffer();
    Clock::SleepMs(2);
    if(SendReportLocked(request.data()) >= 0)
    {
        Clock::SleepMs(5);
        hid_get_feature_report(dev, reply.data(), reply.size());
    }
}

bool RazerController::SupportsBreathing() const
{
    if(effects_known)
    {
        return effect_supported[RAZER_EFFECT_BREATHING];
    }
    return !InRanges(pid, NO_BREATHING);
}

bool RazerController::SupportsWave() const
{
    if(effects_known)
    {
        return effect_supported[RAZER_EFFECT_WAVE];
    }
    return InRanges(pid, WAVE);
}

namespace
{
bool TakesKeyEffects(uint32_t type)
{
    return type == DEVICE_TYPE_KEYBOARD || type == DEVICE_TYPE_MOUSE || type == DEVICE_TYPE_KEYPAD;
}
}

bool RazerController::SupportsReactive() const
{
    return effects_known && effect_supported[RAZER_EFFECT_REACTIVE] && TakesKeyEffects(GetDeviceType());
}

bool RazerController::SupportsRipple() const
{
    return effects_known && effect_supported[RAZER_EFFECT_RIPPLE] && TakesKeyEffects(GetDeviceType());
}

bool RazerController::SupportsStarlight() const
{
    return effects_known && effect_supported[RAZER_EFFECT_STARLIGHT];
}

bool RazerController::SupportsFire() const
{
    return effects_known && effect_supported[RAZER_EFFECT_FIRE];
}
