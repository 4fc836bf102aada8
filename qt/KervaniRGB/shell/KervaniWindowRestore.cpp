// The start-up restore: the last effect, the saved device and group effects,
// the video session with its file "kv_video_state.json", and the music.
#include "KervaniWindow.h"

#include <algorithm>
#include <exception>

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopedValueRollback>

#include "AtomicFile.h"
#include "KervaniBridge.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniJson.h"
#include "KervaniLanguage.h"
#include "KervaniVideoPanel.h"
#include "KervaniVideoReader.h"
#include "KervaniWindowInternal.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

const char*          VIDEO_STATE_FILE      = "kv_video_state.json";
// Upper bound handed to the reader of the video state file: 4 * 1024 * 1024 is 4194304 bytes. A
// read that does not end as FileRead::Read leaves the start without a pending video.
const std::uintmax_t MAX_STATE_FILE_BYTES  = 4 * 1024 * 1024;
const char*          LAST_PROFILE          = "Kervani_Last";

// Waits between attempts at the last effect, in milliseconds. Only an attempt in which no device
// took anything counts towards RESTORE_MAX_ATTEMPTS; waiting for readiness, for a settled device
// list or after an exception reschedules without counting.
const int RESTORE_NOT_READY_MS   = 500;
const int RESTORE_SETTLE_MS      = 800;
const int RESTORE_RETRY_MS       = 1500;
const int RESTORE_EXCEPTION_MS   = 3000;
const int RESTORE_MAX_ATTEMPTS   = 6;

// The first video attempt is queued 8 s after the state was read, later ones 5 s apart. All causes
// share one counter: 24 retries make about two minutes, while missing devices give up once the
// counter stands at 12, about one minute.
const int VIDEO_LOAD_DELAY_MS       = 8000;
const int VIDEO_RETRY_MS            = 5000;
const int VIDEO_MAX_RETRIES         = 24;
const int VIDEO_NO_DEVICE_RETRIES   = 12;

// The music waits for devices up to 24 times, 5 s apart, so about two minutes. The other three
// delays are a minimized start's wait before the music, and the two follow-ups after a rescan: the
// labels, then the devices with effects of their own.
const int MUSIC_RETRY_MS            = 5000;
const int MUSIC_MAX_RETRIES         = 24;
const int MUSIC_LOGIN_DELAY_MS      = 2000;
const int MUSIC_LABEL_REFRESH_MS    = 1200;
const int MUSIC_REAPPLY_MS          = 3200;

bool IsMode(const QString& mode, const char* name)
{
    // Case is ignored here, while the direct comparisons of last_effect with "Music" and "Video"
    // further down are case-sensitive.
    return mode.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A device the music took alone says so on its own row; its group and the
// group's other devices go on with what they ran. A group the music took
// whole, or a device without a record, runs "Music" as a group.
void MarkMusicRow(KervaniDashboard* dashboard, const std::map<QString, KervaniDeviceEffectRecord>& records,
                  RGBController* controller)
{
    if(dashboard == nullptr || controller == nullptr)
    {
        return;
    }
    auto found = records.find(LocationOf(controller));
    if(found != records.end() && !found->second.from_group)
    {
        dashboard->MarkSingleDeviceEffect(controller, QStringLiteral("Music"));
        return;
    }
    dashboard->MarkControllerGroupEffect(controller, QStringLiteral("Music"));
}

// A group's effect that a device without a record of its own does not take:
// outside the music a group's "Music" plays nothing, and its "Video" nothing
// while no video plays or is to be restored (a file that no longer decodes
// gave the start back).
bool GroupEffectLeftBehind(const QString& group_effect, bool video_plays)
{
    return IsMode(group_effect, "Music") || (IsMode(group_effect, "Video") && !video_plays);
}

bool VideoPlays(const KervaniDashboard* dashboard, bool restore_pending)
{
    // A restore still pending counts as playing, so a device in a "Video" group is not given the
    // default white while the video may still start. Without a dashboard only the pending restore
    // counts.
    return restore_pending || (dashboard != nullptr && dashboard->IsScreenEffectRunning());
}

// A device without a record got the white: under a group whose effect it does
// not take, its row names the white, not the group's effect.
void MarkDefaultRow(KervaniDashboard* dashboard, RGBController* controller, bool video_plays)
{
    if(dashboard != nullptr && GroupEffectLeftBehind(dashboard->GroupEffectOf(controller), video_plays))
    {
        dashboard->MarkSingleDeviceEffect(controller, QStringLiteral("Static"));
    }
}

// A record from a group runs as the group's effect, unless the group the
// device is in now runs nothing: that group took it over from another (a
// combine of devices that ran different effects), and the device goes on
// with the effect as its own.
bool RunsAsGroup(const KervaniDashboard* dashboard, const RGBController* controller, bool from_group)
{
    return from_group && dashboard != nullptr && !dashboard->GroupEffectOf(controller).isEmpty();
}

// A group's record labels the group as running it, the device's own its row alone.
void MarkRecordRow(KervaniDashboard* dashboard, RGBController* controller, const QString& mode, bool as_group)
{
    if(dashboard == nullptr)
    {
        return;
    }
    if(as_group)
    {
        dashboard->MarkControllerGroupEffect(controller, mode);
    }
    else
    {
        dashboard->MarkSingleDeviceEffect(controller, mode);
    }
}

// "Multicolor CYCLING" takes its speed from the interval.
int RestoreSpeed(const QString& effect, int speed, int interval)
{
    // The result falls by 6 for each step of the interval and stops at 8: interval 1 gives 100,
    // interval 10 gives 46, and interval 17 would give 4 and so becomes 8. Every other effect
    // keeps the speed passed in.
    return effect == QLatin1String("Multicolor CYCLING") ? std::max(8, 106 - 6 * interval) : speed;
}

// One colour per LED of the device, LED i taking colour (offset + i) mod n.
bool ApplyStaticPattern(RGBController* controller, const std::vector<QColor>& colors, std::size_t offset, int brightness)
{
    // With 3 colours and offset 4, LED 0 takes colour 1, LED 1 colour 2 and LED 2 colour 0. The
    // offset is what lets a pattern run on from one device of a group to the next.
    return ApplyDirectColors(controller, StripFrame(colors, controller->GetLEDCount(), offset), brightness);
}

} // namespace

// ---- The last effect

void KervaniWindow::ScheduleRestore(int delay_ms)
{
    // At most one attempt waits at a time: a call made meanwhile is dropped together with its
    // delay, even a shorter one. With no visible device nothing is queued either, so someone has
    // to call again once devices are listed.
    if(restore_scheduled || restore_done || visible_controllers.empty())
    {
        return;
    }
    restore_scheduled = true;
    Defer(delay_ms, "restore", [this]() {
        // Cleared before the attempt runs, because the attempt may queue the next one; with the
        // flag still set, ScheduleRestore would drop that request and the restore would end
        // unfinished.
        restore_scheduled = false;
        RestoreLastEffectGuarded();
    });
}

// Runs one attempt and turns an exception into a later attempt. RestoreLastEffect reports through
// restore_done and restore_scheduled: done means some branch took the start over, scheduled means
// another attempt is on its way.
void KervaniWindow::RestoreLastEffectGuarded()
{
    // Only C++ exceptions: a crash goes on to the crash handler.
    try
    {
        RestoreLastEffect();
        // The cards take picks again once no attempt is to come.
        if(dashboard != nullptr && (restore_done || !restore_scheduled))
        {
            dashboard->SetAwaitingRestore(false);
        }
        return;
    }
    catch(const std::exception& e)
    {
        LOG_WARNING("[Restore] exception during restore: %s", e.what());
    }
    catch(...)
    {
    }
    // Several branches set restore_done before their last calls, so it may be true when one of
    // those throws. ScheduleRestore refuses while it is set, and without this reset the retry
    // would never be queued.
    restore_done = false;
    LOG_WARNING("[Restore] native exception during restore; retrying");
    ScheduleRestore(RESTORE_EXCEPTION_MS);
}

