/*
 * Drives a keyboard through HID feature reports for effects, direct colour and pictures, and can
 * read its lighting state at start. The setters store new values, and each report is rebuilt in
 * full from the stored state. Models with a sender thread only queue the effect report; the thread
 * sends the newest one and pauses between sends, while other reports go out on the calling thread.
 * pending_mutex guards the queued report and its timing, send_mutex the handle, and neither is
 * taken while the other is held.
 */
#include "RoyuanKeyboardController.h"

#include "LogManager.h"
#include "hid/HidDevice.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace
{
constexpr std::size_t HID_STRING_CHARS = 255;
// Together with the wait below, this limits the wait for an answer to about 400 ms plus the time
// of the reads.
constexpr int         ANSWER_TRIES     = 5;
constexpr auto        ANSWER_WAIT      = 80ms;
constexpr auto        FIRST_SEND_DELAY = 500ms;
constexpr auto        SEND_INTERVAL    = 1500ms;

// Header of each picture packet: bytes of the picture and the length it declares.
constexpr int         PICTURE_PACKETS      = 7;
constexpr std::size_t PICTURE_PACKET_BYTES = 56;
constexpr std::size_t PICTURE_DATA_OFFSET  = 9;
constexpr uint8_t     LAST_PACKET_DECLARED = 42;

// Replaces a missing handle or message by an empty text, as %ls must not be given a null pointer.
const wchar_t* ErrorText(hid_device* handle)
{
    const wchar_t* error = handle ? hid_error(handle) : nullptr;
    return error ? error : L"";
}
}

RoyuanKeyboardInfo::RoyuanKeyboardInfo()
    : variant(0), checksum_kind(0), max_speed(5), default_speed(4), max_brightness(4), default_brightness(4),
      default_effect_options(0), static_mode_options(0), default_color_choice(7), direct_mode(0),
      speed_inverted(false), read_parameters(false), has_direct_color(false), force_static_mode_options(false),
      use_sender_thread(false), name("ROYUAN Keyboard")
{
}

RoyuanKeyboardController::RoyuanKeyboardController(hid_device* handle, const char* path,
                                                   const RoyuanKeyboardInfo& info)
    : location(path ? path : ""), handle(handle), model(info), speed(info.default_speed),
      brightness(info.default_brightness), color_choice(info.default_color_choice),
      effect_options(info.default_effect_options), next_send(Clock::Now())
{
    name                      = HidReadString(handle, hid_get_manufacturer_string, HID_STRING_CHARS);
    const std::string product = HidReadString(handle, hid_get_product_string, HID_STRING_CHARS);
    if(!product.empty())
    {
        if(!name.empty())
        {
            name += ' ';
        }
        name += product;
    }
    if(name.empty())
    {
        name = model.name;
    }

    // A failed read leaves initialized unset and starts no thread, but the name is already filled
    // in.
    if(model.read_parameters && !ReadParameters())
    {
        return;
    }
    initialized = true;

    if(model.use_sender_thread)
    {
        // Set before the thread starts, so no lock is needed, and the first report waits at least
        // 500 ms after opening.
        next_send = Clock::Now() + FIRST_SEND_DELAY;
        sender    = std::thread(&RoyuanKeyboardController::SenderThread, this);
    }
}

RoyuanKeyboardController::~RoyuanKeyboardController()
{
    if(sender.joinable())
    {
        {
            std::lock_guard<std::mutex> lock(pending_mutex);
            // Changed under the mutex so that the thread cannot miss it between its check and its
            // wait. A report still queued is sent before the thread ends, so destruction can block
            // for the pause before that report and the one after it.
            running = false;
        }
        pending_cv.notify_all();
        sender.join();

        // The keyboard takes no report within the pause after the last one.
        std::unique_lock<std::mutex> lock(pending_mutex);
        // Runs after the join, when next_send is final and the thread no longer uses the handle
        // that is closed next.
        WaitUntil(lock, next_send);
    }
    if(handle)
    {
        hid_close(handle);
    }
}

bool RoyuanKeyboardController::IsInitialized() const
{
    return initialized;
}

std::string RoyuanKeyboardController::GetName() const
{
    return name;
}

std::string RoyuanKeyboardController::GetLocation() const
{
    return "HID: " + location;
}

std::string RoyuanKeyboardController::GetSerialString()
{
    // Shares the handle with the sender thread, hence the lock.
    std::lock_guard<std::mutex> lock(send_mutex);
    return HidReadString(handle, hid_get_serial_number_string, HID_STRING_CHARS);
}

uint8_t RoyuanKeyboardController::GetMode() const
{
    return mode;
}

uint8_t RoyuanKeyboardController::GetSpeed() const
{
    return speed;
}

uint8_t RoyuanKeyboardController::GetBrightness() const
{
    return brightness;
}

uint8_t RoyuanKeyboardController::GetRed() const
{
    return red;
}

