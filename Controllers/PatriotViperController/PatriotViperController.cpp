#include "PatriotViperController.h"

#include "Clock.h"
#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"
#include "RGBControllerTypes.h"
#include "i2c_smbus.h"

#include <chrono>
#include <system_error>

namespace
{
constexpr const char* DEVICE_NAME = "Patriot Viper RGB";

constexpr uint8_t CMD_MODE        = 0x03;
constexpr uint8_t MODE_DIRECT     = 0x07;
constexpr uint8_t CMD_LED_COLOR   = 0x3B;   // + LED: red; then green and blue as one pair
constexpr uint8_t APPLY_FIRST     = 0xAA;   // also opens a frame
constexpr uint8_t APPLY_SECOND    = 0xFA;

constexpr int NONE = -1;

// What each mode code does. A step table value of NONE marks an effect the
// module runs itself; the others are stepped by the effect thread from step 0
// to last_step and, within each, from frame 0 to last_frame. A fixed speed
// replaces the one asked for. SetMode refuses a code not listed.
struct EffectRow
{
    uint8_t mode;
    int     last_step;
    int     last_frame;
    int     fixed_speed;
};

constexpr EffectRow EFFECTS[] = {
    {0, NONE, NONE, NONE},   // Dark
    {1, 4, 1, 6},            // Breathing
    {2, 4, 6, 60},           // Viper
    {3, 6, 59, 60},          // Heartbeat
    {4, 3, 30, 60},          // Marquee
    {5, NONE, NONE, NONE},   // Raindrop
    {6, 4, 0, 60},           // Aurora
    {8, 0, 5, 60},           // Neon
};

const EffectRow* FindEffect(uint8_t mode)
{
    for(const EffectRow& row : EFFECTS)
    {
        if(row.mode == mode)
        {
            return &row;
        }
    }
    return nullptr;
}

// Pause after a frame, in ms: the first rule that matches the frame just sent
// applies (its last frame, frame 0, frame 4, frame 5, any other). A mode not
// listed does not pause.
struct PauseRow
{
    uint8_t   mode;
    long long last, first, fourth, fifth, other;
};

constexpr PauseRow PAUSES[] = {
    {1, 3000, 3000, 0, 0, 0},
    {2, 7000, 3000, 1000, 590, 0},
    {3, 0, 0, 100, 100, 100},
    {4, 0, 0, 300, 300, 300},
    {6, 300, 300, 300, 300, 300},
    {8, 600, 0, 600, 600, 600},
};

long long PauseAfter(uint8_t mode, int sent, int last_frame)
{
    for(const PauseRow& row : PAUSES)
    {
        if(row.mode != mode)
        {
            continue;
        }
        if(sent == last_frame)
        {
            return row.last;
        }
        switch(sent)
        {
        case 0: return row.first;
        case 4: return row.fourth;
        case 5: return row.fifth;
        default: return row.other;
        }
    }
    return 0;
}
}

PatriotViperController::PatriotViperController(i2c_smbus_interface* bus, uint8_t address, uint8_t slot_mask)
    : bus(bus), address(address), slot_mask(slot_mask)
{
}

PatriotViperController::~PatriotViperController()
{
    StopEffectThread();
}

std::string PatriotViperController::GetDeviceName() const
{
    return DEVICE_NAME;
}

std::string PatriotViperController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

uint8_t PatriotViperController::GetSlotMask() const
{
    return slot_mask;
}

bool PatriotViperController::DirectActive() const
{
    return direct;
}

void PatriotViperController::Send(Transfer t)
{
    bus->write_byte_data(address, t.command, t.data);
}

void PatriotViperController::SendStart()
{
    Send({0xFF, 0xFF});
    Send({0xFF, 0xFF});
    Send({0x01, 0x04});
    Send({0x00, 0x00});
}

void PatriotViperController::SendMode(uint8_t mode_code, uint8_t mode_speed)
{
    Send({CMD_MODE, mode_code});
    Send({mode_speed, 0x00});
}

void PatriotViperController::SendApply()
{
    Send({CMD_MODE, APPLY_FIRST});
    Send({0x00, 0x00});
    Send({CMD_MODE, APPLY_SECOND});
    Send({0x00, 0x00});
}

void PatriotViperController::SendColor(uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    Send({static_cast<uint8_t>(CMD_LED_COLOR + led), red});
    Send({green, blue});
}

void PatriotViperController::SetDirect()
{
    StopEffectThread();
    std::lock_guard<std::mutex> guard(command_lock);
    direct = true;
    SendStart();
    SendMode(MODE_DIRECT, 0);
}

void PatriotViperController::SetLEDColorDirect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(command_lock);
    SendColor(led, red, green, blue);
}

void PatriotViperController::SetLEDColorEffect(uint32_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(command_lock);
    SendStart();
    SendColor(led, red, green, blue);
    SendMode(mode, speed);
    SendApply();
}

void PatriotViperController::SetMode(uint8_t new_mode, uint8_t new_speed, uint32_t color_mode)
{
    const EffectRow* found = FindEffect(new_mode);
    if(found == nullptr)
    {
        LOG_WARNING("[%s] Mode %d is not known, ignoring", DEVICE_NAME, new_mode);
        return;
    }
    const EffectRow effect = *found;
    StopEffectThread();
    {
        std::lock_guard<std::mutex> guard(command_lock);
        direct = false;
        mode   = new_mode;
        speed  = effect.fixed_speed != NONE ? static_cast<uint8_t>(effect.fixed_speed & 0xFF) : new_speed;
        if(color_mode == MODE_COLORS_RANDOM)
        {
            SendStart();
            SendMode(0, 0);
            SendApply();
        }
        if(effect.last_step == NONE)
        {
            SendStart();
            SendMode(mode, speed);
            SendApply();
            return;
        }
    }
    step  = 0;
    frame = 0;
    StartEffectThread();
}

void PatriotViperController::StartEffectThread()
{
    try
    {
        effect_thread.Start();
    }
    catch(const std::system_error& e)
    {
        LOG_ERROR("[%s] Could not start the effect thread: %s", DEVICE_NAME, e.what());
    }
}

void PatriotViperController::StopEffectThread()
{
    effect_thread.Stop();
}

Clock::duration PatriotViperController::SendEffectFrame()
{
    // SetMode lets only listed codes start the thread.
    const EffectRow effect = *FindEffect(mode);
    const int       s      = step;
    const int       f      = frame;
    if(f == 0)
    {
        // A new step: the mode again, with the step where its speed pair has 00.
        Send({CMD_MODE, mode});
        Send({speed, static_cast<uint8_t>(s & 0xFF)});
    }
    Send({CMD_MODE, APPLY_FIRST});
    Send({static_cast<uint8_t>(f & 0xFF), 0x00});
    if(f == effect.last_frame)
    {
        frame = 0;
        step  = s == effect.last_step ? 0 : s + 1;
    }
    else
    {
        frame = f + 1;
    }
    return std::chrono::milliseconds(PauseAfter(mode, f, effect.last_frame));
}