// One attempt, a ladder in which the first branch that applies ends the restore: music already
// running, a pending video, pending music, the saved records, the groups' own effects, and last
// the single last effect. Branches that finish set restore_done; those that wait call
// ScheduleRestore and leave it false. The order matters, since each later branch would write over
// what an earlier one put on the devices.
void KervaniWindow::RestoreLastEffect()
{
    const bool music_running = effects_page != nullptr && effects_page->IsMusicRunning();
    QByteArray effect_text;
    LOG_INFO("[Restore] called: done=%d visible=%zu music=%d ready=%d", restore_done ? 1 : 0, visible_controllers.size(),
             music_running ? 1 : 0, IsRestoreReady() ? 1 : 0);
    LOG_INFO("[EffectRestore] start: last_effect=%s color=%s brightness=%d speed=%d video_pending=%d music_pending=%d",
             Utf8(last_effect, effect_text), last_color.name().toUtf8().constData(), last_brightness, last_speed,
             video_restore_pending ? 1 : 0, (music_enabled && music_restore_pending) ? 1 : 0);
    // After the exit sequence the devices are shut down: nothing is restored on them.
    if(restore_done || visible_controllers.empty() || quitting)
    {
        return;
    }
    if(music_running)
    {
        // Music that already plays is taken as the user's current state; sending the saved effect
        // now would overwrite its frames.
        LOG_INFO("[Kervani] RestoreLastEffect skipped: music engine is running");
        restore_done = true;
        return;
    }
    // Readiness is polled every 500 ms with no upper limit, since this path does not raise
    // restore_attempts.
    if(!IsRestoreReady())
    {
        ScheduleRestore(RESTORE_NOT_READY_MS);
        return;
    }
    if(video_restore_pending)
    {
        LOG_INFO("[Restore] video session takes priority (no normal-effect transition)");
        // Both flags are set before the call because RestoreVideoGuarded can fail at once. It then
        // ends in RestoreWithoutVideo, which looks for restore_left_to_video, takes restore_done
        // back and runs this method again from inside the call. Set afterwards, they would hide
        // that nested restore's result.
        restore_done          = true;
        restore_left_to_video = true;
        RestoreVideoGuarded();
        // A video that does not play gave the restore back, and it ran.
        if(!restore_left_to_video)
        {
            return;
        }
        // The flag stays set only while a video retry is queued, so that a later failure can still
        // give the start back to the devices' own effects. After a video that started,
        // video_restore_pending is false and the flag falls with it.
        restore_left_to_video = video_restore_pending;
        if(music_enabled && music_restore_pending && !(effects_page != nullptr && effects_page->IsMusicRunning()))
        {
            LOG_INFO("[Restore] restoring music session alongside the video");
            MaybeRestoreMusic();
        }
        return;
    }
    if(dashboard != nullptr)
    {
        // A default white here would label the device's group "Static", and the
        // group step would then replay it in place of what the user last ran.
        const QScopedValueRollback<bool> power_step(restoring_group_power, true);
        dashboard->EnableDefaultGroupOnce();
        dashboard->ApplyStoredGroupPowerOnce();
    }
    if(music_enabled && music_restore_pending)
    {
        LOG_INFO("[Kervani] music restore takes priority over saved effects");
        restore_done = true;
        // The music takes its saved targets, or every device when it saved none.
        if(!music_targets.empty())
        {
            // The music's own targets go in as the skip list. Without it, a target that has no
            // record would first get the default white or its group's effect, and the music would
            // start over that.
            QStringList music_locations;
            for(const KervaniSavedMusicTarget& target : music_targets)
            {
                music_locations.append(target.location);
            }
            RestoreGroupControlledDevices({}, false, music_locations);
        }
        MaybeRestoreMusic();
        return;
    }

    std::vector<RGBController*> active = device_page != nullptr ? device_page->ActiveControllers() : std::vector<RGBController*>();
    if(active.empty())
    {
        // Saved records show that the devices are known and merely switched off, which no waiting
        // changes, so the restore ends and the records stay as they are. With no records the list
        // may simply not be filled yet, and the attempt is repeated after 800 ms.
        if(!device_effect_records.empty())
        {
            LOG_INFO("[Restore] every device is switched off; keeping %zu saved record(s)", device_effect_records.size());
            restore_done = true;
            ShowStatus(tr("设备均已关闭，已保留上次应用的灯效记录"));
            return;
        }
        LOG_INFO("[Restore] no active devices yet; retrying");
        ScheduleRestore(RESTORE_SETTLE_MS);
        // Nothing runs that a pick could overrun.
        if(dashboard != nullptr)
        {
            // Needed here because RestoreLastEffectGuarded leaves the cards locked while an
            // attempt is queued, and this wait can last as long as no device is active.
            dashboard->SetAwaitingRestore(false);
        }
        return;
    }
    std::vector<RGBController*> listed;
    for(RGBController* controller : AllControllers())
    {
        if(controller != nullptr && !controller->GetHidden())
        {
            listed.push_back(controller);
        }
    }
    // The vectors are compared pointer by pointer and in order, so a device added, removed, hidden
    // or moved since the visible list was built counts as a change. Going on would restore to a
    // list that no longer matches the controllers.
    if(listed != visible_controllers)
    {
        LOG_INFO("[Restore] device list still changing; retrying");
        ScheduleRestore(RESTORE_SETTLE_MS);
        return;
    }

    LOG_INFO("[Restore] step: profile begin");
    // The profile goes first so that the records and effects below are applied over it. A missing
    // profile or a failed load is no reason to stop; the steps after it run either way.
    if(services.profile_names)
    {
        std::vector<std::string> names = services.profile_names();
        LOG_INFO("[Restore] step: profile list=%zu", names.size());
        if(std::find(names.begin(), names.end(), LAST_PROFILE) != names.end() && services.load_profile)
        {
            if(services.load_profile(LAST_PROFILE))
            {
                LOG_INFO("[Kervani] official profile restored: Kervani_Last");
                // The profile predates what the user sized since.
                KeepUserZoneSizes();
            }
            else
            {
                LOG_WARNING("[Restore] profile Kervani_Last did not load");
            }
        }
    }
    LOG_INFO("[Restore] step: profile done");

    LOG_INFO("[Restore] step: runtime begin");
    // RestoreRuntimeEffects collects here the devices whose record came from a group that has an
    // effect to replay. It does not play on them itself; the next call does that for whole groups
    // at a time.
    std::vector<RGBController*> to_group;
    // True also means that records were found but nothing was sent, as when each recorded device
    // is switched off. The later branches must not run then, or the last effect would replace what
    // the records say.
    if(RestoreRuntimeEffects(&to_group))
    {
        LOG_INFO("[Restore] step: runtime done");
        restore_done = true;
        RestoreGroupControlledDevices(std::move(to_group), false);
        if(dashboard != nullptr)
        {
            // A selection the rail kept over a rescan stays the user's.
            if(!dashboard->SelectionKeptOverScan())
            {
                dashboard->SelectDefaultGroup();
            }
            // The panel shows what the focused device runs again.
            dashboard->ShowWhatFocusedDeviceRuns();
            dashboard->RefreshEffectPreview();
        }
        ShowStatus(tr("已恢复上次应用的灯效"));
        return;
    }
    if(dashboard != nullptr && dashboard->ApplyRestoredGroupEffects())
    {
        restore_done = true;
        // The groups have just played, hence true: only devices with neither a record nor a usable
        // group effect still need something. The list from the runtime step is empty at this
        // point, since any entry in it would have made that step return true.
        RestoreGroupControlledDevices({}, true);
        dashboard->ShowWhatFocusedDeviceRuns();
        dashboard->ShowSyncedSelection();
        ShowStatus(tr("已恢复分组灯效"));
        return;
    }
    if(music_enabled && music_restore_pending)
    {
        LOG_INFO("[Kervani] RestoreLastEffect skipped: restoring music instead of normal effect");
        restore_done = true;
        MaybeRestoreMusic();
        return;
    }
    if(last_effect == QLatin1String("Music"))
    {
        // Reached when the last effect was music but no saved music session is pending. The
        // pending choice on the effects page gets its chance first; MaybeRestoreMusic then returns
        // by itself if there is nothing for it to do.
        restore_done = true;
        ShowStatus(tr("正在恢复上次的音乐灯效"));
        if(effects_page != nullptr)
        {
            effects_page->ApplyPendingMusic();
        }
        MaybeRestoreMusic();
        return;
    }
    if(last_effect == QLatin1String("Video"))
    {
        restore_done = true;
        LOG_INFO("[Kervani] RestoreLastEffect skipped: video session restores separately");
        return;
    }

    // From here on the effect is neither "Music" nor "Video". EffectAfterMusic reads this field
    // later to know what the devices go back to when the music stops.
    last_non_music_effect            = last_effect;
    // A copy, so every device in the loop and the panels after it get the same colours even if one
    // of the calls between changes last_colors.
    const std::vector<QColor> colors = last_colors;
    const int                 speed  = RestoreSpeed(last_effect, last_speed, last_interval);
    LOG_INFO("[Kervani] RestoreLastEffect: effect=%s active=%zu visible=%zu attempt=%d", Utf8(last_effect, effect_text),
             active.size(), visible_controllers.size(), restore_attempts + 1);
    // With no last effect, or with "Off", there is nothing to fall back on, and a device whose own
    // record fails simply counts as not restored.
    const bool fallback = !last_effect.isEmpty() && !IsMode(last_effect, "Off");
    int        restored = 0;
    for(RGBController* controller : active)
    {
        if(controller == nullptr)
        {
            continue;
        }
        bool ok = false;
        if(device_effect_records.count(LocationOf(controller)) != 0)
        {
            // The device's own record comes first and the last effect only stands in when that
            // fails. ApplyEffectByName does not go through the record, so NoteDeviceRuns has to
            // follow it to state what the device runs now.
            ok = RestoreDeviceEffect(controller);
            if(!ok && fallback
               && ApplyEffectByName(controller, last_effect, last_color, last_brightness, speed,
                                    static_cast<unsigned int>(last_direction), colors))
            {
                NoteDeviceRuns(controller, last_effect, colors, last_brightness, speed, last_direction);
                ok = true;
            }
        }
        else
        {
            // A device without a record gets the default and not the last effect: the last effect
            // was never noted for it, and would otherwise spread to a device that was added since.
            ok = ApplyDeviceDefault(controller);
            if(ok)
            {
                MarkDefaultRow(dashboard, controller, VideoPlays(dashboard, video_restore_pending));
            }
        }
        restored += ok ? 1 : 0;
    }

    // One device that took its effect is enough to end the restore; the others are not tried
    // again. With none, attempts 1 to 5 each queue another after 1.5 s, and the sixth gives up, so
    // the waits add up to 7.5 s.
    if(restored == 0)
    {
        restore_attempts++;
        LOG_WARNING("[Kervani] RestoreLastEffect failed for effect=%s (attempt %d)", Utf8(last_effect, effect_text),
                    restore_attempts);
        if(restore_attempts < RESTORE_MAX_ATTEMPTS)
        {
            ScheduleRestore(RESTORE_RETRY_MS);
            return;
        }
        restore_done = true;
        ShowStatus(tr("无法恢复上次灯效：%1（已保留设置，可手动重新选择）").arg(EffectLabel(last_effect)));
    }
    else
    {
        restore_done     = true;
        restore_attempts = 0;
        ShowStatus(tr("已恢复上次灯效：%1").arg(EffectLabel(last_effect)));
        if(dashboard != nullptr)
        {
            // Sets the panel to the last effect first; the two calls after it then correct the
            // view for the focused device and the selection. In the opposite order the last effect
            // would cover what they show.
            dashboard->SetCurrentEffect(last_effect, last_color, last_brightness, speed, last_direction, colors);
            // A device without a record got the default white: the panel
            // shows what the focused device runs, and the line whether the
            // selection runs it.
            dashboard->ShowWhatFocusedDeviceRuns();
            dashboard->ShowSyncedSelection();
        }
        // The name is checked before EffectTypeIndex turns it into an index, so a saved name the
        // page does not know leaves the page as it is.
        if(effects_page != nullptr && IsKnownEffectName(last_effect))
        {
            effects_page->ShowEffect(EffectTypeIndex(last_effect), last_color, last_brightness, speed, last_direction, colors,
                                     last_interval);
        }
        if(device_page != nullptr)
        {
            device_page->UpdateStatusLabel();
        }
    }
    if(effects_page != nullptr)
    {
        // Reached after a success and after giving up alike, but not while another attempt is
        // queued, because that path returns earlier. Music is therefore started over a settled
        // state.
        effects_page->ApplyPendingMusic();
    }
    MaybeRestoreMusic();
}