uint8_t RoyuanKeyboardController::GetGreen() const
{
    return green;
}

uint8_t RoyuanKeyboardController::GetBlue() const
{
    return blue;
}

uint8_t RoyuanKeyboardController::GetEffectOptions() const
{
    return effect_options;
}

uint8_t RoyuanKeyboardController::GetDirectModeValue() const
{
    return model.direct_mode;
}

void RoyuanKeyboardController::SetMode(uint8_t new_mode, uint8_t new_speed, uint8_t new_brightness)
{
    mode       = new_mode;
    speed      = std::min(new_speed, model.max_speed);
    brightness = std::min(new_brightness, model.max_brightness);
    SendLEDParam();
    // In direct mode the effect report alone is not enough; the colour goes out in its own report
    // after it.
    if(model.has_direct_color && mode == model.direct_mode)
    {
        SendDirectColor();
    }
}

void RoyuanKeyboardController::SetColor(uint8_t new_red, uint8_t new_green, uint8_t new_blue)
{
    red   = new_red;
    green = new_green;
    blue  = new_blue;
    // In direct mode only the short colour report is sent, without repeating the effect
    // parameters.
    if(model.has_direct_color && mode == model.direct_mode)
    {
        SendDirectColor();
    }
    else
    {
        SendLEDParam();
    }
}

void RoyuanKeyboardController::SetEffectOptions(uint8_t options)
{
    // Takes effect with the next effect report; nothing is sent here.
    effect_options = options;
}

void RoyuanKeyboardController::SetRandomColor(bool random)
{
    if(model.variant == 0)
    {
        color_choice = random ? 8 : 7;
    }
}

bool RoyuanKeyboardController::SetUserPic(const uint8_t* picture, uint8_t profile)
{
    if(!picture)
    {
        return false;
    }
    for(int packet = 0; packet < PICTURE_PACKETS; packet++)
    {
        const bool        last   = packet == PICTURE_PACKETS - 1;
        const std::size_t offset = packet * PICTURE_PACKET_BYTES;
        // Full packets start at 0, 56, 112 and so on, the last at 336; the limit keeps the copy
        // from reading past the end of the picture.
        const std::size_t count  = std::min(PICTURE_PACKET_BYTES, PICTURE_SIZE - offset);

        Report report{};
        report[1] = SET_USERPIC;
        report[2] = profile;
        report[3] = 0xFF;
        report[4] = static_cast<uint8_t>(packet);
        report[5] = last ? LAST_PACKET_DECLARED : static_cast<uint8_t>(PICTURE_PACKET_BYTES);
        report[6] = last ? 1 : 0;
        // Covers bytes 1 to 7 and sits in byte 8, so the picture data starts at 9 and is not part
        // of the sum.
        report[8] = Checksum(model.checksum_kind, &report[1], 7);
        std::copy_n(picture + offset, count, report.begin() + PICTURE_DATA_OFFSET);
        // Stops at the first failure, leaving the earlier packets already sent.
        if(!SendReport(report, "[ROYUAN]: SET_USERPIC failed: %ls"))
        {
            return false;
        }
    }
    return true;
}

bool RoyuanKeyboardController::SendLEDParam()
{
    uint8_t wire_speed = std::min(speed, model.max_speed);
    if(model.speed_inverted)
    {
        // With a maximum of 5, speed 4 goes out as 1. The limit above keeps the subtraction from
        // going below zero.
        wire_speed = model.max_speed - wire_speed;
    }

    Report report{};
    report[1] = SET_LEDPARAM;
    report[2] = mode;
    report[3] = wire_speed;
    report[4] = std::min(brightness, model.max_brightness);
    // Mode 1 can have a fixed option byte; otherwise the stored options and the colour choice are
    // merged bit by bit.
    report[5] = (model.force_static_mode_options && mode == 1) ? model.static_mode_options
                                                               : static_cast<uint8_t>(effect_options | color_choice);
    report[6] = red;
    report[7] = green;
    report[8] = blue;
    // Blue occupies byte 8 in this report, so the checksum moves to byte 9 and covers one byte
    // more than in the others.
    report[9] = Checksum(model.checksum_kind, &report[1], 8);

    if(!model.use_sender_thread)
    {
        return SendReport(report, "[ROYUAN]: SET_LEDPARAM failed: %ls");
    }
    {
        std::lock_guard<std::mutex> lock(pending_mutex);
        if(!pending)
        {
            // Kept from the first change of a burst, so a steady stream of changes cannot put off
            // the send forever.
            first_change = Clock::Now();
        }
        pending_report = report;
        pending        = true;
    }
    pending_cv.notify_all();
    // Here true means queued; a failure during the later send appears only in the log.
    return true;
}

