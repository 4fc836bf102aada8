#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringView>

#include "Clock.h"
#include "KervaniBridge.h"
#include "RGBControllerTypes.h"

class QTimer;
class RGBController;
struct UpdateThreadWake;

// One effect for one device of a group.
struct KervaniEffectRequest
{
    QString             effect;
    QColor              color      = QColor(255, 255, 255);
    int                 brightness = 100;
    int                 speed      = 60;
    int                 direction  = 0;
    std::vector<QColor> colors;
    // Shared by every device of a group, so random effects agree; 0 uses the device's identity.
    uint32_t            seed  = 0;
    // Offset of this device's first LED in the group, and the group's LED count (0: single device).
    uint32_t            start = 0;
    uint32_t            total = 0;
};

// The software effects, parsed once from the effect name.
enum class KervaniEffectKind : uint8_t
{
    Unknown,
    Static,
    Breathing,
    Temperature,
    Cycling,
    Random,
    Wave,
    Water,
    Rainbow,
    MulticolorCycling,
    Sunrise,
    RotateStar,
    Meteor,
    CycleBreathing,
    Raining,
    MulticolorWater1,
    MulticolorWater2,
};

// Effect name compared trimmed and without regard to case; allocates nothing.
KervaniEffectKind EffectKindFromName(QStringView name);

// What the router keeps for a device that plays a software effect: the
// request's fields first, then the frame loop's own.
struct EffectRouterDeviceState : KervaniEffectRequest
{
    uint32_t               effective_seed = 0;
    uint32_t               frame_counter  = 0;
    std::vector<rgb_color> previous_frame;

    // Kept by the router beside the effect's fields.
    KervaniEffectKind      kind        = KervaniEffectKind::Unknown;
    uint32_t               device_type = DEVICE_TYPE_UNKNOWN;
    // Render target of the next frame; swapped with previous_frame once written.
    std::vector<rgb_color> frame;
    // A static frame the device has not accepted yet (it was busy).
    bool                   static_unsent = false;
    // Room for a palette too large for the frame's own storage, sized when the
    // effect starts so that no frame allocates; only the renderer writes it.
    mutable std::vector<KervaniRgb> palette_room;
};

// Colour of LED i of n at router time t (seconds).
rgb_color RenderLedColor(const EffectRouterDeviceState& state, uint32_t i, uint32_t n, double t);
// Every LED of a device at time t into out; allocates only while out grows.
void      RenderFrame(const EffectRouterDeviceState& state, uint32_t n, double t, std::vector<rgb_color>& out);

// Strategy for one kind of device: which hardware mode plays an effect, and
// whether software frames are allowed.
class KervaniEffectAdapter
{
public:
    virtual ~KervaniEffectAdapter() = default;
    virtual bool Matches(RGBController* device) = 0;
    virtual int  HardwareMode(RGBController* device, const KervaniEffectRequest& request) = 0;
    virtual bool CanRenderSoftware(RGBController* device) = 0;
};

// The brand's own controllers: exact mode names only, never software frames.
class MotherboardAdapter : public KervaniEffectAdapter
{
public:
    bool Matches(RGBController* device) override;
    int  HardwareMode(RGBController* device, const KervaniEffectRequest& request) override;
    bool CanRenderSoftware(RGBController* device) override;
};

// Memory modules with the ENE chip and their own mode words.
class ENEDramAdapter : public KervaniEffectAdapter
{
public:
    bool Matches(RGBController* device) override;
    int  HardwareMode(RGBController* device, const KervaniEffectRequest& request) override;
    bool CanRenderSoftware(RGBController* device) override;
};

// Every other device, through a table of mode aliases.
class GenericAdapter : public KervaniEffectAdapter
{
public:
    bool Matches(RGBController* device) override;
    int  HardwareMode(RGBController* device, const KervaniEffectRequest& request) override;
    bool CanRenderSoftware(RGBController* device) override;
};

// Plays one effect on one device at a time, through a hardware mode or as
// software frames every 50 ms. Lives on the GUI thread; the frame loop never
// waits for a device.
class KervaniEffectRouter : public QObject
{
    Q_OBJECT

public:
    static constexpr int FRAME_INTERVAL_MS = 50;

    // The process-wide router, made on first use and never destroyed.
    static KervaniEffectRouter* Instance();

    KervaniEffectRouter();
    ~KervaniEffectRouter() override;

    bool Apply(RGBController* device, const KervaniEffectRequest& request, bool force);
    void StopDevice(RGBController* device);
    void StopAll();
    void RetainDevices(const std::vector<RGBController*>& devices);
    void RestartClock();

    static bool IsWaterEffect(const QString& effect);

    // Logs the message and appends it, time-stamped, to "GroupEffectAudit.log";
    // the file is written on a worker thread.
    static void WriteGroupEffectAudit(const QString& message);
    // Directory of the audit file (default: "logs" under the per-user data location).
    static void SetAuditDirectory(const QString& directory);
    // Waits (bounded) until the queued audit lines are on disk.
    static bool FlushGroupEffectAudit(long long timeout_ms = 2000);

    // Process-wide count of ticks since the last "router tick" log line.
    static unsigned int TickCounter();

    // Inspection, for the pages and tests.
    const EffectRouterDeviceState* State(RGBController* device) const;
    std::size_t                    StateCount() const { return states.size(); }
    bool                           IsTimerActive() const;
    bool                           IsClockValid() const { return clock_valid; }
    long long                      ClockElapsedMs() const;

public slots:
    void Tick();

private:
    void Forget(RGBController* device);
    void StopIfIdle();
    void StartSoftwareEffect(RGBController* device, const KervaniEffectRequest& request);
    void ApplyHardwareMode(RGBController* device, int mode_idx, const KervaniEffectRequest& request);
    bool TryWriteStatic(RGBController* device, EffectRouterDeviceState& state);
    void RenderAndWrite(RGBController* device, EffectRouterDeviceState& state);
    void RunDueFollowUps();
    void Audit(RGBController* device, const KervaniEffectRequest& request, bool force, const QString& result, int hw_mode);

    struct FollowUp
    {
        RGBController*    device;
        Clock::time_point due;
    };

    std::vector<std::unique_ptr<KervaniEffectAdapter>> adapters;
    std::map<RGBController*, EffectRouterDeviceState>  states;
    Clock::time_point                                  clock_start{};
    bool                                               clock_valid = false;
    QTimer*                                            frame_timer = nullptr;
    std::vector<FollowUp>                              follow_ups;
    // The devices whose follow-up is due, kept between ticks for its room.
    std::vector<RGBController*>                        due_follow_ups;
    // Devices of the current tick and their update threads' wake-ups; kept to reuse their storage.
    std::vector<RGBController*>                        tick_devices;
    std::vector<std::shared_ptr<UpdateThreadWake>>     tick_wakes;
};