// Gives one device back what its record says and returns whether the device took it. False also
// covers a device with no record and a record with nothing to replay here, so callers can fall
// back. The music paths use it as well, for targets that keep an effect of their own.
bool KervaniWindow::RestoreDeviceEffect(RGBController* controller)
{
    if(controller == nullptr)
    {
        return false;
    }
    // A device of the music gets it back from the music restore: no frame plays "Music".
    auto found = device_effect_records.find(LocationOf(controller));
    if(found == device_effect_records.end() || found->second.mode.isEmpty() || IsMode(found->second.mode, "Off")
       || IsMode(found->second.mode, "Music"))
    {
        return false;
    }
    // A reference into the map, and the log line at the end still reads both it and the iterator,
    // so no call made in between may erase this device's entry.
    const KervaniDeviceEffectRecord& record = found->second;
    QByteArray                       location, mode;
    // Under its group's control the device runs what the group runs now: the
    // group may have moved on while the device was away.
    const QString group_effect = record.from_group && dashboard != nullptr ? dashboard->GroupEffectOf(controller) : QString();
    if(GroupEffectReplays(group_effect))
    {
        // The dashboard sends the group's present effect, and the record's own mode, colours and
        // speed are not used. If the record says "Static" while the group has since gone to
        // "Multicolor CYCLING", the device gets the latter.
        const bool taken = dashboard->PlayGroupEffectOn({ controller }) > 0;
        LOG_INFO("[Kervani] device effect restored: %s mode=%s result=%d (its group's)", Utf8(found->first, location),
                 Utf8(group_effect, mode), taken ? 1 : 0);
        return taken;
    }
    bool result = ApplyRecordToDevice(controller, record, 0);
    // A group's record in a group that runs nothing leaves the row as it
    // reads: the combine named it, and at a start the runtime step does.
    if(result && (!record.from_group || RunsAsGroup(dashboard, controller, true)))
    {
        MarkRecordRow(dashboard, controller, record.mode, record.from_group);
    }
    LOG_INFO("[Kervani] device effect restored: %s mode=%s result=%d", Utf8(found->first, location), Utf8(record.mode, mode),
             result ? 1 : 0);
    return result;
}

// Serves the active devices that no record covers. Each one either joins its group's effect, gets
// the default, or is left alone because its group has already played or runs something that is not
// replayed. The return value counts the devices that took something.
int KervaniWindow::RestoreGroupControlledDevices(std::vector<RGBController*> to_group, bool groups_played,
                                                 const QStringList& skip)
{
    if(device_page == nullptr)
    {
        return 0;
    }
    // What each group runs before a default marks one "Static". A group's
    // earlier effect outlives its video only in its devices' records from the
    // group, and the runtime step has set the group back to it when one was there.
    const bool                  video_plays = VideoPlays(dashboard, video_restore_pending);
    // Sorting ends before anything is sent. If the first of two such devices in an idle group got
    // its white inside this loop, the group could already read "Static" when the second is looked
    // at, and that one would be sorted as following a group effect.
    std::vector<RGBController*> unset;
    for(RGBController* controller : device_page->ActiveControllers())
    {
        // Devices already handed in are not added twice, those on the skip list belong to the
        // caller, and those with a record have been dealt with through it.
        if(controller == nullptr || HasController(to_group, controller) || skip.contains(LocationOf(controller))
           || device_effect_records.count(LocationOf(controller)) != 0)
        {
            continue;
        }
        const QString group_effect = dashboard != nullptr ? dashboard->GroupEffectOf(controller) : QString();
        if(group_effect.isEmpty() || GroupEffectLeftBehind(group_effect, video_plays))
        {
            unset.push_back(controller);
        }
        else if(GroupEffectReplays(group_effect) && !groups_played)
        {
            to_group.push_back(controller);
        }
    }
    int taken = 0;
    if(!to_group.empty() && dashboard != nullptr)
    {
        taken += dashboard->PlayGroupEffectOn(to_group);
    }
    for(RGBController* controller : unset)
    {
        if(!ApplyDeviceDefault(controller))
        {
            continue;
        }
        taken++;
        // Uses the value taken before the loops, so the rows are named by the same rule that
        // sorted the devices.
        MarkDefaultRow(dashboard, controller, video_plays);
    }
    // Nothing to do means no log line and no label refresh. Reading to_group here works because
    // PlayGroupEffectOn was given the list without a move.
    if(to_group.empty() && unset.empty())
    {
        return 0;
    }
    LOG_INFO("[Restore] step: group-controlled devices=%zu unset=%zu taken=%d", to_group.size(), unset.size(), taken);
    if(dashboard != nullptr)
    {
        dashboard->RefreshGroupLabels();
    }
    return taken;
}