bool RoyuanKeyboardController::SendDirectColor()
{
    Report report{};
    report[1] = SET_DIRECT_COLOR;
    report[2] = red;
    report[3] = green;
    report[4] = blue;
    report[8] = Checksum(model.checksum_kind, &report[1], 7);
    return SendReport(report, "[ROYUAN]: SET_DIRECT_COLOR failed: %ls");
}

// Kind 1 returns the inverted low byte of the sum. Other kinds take the smallest power of two not
// below the sum, minus the sum, minus 1: a sum of 5 gives 8 - 5 - 1 = 2, where kind 1 gives 250. A
// sum that is itself a power of two gives 255. From a sum of 129 up both kinds agree.
uint8_t RoyuanKeyboardController::Checksum(int checksum_kind, const uint8_t* data, std::size_t length)
{
    unsigned int sum = 0;
    for(std::size_t i = 0; i < length; i++)
    {
        sum += data[i];
    }
    if(checksum_kind == 1)
    {
        return static_cast<uint8_t>(~sum);
    }
    unsigned int power = 1;
    while(power < sum)
    {
        power <<= 1;
    }
    return static_cast<uint8_t>(power - sum - 1);
}

bool RoyuanKeyboardController::ReadParameters()
{
    Report request{};
    request[1] = GET_LEDPARAM;
    request[8] = Checksum(model.checksum_kind, &request[1], 7);
    // Passing no failure text keeps SendReport from logging an error; the miss is logged at debug
    // level instead.
    if(!SendReport(request, nullptr))
    {
        LOG_DEBUG("[ROYUAN]: GET_LEDPARAM request failed: %ls", ErrorText(handle));
        return false;
    }

    Report answer{};
    bool   answered = false;
    for(int attempt = 0; attempt < ANSWER_TRIES && !answered; attempt++)
    {
        Clock::SleepFor(ANSWER_WAIT);
        // Clears the previous try and resets byte 0, which hidapi reads as the report id to fetch.
        answer.fill(0);
        int read = -1;
        {
            std::lock_guard<std::mutex> lock(send_mutex);
            read = handle ? hid_get_feature_report(handle, answer.data(), answer.size()) : -1;
        }
        // More than 8 bytes are needed because blue is read from byte 8, and byte 1 must echo the
        // command, or the data belongs to something else.
        answered = read > 8 && answer[1] == GET_LEDPARAM;
    }
    if(!answered)
    {
        LOG_DEBUG("[ROYUAN]: Device did not answer GET_LEDPARAM");
        return false;
    }

    mode           = answer[2];
    // A speed above the maximum falls back to the default, as the subtraction would otherwise wrap
    // around.
    speed          = answer[3] > model.max_speed ? model.default_speed : static_cast<uint8_t>(model.max_speed - answer[3]);
    brightness     = std::min(answer[4], model.max_brightness);
    effect_options = answer[5];
    red            = answer[6];
    green          = answer[7];
    blue           = answer[8];
    return true;
}

bool RoyuanKeyboardController::SendReport(const Report& report, const char* failure)
{
    bool sent = false;
    {
        // The update thread and the sender thread share the handle.
        std::lock_guard<std::mutex> lock(send_mutex);
        sent = HidSendReport(handle, HidReportKind::Feature, report.data(), report.size(), report.size());
        if(!sent && failure)
        {
            // Logged while the lock is held, because another call on the handle could replace the
            // error text.
            LOG_ERROR(failure, ErrorText(handle));
        }
    }
    return sent;
}

void RoyuanKeyboardController::WaitUntil(std::unique_lock<std::mutex>& lock, Clock::time_point when)
{
    const Clock::time_point now = Clock::Now();
    if(when > now)
    {
        // The condition stays false, so a notification cannot end the pause early. The lock is
        // given up while waiting, which lets setters replace the queued report.
        Clock::WaitFor(pending_cv, lock, when - now, [] { return false; });
    }
}

// A report leaves 500 ms after the first change or 1500 ms after the last send, whichever is
// later: with a send ending at 2.0 s and a change at 2.1 s, it goes out at 3.5 s.
void RoyuanKeyboardController::SenderThread()
{
    std::unique_lock<std::mutex> lock(pending_mutex);
    for(;;)
    {
        while(!pending)
        {
            if(!running)
            {
                return;
            }
            pending_cv.wait(lock);
        }

        // Changes arriving during the wait replace the report.
        WaitUntil(lock, std::max(first_change + FIRST_SEND_DELAY, next_send));
        // Copied and marked as taken under the lock, so a change arriving during the send queues a
        // new report instead of being lost.
        const Report report = pending_report;
        pending             = false;
        // Released for the transfer, so setters do not wait for the keyboard.
        lock.unlock();

        SendReport(report, "[ROYUAN]: SET_LEDPARAM failed: %ls");
        // The pause counts from the end of the send, however long it took.
        const Clock::time_point sent_at = Clock::Now();
        lock.lock();
        next_send = sent_at + SEND_INTERVAL;
    }
}