// Sends the effect each active device already runs once more. Only effects the router is not
// animating need this, since they went out once and no later frame would bring them back. "Off",
// "Music" and "Video" are left out, as none of them can be sent as a record.
void KervaniWindow::ReapplyWhatRuns()
{
    // The screen and the canvas drive their devices on their own timers.
    if(device_page == nullptr || dashboard == nullptr || dashboard->IsScreenEffectRunning() || dashboard->IsCanvasEnabled())
    {
        return;
    }
    for(RGBController* controller : device_page->ActiveControllers())
    {
        // The router's frames follow the device's LED count: what it animates
        // runs on as it is, in step with the rest of its group.
        const EffectRouterDeviceState* playing = KervaniEffectRouter::Instance()->State(controller);
        // A null state means the router holds nothing for this device, and a Static state has no
        // running frames; both go on to be sent again.
        if(playing != nullptr && playing->kind != KervaniEffectKind::Static)
        {
            continue;
        }
        const KervaniDashboard::DeviceRun* run = dashboard->RunOf(controller);
        if(run == nullptr || IsMode(run->effect, "Off") || IsMode(run->effect, "Music") || IsMode(run->effect, "Video"))
        {
            continue;
        }
        // Built from the dashboard's view of what runs now, not from device_effect_records, which
        // may say something else for a device that follows its group. The record is temporary and
        // is not stored here.
        KervaniDeviceEffectRecord record;
        record.mode       = run->effect;
        record.colors     = run->colors;
        // With an empty colour list the record keeps its default colour, as front() must not be
        // called on an empty vector.
        record.color      = run->colors.empty() ? record.color : run->colors.front();
        record.brightness = run->brightness;
        record.speed      = run->speed;
        record.direction  = run->direction;
        ApplyRecordToDevice(controller, record, 0);
    }
}

// Picks the effect that follows the music: the last one noted as not being music, else
// last_effect, else "Static". With last_effect "Music" and "Multicolor CYCLING" noted before it,
// the result is "Multicolor CYCLING". It never returns "Music", which would send the caller in a
// circle.
QString KervaniWindow::EffectAfterMusic() const
{
    if(!last_non_music_effect.isEmpty() && last_non_music_effect != QLatin1String("Music"))
    {
        return last_non_music_effect;
    }
    if(!last_effect.isEmpty() && last_effect != QLatin1String("Music"))
    {
        return last_effect;
    }
    return QStringLiteral("Static");
}

// Rewrites the records that say "Music" to the effect that follows it. Records with another mode
// are not touched, so a device that kept its own effect beside the music keeps that record.
void KervaniWindow::RememberEffectAfterMusic()
{
    // Every device the music held runs this effect from now on, switched off
    // or not here: switched on, and after a restart, it gets it back.
    QStringList left_music;
    // The locations are collected first, so the walk over the map is over before RememberEffectAt
    // begins to change records.
    for(const auto& [location, record] : device_effect_records)
    {
        if(IsMode(record.mode, "Music"))
        {
            left_music.append(location);
        }
    }
    if(left_music.isEmpty())
    {
        return;
    }
    const QString effect = EffectAfterMusic();
    const int     speed  = RestoreSpeed(effect, last_speed, last_interval);
    for(const QString& location : left_music)
    {
        RememberEffectAt(location, effect, last_colors, last_color, last_brightness, speed, last_direction);
    }
    // One save for the whole list after the loop, instead of one for each device.
    SaveDeviceRecords(left_music);
}

// Puts the devices back on a normal effect once the music has stopped. It returns while the music
// still runs, because its frames would overwrite whatever is sent here, and during the exit
// sequence.
void KervaniWindow::RestoreEffectAfterMusic()
{
    if(quitting || effects_page == nullptr || effects_page->IsMusicRunning() || device_page == nullptr)
    {
        return;
    }
    const QString             effect = EffectAfterMusic();
    const int                 speed  = RestoreSpeed(effect, last_speed, last_interval);
    const std::vector<QColor> colors = last_colors;
    // Comes before the check for active devices on purpose: with everything switched off nothing
    // can be sent, but the records must still stop saying "Music".
    RememberEffectAfterMusic();
    std::vector<RGBController*> active = device_page->ActiveControllers();
    if(visible_controllers.empty() || active.empty())
    {
        return;
    }
    int applied = 0;
    for(RGBController* controller : active)
    {
        if(controller != nullptr
           && ApplyEffectByName(controller, effect, last_color, last_brightness, speed, static_cast<unsigned int>(last_direction),
                                colors))
        {
            NoteDeviceRuns(controller, effect, colors, last_brightness, speed, last_direction);
            applied++;
        }
    }
    // The records rewritten above stay even when no device took the effect; only the panels are
    // left unchanged.
    if(applied == 0)
    {
        ShowStatus(tr("音乐灯效已停止，但无法恢复上次灯效：%1").arg(EffectLabel(effect)));
        return;
    }
    ShowStatus(tr("音乐灯效已停止，已恢复上次灯效：%1").arg(EffectLabel(effect)));
    if(dashboard != nullptr)
    {
        dashboard->SetCurrentEffect(effect, last_color, last_brightness, speed, last_direction, colors);
    }
    if(IsKnownEffectName(effect))
    {
        effects_page->ShowEffect(EffectTypeIndex(effect), last_color, last_brightness, speed, last_direction, colors,
                                 last_interval);
    }
    device_page->UpdateStatusLabel();
}

// ---- Saved group and device effects

bool KervaniWindow::RestoreRuntimeEffects(std::vector<RGBController*>* to_group)
{
    // Replays the saved file, which holds a "group" object and a "devices" array. The group is
    // tried first, and if any of its devices is here the array is not read at all. True tells the
    // caller that the saved state has been dealt with, false that the next source should be tried.
    if(services.config_dir.empty())
    {
        return false;
    }
    // What a failed write owes is what the file is to hold.
    FileRead      found    = FileRead::Missing;
    QJsonDocument document = ReadLastEffect(found);
    if(found != FileRead::Read)
    {
        return false;
    }
    const QJsonObject root = document.object();

    // The number of LEDs of all visible devices together. With each device's start it lets the
    // router treat several devices as one strip: for devices of 10 and 20 LEDs the total is 30,
    // and a group starts them at 0 and 10.
    uint32_t total = 0;
    for(RGBController* controller : visible_controllers)
    {
        total += controller != nullptr ? static_cast<uint32_t>(controller->GetLEDCount()) : 0;
    }
    // Read once and shared by each request of this restore, so the devices' software frames start
    // from the same seed. The mask keeps the low 32 bits of the millisecond clock.
    const uint32_t seed = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch() & 0xFFFFFFFFLL);
    auto request_for    = [&](const QString& mode, const std::vector<QColor>& colors, int brightness, int speed,
                           int direction, uint32_t start) {
        KervaniEffectRequest request;
        request.effect     = mode;
        // front() needs at least one colour, so each list passed in must not be empty; the lists
        // here come from ReadColorList.
        request.color      = colors.front();
        request.brightness = brightness;
        request.speed      = speed;
        request.direction  = direction;
        request.colors     = colors;
        request.seed       = seed;
        request.start      = start;
        request.total      = total;
        return request;
    };
    // "Static" goes out as direct colours, anything else through the router's software frames.
    auto apply = [&](RGBController* controller, const QString& mode, const std::vector<QColor>& colors, int brightness,
                     int speed, int direction, uint32_t offset) {
        const bool applied =
            IsMode(mode, "Static")
                ? ApplyStaticPattern(controller, colors, offset, brightness)
                : KervaniEffectRouter::Instance()->Apply(controller, request_for(mode, colors, brightness, speed, direction, offset),
                                                         true);
        // Noted only on success, so a device that refused the effect is not listed as running it.
        if(applied)
        {
            NoteDeviceRuns(controller, mode, colors, brightness, speed, direction);
        }
        return applied;
    };
    // The device page's switch; without a page every device counts as switched on.
    std::vector<RGBController*> active;
    bool                        active_read = false;
    auto is_off = [&](RGBController* controller) {
        if(device_page == nullptr)
        {
            return false;
        }
        // The list of active devices is fetched on the first question and kept, so all devices in
        // this restore are judged by the same state of the switches.
        if(!active_read)
        {
            active      = device_page->ActiveControllers();
            active_read = true;
        }
        return !HasController(active, controller);
    };

    const QJsonObject group = root.value(QStringLiteral("group")).toObject();
    if(!group.isEmpty())
    {
        QStringList locations;
        for(const QJsonValue& value : group.value(QStringLiteral("locations")).toArray())
        {
            locations.append(value.toString());
        }
        const QString             mode       = group.value(QStringLiteral("mode")).toString();
        // A missing value falls back to brightness 100, speed 50 and direction 0; the device
        // entries below use the same defaults.
        const int                 brightness = ReadJsonInt(group, "brightness", 100);
        const int                 speed      = ReadJsonInt(group, "speed", 50);
        const int                 direction  = ReadJsonInt(group, "direction", 0);
        const std::vector<QColor> colors     = ReadColorList(group);
        uint32_t                  offset     = 0;
        int                       restored   = 0;
        int                       matched    = 0;
        for(RGBController* controller : visible_controllers)
        {
            if(controller == nullptr || !locations.contains(LocationOf(controller)))
            {
                continue;
            }
            // A switched-off device gets no frames, but its row still names the saved effect, so
            // the record and the page agree.
            if(is_off(controller))
            {
                if(dashboard != nullptr)
                {
                    dashboard->MarkSingleDeviceEffect(controller, mode);
                }
            }
            else if(apply(controller, mode, colors, brightness, speed, direction, offset))
            {
                restored++;
                if(dashboard != nullptr)
                {
                    dashboard->MarkSingleDeviceEffect(controller, mode);
                }
            }
            matched++;
            // Moves on for each matched device, also for one that is switched off, so the others
            // keep their place in the pattern. With three devices of 10 LEDs and the second one
            // off, the third still starts at 20. The order is that of the visible list, not of the
            // saved locations.
            offset += static_cast<uint32_t>(controller->GetLEDCount());
        }
        if(restored > 0)
        {
            if(dashboard != nullptr)
            {
                dashboard->SetCurrentEffect(mode, colors.front(), brightness, speed, direction, colors);
            }
            LOG_INFO("[Kervani] runtime group effect restored: %d device(s)", restored);
            return true;
        }
        // Devices of the group are here though none took the effect, so the saved group still
        // stands and the fallbacks must not replace it. Only when no saved location matches does
        // the code go on to the device entries.
        if(matched > 0)
        {
            LOG_INFO("[EffectRestore] group records kept: %d device(s) switched off", matched);
            return true;
        }
    }

    const QJsonArray entries = root.value(QStringLiteral("devices")).toArray();
    if(visible_controllers.empty())
    {
        return false;
    }
    int                 found_count = 0;
    int                 group_count = 0;
    int                 applied     = 0;
    QString             last_mode;
    std::vector<QColor> last_applied_colors;
    int                 last_applied_brightness = 100;
    int                 last_applied_speed      = 50;
    int                 last_applied_direction  = 0;
    for(RGBController* controller : visible_controllers)
    {
        if(controller == nullptr)
        {
            continue;
        }
        const QString location = LocationOf(controller);
        // The first entry with this location wins if the file has duplicates. An entry whose
        // location is not a string never matches.
        auto          entry_it = std::find_if(entries.begin(), entries.end(), [&](const QJsonValue& value) {
            QJsonValue entry_location = value.toObject().value(QStringLiteral("location"));
            return entry_location.isString() && entry_location.toString() == location;
        });
        const QJsonObject entry = entry_it == entries.end() ? QJsonObject() : (*entry_it).toObject();
        const QString     mode  = entry.value(QStringLiteral("mode")).toString();
        // A device of the music is the music restore's, not a frame to replay here.
        if(entry_it == entries.end() || IsMode(mode, "Music"))
        {
            // Skipped before found_count goes up: if the file lists nothing but music devices, all
            // counters stay 0 and the method returns false, which leaves the caller free to try
            // its other sources.
            continue;
        }
        found_count++;
        const std::vector<QColor> colors     = ReadColorList(entry);
        const int                 brightness = ReadJsonInt(entry, "brightness", 100);
        const int                 speed      = ReadJsonInt(entry, "speed", 50);
        const int                 direction  = ReadJsonInt(entry, "direction", 0);
        const QJsonValue          group_flag = entry.value(QStringLiteral("from_group"));
        const bool                from_group = group_flag.isBool() ? group_flag.toBool() : true;
        // An entry of an older file, without the key, labels its group.
        const bool as_group = group_flag.isBool() ? RunsAsGroup(dashboard, controller, from_group) : true;
        // The group's effect the device got last; it runs what the group runs now.
        if(from_group && to_group != nullptr && dashboard != nullptr
           && GroupEffectReplays(dashboard->GroupEffectOf(controller)))
        {
            if(!is_off(controller))
            {
                to_group->push_back(controller);
                group_count++;
            }
            continue;
        }
        auto mark = [&]() { MarkRecordRow(dashboard, controller, mode, as_group); };
        if(is_off(controller))
        {
            mark();
            QByteArray location_text, mode_text;
            LOG_INFO("[EffectRestore] %s stays switched off; record kept (mode=%s)", Utf8(location, location_text),
                     Utf8(mode, mode_text));
            continue;
        }
        // Offset 0 for each device: entries are independent of each other, so every device starts
        // its pattern at the first colour, unlike the running offset in the group block.
        if(!apply(controller, mode, colors, brightness, speed, direction, 0))
        {
            continue;
        }
        applied++;
        // Overwritten by each device that took its effect, so the panel below shows the last of
        // them. If "Static" and then "Multicolor CYCLING" were applied, it shows "Multicolor
        // CYCLING".
        last_mode               = mode;
        last_applied_colors     = colors;
        last_applied_brightness = brightness;
        last_applied_speed      = speed;
        last_applied_direction  = direction;
        mark();
    }
    if(applied > 0)
    {
        if(dashboard != nullptr && !last_mode.isEmpty() && !last_applied_colors.empty())
        {
            dashboard->SetCurrentEffect(last_mode, last_applied_colors.front(), last_applied_brightness, last_applied_speed,
                                        last_applied_direction, last_applied_colors);
        }
        QByteArray mode_text;
        LOG_INFO("[EffectRestore] normal applied: mode=%s brightness=%d speed=%d devices=%d", Utf8(last_mode, mode_text),
                 last_applied_brightness, last_applied_speed, applied);
        LOG_INFO("[Kervani] runtime device effect restored: %d device(s)", applied);
    }
    else if(group_count > 0)
    {
        LOG_INFO("[EffectRestore] %d device(s) take what their group runs", group_count);
    }
    else if(found_count > 0)
    {
        LOG_INFO("[EffectRestore] normal records kept: %d device(s) switched off", found_count);
    }
    else
    {
        return false;
    }
    if(dashboard != nullptr)
    {
        dashboard->RefreshGroupLabels();
    }
    return true;
}

// ---- Video

void KervaniWindow::SaveVideoState(bool report)
{
    // Writes the whole session anew from the dashboard and the window on each call. That is why a
    // failed write needs no buffer: the next call produces the current state again.
    if(dashboard == nullptr || services.config_dir.empty())
    {
        return;
    }
    // The targets noted when the video was applied come first; the present selection only fills in
    // when none were noted, as the user may have selected other rows since.
    const QStringList targets = video_targets.isEmpty() ? dashboard->SelectedDeviceLocations() : video_targets;
    QJsonObject       state;
    state.insert(QStringLiteral("file_source"), dashboard->IsVideoFileSource());
    state.insert(QStringLiteral("group_id"), video_group_id);
    state.insert(QStringLiteral("mode"), dashboard->VideoPlaybackMode());
    state.insert(QStringLiteral("path"), dashboard->VideoSourcePath());
    // This value decides the next start: LoadVideoState queues a restore only when it was saved as
    // true.
    state.insert(QStringLiteral("running"), dashboard->IsScreenEffectRunning());
    state.insert(QStringLiteral("targets"), QJsonArray::fromStringList(targets));
    state.insert(QStringLiteral("volume"), dashboard->VideoVolume());
    std::string error;
    if(!WriteFileAtomically(services.config_dir / VIDEO_STATE_FILE,
                            QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString(), error))
    {
        // Written from the window's state again by the next save: logged once while it lasts.
        if(!video_state_owed)
        {
            LOG_ERROR("[EffectSave] %s not written: %s", VIDEO_STATE_FILE, error.c_str());
        }
        // Stays set until a write succeeds, which silences repeated log lines. SaveFailed is still
        // called each time with the caller's wish to report.
        video_state_owed = true;
        SaveFailed(report);
        return;
    }
    video_state_owed = false;
    SaveDone();
    QByteArray mode, path;
    LOG_INFO("[EffectSave] video: running=%d file_source=%d mode=%s volume=%d group=%d targets=%zu path=%s",
             dashboard->IsScreenEffectRunning() ? 1 : 0, dashboard->IsVideoFileSource() ? 1 : 0,
             Utf8(dashboard->VideoPlaybackMode(), mode), dashboard->VideoVolume(), video_group_id,
             static_cast<std::size_t>(targets.size()), Utf8(dashboard->VideoSourcePath(), path));
}

// Reads the saved session into the saved_video fields and queues its restore. It must run before
// the first attempt at the last effect for the video to take priority, because RestoreLastEffect
// looks at video_restore_pending.
void KervaniWindow::LoadVideoState()
{
    if(services.config_dir.empty())
    {
        return;
    }
    FileRead      found    = FileRead::Missing;
    QJsonDocument document = ReadKervaniJsonFile(services.config_dir / VIDEO_STATE_FILE, MAX_STATE_FILE_BYTES, found);
    if(found != FileRead::Read)
    {
        return;
    }
    const QJsonObject state   = document.object();
    const QJsonValue  running = state.value(QStringLiteral("running"));
    const QJsonValue  file    = state.value(QStringLiteral("file_source"));
    // Missing or mistyped values lean to the quiet side for "running", which becomes false, while
    // "file_source" becomes true. A group of -1 means no group, since RestoreVideo only accepts 0
    // and above.
    const bool        is_running  = running.isBool() && running.toBool();
    const bool        file_source = file.isBool() ? file.toBool() : true;
    const QString     mode        = state.value(QStringLiteral("mode")).toString();
    const QString     path        = state.value(QStringLiteral("path")).toString();
    const int         group       = ReadJsonInt(state, "group_id", -1);
    // A volume outside the range is pulled to its edge: 250 becomes 100 and -5 becomes 0.
    const int         volume      = std::clamp(ReadJsonInt(state, "volume", 100), 0, 100);
    QStringList       targets;
    for(const QJsonValue& value : state.value(QStringLiteral("targets")).toArray())
    {
        if(value.isString())
        {
            targets.append(value.toString());
        }
    }
    QByteArray mode_text, path_text;
    LOG_INFO("[EffectRestore] persisted video: running=%d file_source=%d mode=%s group=%d targets=%d volume=%d path=%s",
             is_running ? 1 : 0, file_source ? 1 : 0, Utf8(mode, mode_text), group, static_cast<int>(targets.size()), volume,
             Utf8(path, path_text));
    if(!is_running)
    {
        return;
    }
    video_restore_pending   = true;
    saved_video_path        = path;
    saved_video_mode        = mode;
    saved_video_volume      = volume;
    saved_video_group_id    = group;
    saved_video_file_source = file_source;
    saved_video_targets     = targets;
    LOG_INFO("[Kervani] video restore pending: %s", path_text.constData());
    // Often not the attempt that counts. RestoreLastEffect may start the video earlier, and this
    // step then finds nothing pending; if the early attempt queued a retry, the chain number makes
    // this step do nothing.
    QueueVideoRestore(VIDEO_LOAD_DELAY_MS);
}

void KervaniWindow::QueueVideoRestore(int delay_ms)
{
    // The newest step is the next attempt; one queued before it does nothing.
    const unsigned int chain = ++video_restore_chain;
    Defer(delay_ms, "video restore", [this, chain]() {
        if(chain == video_restore_chain)
        {
            RestoreVideoGuarded();
        }
    });
}

// Every way of giving up on the video ends here. If RestoreLastEffect had left the start to the
// video, it is run now; if it had not, clearing the pending flag is enough, because an attempt
// still to come will no longer stop at the video.
void KervaniWindow::RestoreWithoutVideo(const QString& notice)
{
    // Must be false before the nested restore below, or RestoreLastEffect would take its video
    // branch again and come straight back here.
    video_restore_pending = false;
    video_restore_retries = 0;
    // The saved state stays for a later start; this one restores the devices' own effects.
    if(restore_left_to_video)
    {
        // The flag is cleared first, since the outer RestoreLastEffect may still be on the stack
        // and reads it to learn that the devices' restore has already run. restore_done has to be
        // false or the nested attempt would return at once.
        restore_left_to_video = false;
        restore_done          = false;
        RestoreLastEffectGuarded();
    }
    // After the restore's own line, which it replaces.
    if(!notice.isEmpty())
    {
        ShowStatus(notice);
    }
}

// Runs one video attempt. Exceptions draw on the same counter as ordinary retries, so an attempt
// that throws each time ends after 24 retries and gives the start back without a notice.
void KervaniWindow::RestoreVideoGuarded()
{
    // Only C++ exceptions: a crash goes on to the crash handler.
    try
    {
        RestoreVideo();
        return;
    }
    catch(const std::exception& e)
    {
        LOG_WARNING("[Kervani] exception during video restore: %s", e.what());
    }
    catch(...)
    {
    }
    LOG_WARNING("[Kervani] native exception during video restore; retrying");
    if(video_restore_retries < VIDEO_MAX_RETRIES)
    {
        video_restore_retries++;
        QueueVideoRestore(VIDEO_RETRY_MS);
        return;
    }
    RestoreWithoutVideo(QString());
}

// One attempt at the saved video, in a fixed order: devices present, source playable, targets
// selected, source and volume set, then the start. Nothing on the dashboard's selection changes
// until the source has passed, so a vanished file leaves the rows alone. Each exit either queues a
// retry, gives the start back, or clears the pending flag after success.
void KervaniWindow::RestoreVideo()
{
    if(!video_restore_pending || dashboard == nullptr || quitting)
    {
        return;
    }
    QByteArray path_text;
    Utf8(saved_video_path, path_text);
    LOG_INFO("[Kervani] video restore begin: group=%d targets=%zu file=%d path=%s", saved_video_group_id,
             static_cast<std::size_t>(saved_video_targets.size()), saved_video_file_source ? 1 : 0, path_text.constData());
    if(visible_controllers.empty() || (device_page != nullptr && device_page->ActiveControllers().empty()))
    {
        // The counter is shared with failed starts. From 0 it allows 12 retries of 5 s, so devices
        // get about a minute to appear, and fewer if other failures have already used some of it.
        if(video_restore_retries < VIDEO_NO_DEVICE_RETRIES)
        {
            ScheduleVideoRestoreRetry(QStringLiteral("no active devices"));
        }
        else
        {
            AbortVideoRestore(QStringLiteral("no active devices"));
        }
        return;
    }
    if(saved_video_file_source)
    {
        if(saved_video_path.isEmpty())
        {
            // No path means there is nothing to tell the user about, hence the empty notice; a
            // path to a file that has gone gets one.
            RestoreWithoutVideo(QString());
            return;
        }
        if(!QFileInfo::exists(saved_video_path))
        {
            RestoreWithoutVideo(tr("上次的视频源已不存在，未恢复视频灯效"));
            return;
        }
        // A file there that does not decode stays so: no retry, no card on the start's path.
        dashboard->SetVideoSource(saved_video_path, saved_video_mode);
        KervaniVideoPanel* panel = dashboard->findChild<KervaniVideoPanel*>();
        if(panel != nullptr && !panel->OpenCurrentSource(false))
        {
            QByteArray error;
            LOG_WARNING("[Kervani] video restore: the source does not play (%s); this start goes on without it: %s",
                        panel->Reader() != nullptr ? Utf8(panel->Reader()->LastError(), error) : "not a readable file",
                        path_text.constData());
            RestoreWithoutVideo(tr("上次的视频无法播放，本次启动未恢复视频灯效"));
            return;
        }
        if(panel != nullptr)
        {
            // The source was opened only to find out whether it plays. The reader is closed again
            // because the targets are not selected yet and the real start comes further down.
            panel->CloseReader();
        }
    }
    // A video a list change stopped plays again where it played; the rows the
    // user has selected stay selected.
    const bool        resume      = video_running_at_scan_start;
    // Taken before the calls below change the selection. Either the group or the rows are kept,
    // never both, and outside a resume they stay -1 and empty, so nothing is put back at the end.
    const bool        kept_groups = resume && dashboard->OnlyGroupsSelected();
    const int         kept_group  = kept_groups ? dashboard->SelectedGroupId() : -1;
    const QStringList kept_rows   = resume && !kept_groups ? dashboard->SelectedDeviceLocations() : QStringList();
    std::vector<RGBController*> targets;
    bool                        group = false;
    // The group is preferred; if its id can no longer be selected, the saved device locations are
    // tried. The variable group records which way was taken, and the labels and the noted session
    // below depend on it.
    if(saved_video_group_id >= 0 && dashboard->SelectGroupById(saved_video_group_id))
    {
        dashboard->ApplyModeToLedGroup(QStringLiteral("Video"));
        dashboard->MarkSelectedGroupEffect(QStringLiteral("Video"), dashboard->CurrentColor(), dashboard->CurrentBrightness(),
                                           dashboard->CurrentSpeed(), dashboard->CurrentDirection(), dashboard->CurrentColors());
        LOG_INFO("[Kervani] restoring video group effect: id=%d", saved_video_group_id);
        targets = dashboard->TargetControllers(false);
        group   = true;
    }
    else if(!saved_video_targets.isEmpty() && dashboard->SelectDevicesByLocation(saved_video_targets))
    {
        targets = dashboard->TargetControllers(false);
    }
    // Covers a failed selection as well as a group without any target device. This aborts at once
    // instead of using up the retries.
    if(targets.empty())
    {
        LOG_WARNING("[Kervani] video restore: target selection failed (group=%d targets=%zu)", saved_video_group_id,
                    static_cast<std::size_t>(saved_video_targets.size()));
        AbortVideoRestore(QStringLiteral("no target selection"));
        return;
    }
    const char* source = saved_video_file_source ? "file" : "screen";
    if(saved_video_file_source)
    {
        dashboard->SetVideoSource(saved_video_path, saved_video_mode);
    }
    else
    {
        dashboard->SelectVideoScreenSource();
    }
    dashboard->SetVideoVolume(saved_video_volume);
    LOG_INFO("[Kervani] restoring video effect: source=%s path=%s", source, path_text.constData());
    // The start is a toggle, so it is called only while nothing runs. Its success can only be seen
    // by asking IsScreenEffectRunning again afterwards, and a failure there queues a retry with
    // the session still pending.
    if(!dashboard->IsScreenEffectRunning())
    {
        if(effects_page != nullptr && effects_page->IsMusicRunning())
        {
            std::vector<RGBController*> lanes = dashboard->TargetControllers(false);
            LOG_INFO("[Kervani] music lanes replaced for restored video on %zu target(s)", lanes.size());
            // The music lets go of the video's targets before the start; otherwise both would
            // write frames to the same devices. Music on other devices goes on.
            effects_page->RemoveMusicTargets(lanes);
        }
        dashboard->ToggleScreenEffect();
    }
    if(!dashboard->IsScreenEffectRunning())
    {
        ScheduleVideoRestoreRetry(QStringLiteral("video start failed"));
        return;
    }
    LOG_INFO("[EffectRestore] video applied: source=%s path=%s group=%d targets=%zu", source, path_text.constData(),
             saved_video_group_id, static_cast<std::size_t>(saved_video_targets.size()));
    // The rows of the devices it went to alone say what they run, not their mode's name.
    for(RGBController* controller : group ? std::vector<RGBController*>() : targets)
    {
        dashboard->MarkSingleDeviceEffect(controller, QStringLiteral("Video"));
    }
    dashboard->RefreshGroupLabels();
    // What plays now, as an apply of it records it.
    video_targets               = dashboard->SelectedDeviceLocations();
    video_group_id              = group ? saved_video_group_id : -1;
    video_restore_retries       = 0;
    video_restore_pending       = false;
    video_running_at_scan_start = false;
    if(kept_group >= 0)
    {
        dashboard->SelectGroupById(kept_group);
    }
    else if(!kept_rows.isEmpty())
    {
        dashboard->SelectDevicesByLocation(kept_rows);
    }
    if(resume)
    {
        ShowPageKeptOverScan();
    }
}

// Queues another attempt 5 s from now, or gives the start back once 24 retries have been used.
// Retries for any reason count, as the field is reset only by success or by giving up.
void KervaniWindow::ScheduleVideoRestoreRetry(const QString& reason)
{
    QByteArray text;
    if(video_restore_retries < VIDEO_MAX_RETRIES)
    {
        video_restore_retries++;
        LOG_INFO("[Kervani] video restore retry %d (%s)", video_restore_retries, Utf8(reason, text));
        QueueVideoRestore(VIDEO_RETRY_MS);
        return;
    }
    LOG_WARNING("[Kervani] video restore abandoned after %d retries (%s)", video_restore_retries, Utf8(reason, text));
    RestoreWithoutVideo(tr("上次的视频灯效未能恢复：设备或画面来源未就绪"));
}

// Gives up without regard to the retries left, for cases where waiting is not expected to help.
// The reason goes to the log only; the user sees one fixed notice.
void KervaniWindow::AbortVideoRestore(const QString& reason)
{
    QByteArray text;
    LOG_WARNING("[Kervani] video restore aborted (%s): target device offline; status bar only", Utf8(reason, text));
    RestoreWithoutVideo(tr("上次的视频灯效目标设备不在线，请关机断电后重启电脑"));
}

// ---- Music

void KervaniWindow::MaybeRestoreMusic()
{
    // Called from several places and from its own timers; all of them share the pending flag and
    // the retry counter. It goes on only when devices are there and, after a minimized start, when
    // the extra wait is over.
    std::vector<RGBController*> active = device_page != nullptr ? device_page->ActiveControllers() : std::vector<RGBController*>();
    LOG_INFO("[Kervani] maybe restore music: pending=%d enabled=%d active=%zu visible=%zu", music_restore_pending ? 1 : 0,
             music_enabled ? 1 : 0, active.size(), visible_controllers.size());
    if(!music_restore_pending || !music_enabled || effects_page == nullptr || quitting)
    {
        return;
    }
    auto retry = [this](const char* waiting) {
        // Out of retries it stops without a notice and leaves music_restore_pending set, so a
        // later call, for instance from the end of another restore step, can still bring the music
        // back.
        if(music_restore_retries >= MUSIC_MAX_RETRIES)
        {
            return;
        }
        music_restore_retries++;
        LOG_INFO("[Kervani] %s, music restore retry %d", waiting, music_restore_retries);
        Defer(MUSIC_RETRY_MS, "music restore", [this]() { MaybeRestoreMusic(); });
    };
    if(visible_controllers.empty())
    {
        retry("no devices yet");
        return;
    }
    if(device_page != nullptr && active.empty())
    {
        retry("no active devices yet");
        return;
    }
    if(started_minimized && !music_delayed_restore_done)
    {
        // The armed flag keeps further calls in these 2 s from starting more timers; they just
        // return. The timer sets the done flag before it calls again, or that call would stop here
        // too.
        if(!music_delayed_restore_armed)
        {
            music_delayed_restore_armed = true;
            LOG_INFO("[Kervani] autostart music restore delayed 2s");
            Defer(MUSIC_LOGIN_DELAY_MS, "music delay", [this]() {
                music_delayed_restore_done = true;
                MaybeRestoreMusic();
            });
        }
        return;
    }

    // Cleared before anything is started, so a retry timer that is still waiting returns at the
    // top and does not start the music a second time.
    music_restore_pending = false;
    effects_page->LoadMusicOptions(music_options);
    QByteArray palette;
    LOG_INFO("[EffectRestore] music restoring: saved_targets=%zu palette=%s sensitivity=%d speed=%d", music_targets.size(),
             Utf8(music_options.palette, palette), music_options.sensitivity, music_options.speed);
    if(dashboard != nullptr && dashboard->HasSelectedLedGroup() && !dashboard->IsCanvasEnabled())
    {
        effects_page->SetMusicDeviceOutput(false);
    }
    if(music_targets.empty())
    {
        // No saved targets means the music is not limited to certain devices, so it goes to the
        // active ones.
        effects_page->ApplyMusicToActiveDevices();
        return;
    }
    std::vector<KervaniMusicTarget> restore;
    std::size_t                     missing = 0;
    for(const KervaniSavedMusicTarget& saved : music_targets)
    {
        // Saved targets hold locations, since controller pointers do not outlive a run. One that
        // is not found is counted and skipped, and the others go on.
        auto device = std::find_if(visible_controllers.begin(), visible_controllers.end(), [&](RGBController* controller) {
            return controller != nullptr && LocationOf(controller) == saved.location;
        });
        if(device == visible_controllers.end())
        {
            QByteArray location;
            LOG_WARNING("[Kervani] saved music target missing: %s", Utf8(saved.location, location));
            missing++;
            continue;
        }
        auto record = device_effect_records.find(saved.location);
        if(IsPerDeviceRecord(record == device_effect_records.end() ? nullptr : &record->second))
        {
            LOG_INFO("[Kervani] music target keeps per-device effect: %s", (*device)->GetName().c_str());
            // A record of the device's own outranks the saved music target, so its effect is
            // replayed and it does not enter the music list.
            RestoreDeviceEffect(*device);
            continue;
        }
        KervaniMusicTarget target;
        target.controller = *device;
        target.options    = saved.options;
        restore.push_back(target);
    }
    if(restore.empty())
    {
        // Targets that kept their own effect are not offline.
        if(missing == music_targets.size())
        {
            ShowStatus(tr("上次的音乐灯效目标都不在线，已跳过恢复"));
        }
        return;
    }
    // Replaces the general options loaded above with those of the first restored target, so the
    // page shows what at least one device really plays. Each target still carries its own options
    // into RestoreMusic.
    effects_page->LoadMusicOptions(restore.front().options);
    effects_page->RestoreMusic(restore);
    for(const KervaniMusicTarget& target : restore)
    {
        MarkMusicRow(dashboard, device_effect_records, target.controller);
    }
    if(missing > 0)
    {
        ShowStatus(PluralForms(tr("已恢复音乐灯效，但有 %1 台设备不在线，已跳过"), { static_cast<qlonglong>(missing) }).arg(missing));
    }
}

// Starts the music again after a rescan. The active devices are split in two: those with an effect
// of their own get that back, the others get the music if it played on them before.
void KervaniWindow::ResumeMusicAfterScan()
{
    if(effects_page == nullptr || device_page == nullptr || effects_page->IsMusicRunning())
    {
        return;
    }
    std::vector<RGBController*> per_device;
    std::vector<RGBController*> music;
    // The music goes back to the devices it played on, by location.
    const auto played = [this](RGBController* controller) {
        const auto location = LocationOf(controller);
        // An empty list counts as music on every device, so without noted targets no active device
        // is left out here.
        return music_targets_at_scan_start.empty()
            || std::any_of(music_targets_at_scan_start.begin(), music_targets_at_scan_start.end(),
                           [&](const KervaniSavedMusicTarget& target) { return target.location == location; });
    };
    for(RGBController* controller : device_page->ActiveControllers())
    {
        if(controller == nullptr)
        {
            continue;
        }
        auto record = device_effect_records.find(LocationOf(controller));
        // Asked before played(), so a device that has its own record keeps its effect even if it
        // is among the noted music targets.
        if(IsPerDeviceRecord(record == device_effect_records.end() ? nullptr : &record->second))
        {
            per_device.push_back(controller);
        }
        else if(played(controller))
        {
            music.push_back(controller);
        }
    }
    if(per_device.empty() && music.empty())
    {
        LOG_INFO("[Kervani] resume music after scan: no active devices");
        return;
    }
    LOG_INFO("[Kervani] resume music after scan: music_targets=%zu per_device=%zu", music.size(), per_device.size());
    for(RGBController* controller : per_device)
    {
        LOG_INFO("[Kervani] resume per-device effect after scan: %s", controller->GetName().c_str());
        RestoreDeviceEffect(controller);
    }
    if(!music.empty())
    {
        effects_page->ApplyMusicToTargets(music);
        // Set only when music was really applied; a rescan that found nothing but devices with
        // their own effects leaves the setting as it was, and SaveSettings below stores the
        // result.
        music_enabled = true;
    }
    for(RGBController* controller : music)
    {
        MarkMusicRow(dashboard, device_effect_records, controller);
    }
    RefreshMusicGroupLabels();
    SaveSettings();
    // The labels are written once more after 1.2 s, by which time the music may have been stopped,
    // hence the second check. At 3.2 s, after that, the devices with their own effects are sent
    // theirs again.
    Defer(MUSIC_LABEL_REFRESH_MS, "music labels", [this]() {
        if(effects_page != nullptr && effects_page->IsMusicRunning())
        {
            RefreshMusicGroupLabels();
        }
    });
    Defer(MUSIC_REAPPLY_MS, "music reapply", [this]() { RestoreDeviceEffectsWhileMusic(); });
}

// Renews the rows of the devices the music plays on. The selected group's own label follows only
// if the selection holds groups alone and no music target has a record of its own.
void KervaniWindow::RefreshMusicGroupLabels()
{
    if(effects_page == nullptr || dashboard == nullptr || !effects_page->IsMusicRunning())
    {
        return;
    }
    bool per_device = false;
    for(const KervaniMusicTarget& target : effects_page->MusicTargets())
    {
        if(target.controller == nullptr)
        {
            continue;
        }
        auto found = device_effect_records.find(LocationOf(target.controller));
        if(IsPerDeviceRecord(found == device_effect_records.end() ? nullptr : &found->second))
        {
            per_device = true;
        }
        else
        {
            MarkMusicRow(dashboard, device_effect_records, target.controller);
        }
    }
    if(!dashboard->OnlyGroupsSelected())
    {
        return;
    }
    // A single target with its own effect is enough to leave the group's label alone, since
    // "Music" would then be wrong for part of it. The rows of the other targets were already
    // marked in the loop.
    if(per_device)
    {
        LOG_INFO("[Kervani] group label refresh skipped: per-device effect present");
        return;
    }
    dashboard->MarkSelectedGroupEffect(QStringLiteral("Music"), dashboard->CurrentColor(), dashboard->CurrentBrightness(),
                                       dashboard->CurrentSpeed(), dashboard->CurrentDirection(), dashboard->CurrentColors());
    LOG_INFO("[KervaniAdvanced] music apply: refreshed group row labels");
}
