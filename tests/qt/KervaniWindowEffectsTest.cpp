/*
 * Runs a KervaniWindow over recording devices and checks what an apply, a scan, a power switch or
 * a music start leaves behind. Build must come before a test touches `window` or `dash`. A test
 * then picks devices on the dashboard, triggers the action through the window, a page or a signal,
 * and reads the outcome from the frames the devices recorded, the status label, the per-device
 * records, the log and kv_last_effect.json. The effect router is one instance shared by the tests,
 * so it is stopped before and after each of them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include "AtomicFile.h"
#include "DashboardFixture.h"
#include "KervaniBridge.h"
#include "KervaniCanvasWidget.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniWindow.h"
#include "WindowFixture.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "SettingsManager.h"
#include "SyntheticAudioSource.h"
#include "TempConfigDir.h"

namespace
{

using Controllers = std::vector<RGBController*>;

const QColor RED(255, 0, 0);
const QColor GREEN(0, 255, 0);
const QColor BLUE(0, 0, 255);

// A (10 LEDs), B (20), D (6) take Direct colours; N has no mode at all; W is the brand's board.
// Groups: 2 "Pair" [A, B]; 3 "Mixed" [D, N]; 5 "Desk" plays Music [W].
const char* GROUPS = R"({"next_id":6,"groups":[
    {"id":1,"name":"Default","default":true,"devices":[]},
    {"id":2,"name":"Pair","devices":[{"name":"A","vendor":"Test","location":"A","type":4},{"name":"B","vendor":"Test","location":"B","type":4}]},
    {"id":3,"name":"Mixed","devices":[{"name":"D","vendor":"Test","location":"D","type":4},{"name":"N","vendor":"Test","location":"N","type":4}]},
    {"id":5,"name":"Desk","effect":"Music","devices":[{"name":"KERVANI Board","vendor":"Kervani","location":"W","type":0}]}]})";

// The members are public because the table tests hand the fixture to lambdas as `WindowEffects&`;
// protected members could not be reached through that base reference. The fixture owns the
// devices, settings store and temporary directory, and the window works on them, so the window has
// to go first.
class WindowEffects : public DashboardTestEnv, public ::testing::Test
{
public:
    void SetUp() override
    {
        audio.FailOpen();
        // The temporary directory belongs to this fixture object while the router outlives it, so
        // the path is set anew for each test.
        KervaniEffectRouter::SetAuditDirectory(QString::fromStdString(dir.File("logs").string()));
        KervaniEffectRouter::Instance()->StopAll();
        a = Add("A", 10, { DirectMode() });
        b = Add("B", 20, { DirectMode() });
        d = Add("D", 6, { DirectMode() });
        // With no mode at all, N cannot take an effect or an "Off". It supplies the failing half
        // of the partial apply and of the group switch-off.
        n = Add("N", 4, {});
        // The one device here whose location, "W", differs from its name. Records, settings and
        // groups are looked up by location, so tests write "W" and not the board's name.
        w = Add("KERVANI Board", 8, { DirectMode() }, "W", "Kervani", DEVICE_TYPE_MOTHERBOARD);
        // Any modal dialog is answered at once, so a test never waits on one.
        modal_closer.setInterval(20);
        // A modal dialog runs its own nested event loop, in which this timer still fires; that is
        // how the dialog gets closed while the call that opened it is waiting.
        QObject::connect(&modal_closer, &QTimer::timeout, []() {
            if(QWidget* modal = QApplication::activeModalWidget())
            {
                modal->close();
            }
        });
        modal_closer.start();
    }

    void TearDown() override
    {
        // The window goes while its devices, store and services still exist. The router is stopped
        // next, before the devices in `owned` are destroyed with the fixture. `dash` was obtained
        // from the window and must not be used after this.
        window.reset();
        KervaniEffectRouter::Instance()->StopAll();
    }

    // An empty location falls back to the name, so "A" serves as both. The returned pointer stays
    // valid as `owned` grows, since the vector moves the unique_ptrs and not the devices. A device
    // added after Build is not in the list the window sees.
    RecordingDevice* Add(const std::string& name, uint32_t leds, std::vector<TestMode> modes, std::string location = "",
                         const std::string& vendor = "Test", uint32_t type = DEVICE_TYPE_LEDSTRIP)
    {
        owned.push_back(std::make_unique<RecordingDevice>(name, type, modes, leds, vendor));
        owned.back()->location = location.empty() ? name : location;
        owned.back()->StopThread();
        return owned.back().get();
    }

    // A window over the devices, its scan finished; `settings` is the "Kervani" section.
    void Build(const std::string& settings = R"({"layout": "kervani"})")
    {
        // `settings` is spliced in as raw JSON text, so it must be a complete object. Rewriting
        // the file on each Build also drops what an earlier window of the same test saved there,
        // such as switched-off devices.
        dir.WriteFile("Lumivex.json", R"({"Kervani": )" + settings + "}");
        store.LoadSettings(dir.File("Lumivex.json"));
        // The services are complete before the window is constructed, because they are passed to
        // its constructor.
        services = TestWindowServices(&store, dir, prompts);
        // The steps the window defers, the restore after its scan among them,
        // wait here and nothing runs them: on a busy machine their time would
        // pass while the window is built, and the restore would reach the
        // devices before the test does.
        held_steps.clear();
        services.defer = [this](int, const char* step, std::function<void()> run) {
            held_steps.emplace_back(step, std::move(run));
        };
        // The list is captured by value, so the window gets these five devices in this order for
        // as long as it lives. The expected ActiveControllers lists depend on that order.
        Controllers list           = { a, b, d, n, w };
        services.controllers       = [list]() { return list; };
        services.save_profile      = [this](const std::string& name) {
            profiles.push_back(name);
            return true;
        };
        window = std::make_unique<KervaniWindow>(nullptr, services);
        window->OnResourceUpdated(2);
        window->OnMcuSettleFinished();
        dash = window->Dashboard();
        // Handing over the saved groups does not select one; after the restore, tests pick them by
        // the ids in GROUPS.
        dash->SetSavedDeviceGroups(QString::fromUtf8(GROUPS));
        dash->RestoreDeviceGroups();
        ProcessPendingEvents();
        // Building and scanning may already have sent something. Clearing after the pending events
        // have run means that an empty Frames() later speaks for the test's own steps.
        for(RecordingDevice* device : { a, b, d, n, w })
        {
            device->ClearRecords();
        }
    }

    // Sets the panel's pick; applying it is a separate step. The first colour doubles as the
    // single colour, with RED standing in when the list is empty.
    void SetEffect(const QString& effect, const std::vector<QColor>& colors)
    {
        dash->SetCurrentEffect(effect, colors.empty() ? RED : colors[0], 100, 50, 1, colors);
    }

    QString Status() const { return window->findChild<QLabel*>("statusLabel")->text(); }

    // Gives null when the location has no record. The pointer leads into the window's own map, so
    // it must not be kept across a change of the records or a reset of the window.
    const KervaniDeviceEffectRecord* Record(const char* location) const
    {
        auto found = window->DeviceEffectRecords().find(QString::fromLatin1(location));
        return found == window->DeviceEffectRecords().end() ? nullptr : &found->second;
    }

    // Reads the colour the device holds now, not a recorded frame, so it also works after
    // ClearRecords.
    static QColor Led(RecordingDevice* device, std::size_t i)
    {
        return FromDeviceColor(device->GetColor(static_cast<uint32_t>(i)));
    }

    // A missing or unparsable file gives an empty array, just as an empty list does. Tests that
    // must tell these apart read the file itself.
    QJsonArray FileDevices() const
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(dir.ReadFile("kv_last_effect.json").value_or("")))
            .object()
            .value("devices")
            .toArray();
    }

    TempConfigDir                                 dir;
    SettingsManager                               store;
    WindowPrompts                                 prompts;
    KervaniWindowServices                         services;
    SyntheticAudio                                audio;
    LogRecorder                                   log;
    QTimer                                        modal_closer;
    std::vector<std::unique_ptr<RecordingDevice>> owned;
    // Borrowed from `owned` and filled in by SetUp.
    RecordingDevice *                             a = nullptr, *b = nullptr, *d = nullptr, *n = nullptr, *w = nullptr;
    std::unique_ptr<KervaniWindow>                window;
    KervaniDashboard*                             dash = nullptr;
    std::vector<std::string>                      profiles;
    std::vector<std::pair<std::string, std::function<void()>>> held_steps;
};

} // namespace

// Every row gets a fresh window, and the same steps run in a fixed order: switch devices off,
// select, turn on the canvas, set the effect, clear the recordings, apply, check.
TEST_F(WindowEffects, ApplyEffectCases)
{
    struct Case
    {
        const char*                      what;
        QString                          effect;
        std::vector<QColor>              colors;
        int                              group; // 0: the devices of `select`
        QStringList                      select;
        // Only the number of entries counts, which is why the rows hold null pointers: one entry
        // switches off B, two switch off A and B.
        Controllers                      off;
        // Turns the canvas on and applies through the dashboard's signal instead of calling the
        // window directly.
        bool                             canvas;
        QString                          status;
        // A failed ASSERT in here leaves just the lambda, so the loop still goes on to reset the
        // window and run the next row.
        std::function<void(WindowEffects&)> check;
    };
    const Case cases[] = {
        { "random with one colour plays the six-colour palette", "Random", { RED }, 0, { "A" }, {}, false,
          "已应用「随机」· 1 台设备",
          [](WindowEffects& t) {
              ASSERT_NE(t.Record("A"), nullptr);
              // The single RED that was passed in is replaced by the palette, so the record holds
              // six colours and starts with the palette's first.
              EXPECT_EQ(t.Record("A")->colors.size(), 6u);
              EXPECT_EQ(t.Record("A")->colors[0], QColor("#FF3B30"));
              for(RecordingDevice* other : { t.b, t.d, t.n, t.w })
              {
                  EXPECT_TRUE(other->Frames().empty() && other->ModeRequests() == 0) << other->GetName();
              }
              EXPECT_EQ(t.window->DeviceEffectRecords().size(), 1u) << "only the chosen device is recorded";
          } },
        { "static runs on across 10 and 20 LEDs", "Static", { RED, GREEN, BLUE }, 2, {}, {}, false,
          "已应用「静态」· 2 台设备",
          [](WindowEffects& t) {
              // The colour of a LED is its position in the whole group modulo the number of
              // colours. A covers positions 0 to 9, so B starts at 10, and 10 mod 3 = 1 gives
              // GREEN. B's record is the same list rotated by one: GREEN, BLUE, RED.
              EXPECT_EQ(Led(t.a, 0), RED);
              EXPECT_EQ(Led(t.a, 1), GREEN);
              EXPECT_EQ(Led(t.b, 0), GREEN);
              ASSERT_NE(t.Record("B"), nullptr);
              EXPECT_EQ(t.Record("B")->colors, (std::vector<QColor>{ GREEN, BLUE, RED }));
              EXPECT_TRUE(t.Record("B")->from_group) << "the group's, as the file keeps it";
              QJsonArray file = t.FileDevices();
              ASSERT_EQ(file.size(), 2);
              // Colours are stored as #aarrggbb, so this is opaque green. Entry 1 is B, as the
              // entries follow the group's order.
              EXPECT_EQ(file[1].toObject().value("colors").toArray()[0].toString(), "#ff00ff00");
              EXPECT_TRUE(file[1].toObject().value("from_group").toBool());
              // Comparing the whole list also proves that one apply saves the profile exactly
              // once.
              EXPECT_EQ(t.profiles, std::vector<std::string>{ "Kervani_Last" });
              for(RecordingDevice* other : { t.d, t.n, t.w })
              {
                  EXPECT_TRUE(other->Frames().empty() && other->ModeRequests() == 0) << other->GetName();
              }
          } },
        { "one device of a group off gets a record and no traffic", "Static", { RED, GREEN, BLUE }, 2, {}, { nullptr },
          false, "已应用「静态」· 1 台设备（另有 1 台关闭，开启后恢复）",
          [](WindowEffects& t) {
              EXPECT_TRUE(t.b->Frames().empty());
              ASSERT_NE(t.Record("B"), nullptr);
              // A's 10 LEDs still count although B is off, so B has the right rotation when it is
              // switched on later.
              EXPECT_EQ(t.Record("B")->colors[0], GREEN) << "its offset counts the LEDs before it";
          } },
        { "every device off: records only", "Static", { RED }, 2, {}, { nullptr, nullptr }, false,
          "已记录灯效「静态」· 2 台设备当前关闭，开启后恢复",
          [](WindowEffects& t) {
              EXPECT_TRUE(t.a->Frames().empty());
              EXPECT_TRUE(t.b->Frames().empty());
              EXPECT_NE(t.Record("A"), nullptr);
              EXPECT_NE(t.Record("B"), nullptr);
          } },
        { "the canvas with one device changes only the last effect (an implicit apply)", "Static", { BLUE }, 0, { "A" }, {},
          true, "画布灯效已应用到选中设备",
          [](WindowEffects& t) {
              // No record and no file, yet the window's settings follow the pick: an implicit
              // canvas apply must not replace what is remembered for a device.
              EXPECT_EQ(t.Record("A"), nullptr);
              EXPECT_EQ(t.window->CurrentSettings().last_color, BLUE);
              EXPECT_FALSE(t.dir.ReadFile("kv_last_effect.json").has_value());
          } },
        { "a partial apply records the devices that took it", "Static", { RED }, 3, {}, {}, false,
          "已应用「静态」· 1 台设备",
          [](WindowEffects& t) {
              // D takes the effect and N cannot, hence 1/2 in the log and one device in the
              // status. Recording N would have a later restore try an effect it never showed.
              EXPECT_NE(t.Record("D"), nullptr);
              EXPECT_EQ(t.Record("N"), nullptr);
              EXPECT_TRUE(t.log.Has(LL_WARNING, "[Kervani] partial effect apply: 1/2"));
          } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The directory lasts for the whole test, and a new window takes up the records it finds
        // in this file. Left in place, one row's records would show up in the next.
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        profiles.clear();
        log.Clear();
        Build();
        // The last members of a group stand for the devices switched off.
        Controllers off;
        if(!c.off.empty())
        {
            Controllers all = { a, b };
            // Counts back from the end of the pair: with one entry the range starts at B, with two
            // at A.
            off.assign(all.end() - static_cast<long>(c.off.size()), all.end());
            window->DevicePage()->SetDevicesEnabled(off, false);
        }
        if(c.group != 0)
        {
            ASSERT_TRUE(dash->SelectGroupById(c.group));
        }
        else
        {
            ASSERT_TRUE(dash->SelectDevicesByLocation(c.select));
        }
        if(c.canvas)
        {
            dash->CanvasWidget()->SetCanvasEnabled(true);
        }
        SetEffect(c.effect, c.colors);
        // Selecting, switching off and setting the effect may reach the devices too. Clearing here
        // leaves the traffic of the apply alone for the checks.
        for(RecordingDevice* device : { a, b, d, n, w })
        {
            device->ClearRecords();
        }
        // Stops a row whose effect the dashboard did not take up, which would otherwise test a
        // different effect.
        ASSERT_EQ(dash->CurrentEffect(), c.effect);
        if(c.canvas)
        {
            emit dash->ApplyRequested(false);
        }
        else
        {
            window->ApplyEffect(false);
        }
        EXPECT_EQ(Status().toStdString(), c.status.toStdString());
        c.check(*this);
        // Without this the next Build would construct its window before the assignment destroyed
        // the old one, and two windows would share the same devices and settings.
        window.reset();
    }
}

// The argument of ApplyRequested tells an explicit apply (true) from an implicit one (false). With
// the sole selected device off, the implicit one leaves no record, file or profile; the explicit
// one records the effect without sending it.
TEST_F(WindowEffects, ImplicitApplyWithNoActiveDeviceDoesNothing)
{
    Build();
    window->DevicePage()->SetDevicesEnabled({ a }, false);
    ASSERT_TRUE(dash->SelectDevicesByLocation({ "A" }));
    SetEffect("Static", { RED });
    emit dash->ApplyRequested(false);
    EXPECT_TRUE(window->DeviceEffectRecords().empty());
    EXPECT_FALSE(dir.ReadFile("kv_last_effect.json").has_value());
    EXPECT_TRUE(profiles.empty());

    emit dash->ApplyRequested(true);
    EXPECT_NE(Record("A"), nullptr);
    EXPECT_TRUE(a->Frames().empty());

    // Switched on, the device shows what was applied while it was off.
    window->OnDevicePowerChanged(a, true);
    EXPECT_EQ(Led(a, 0), RED);
    EXPECT_EQ(Status(), "已开启设备「A」");
}

// Each row may put a file in place, then `act` saves or loads through the window and `check` looks
// at the file, its backups, the log or the records.
TEST_F(WindowEffects, LastEffectFileCases)
{
    struct Case
    {
        const char*                         what;
        const char*                         file; // null: none
        std::function<void(WindowEffects&)> act;
        std::function<void(WindowEffects&)> check;
    };
    auto devices = [](WindowEffects& t, int i) { return t.FileDevices()[i].toObject(); };
    const Case cases[] = {
        { "a group rotates each device's colours by its offset (4 mod 3)", nullptr,
          [](WindowEffects& t) {
              // Four fills positions 0 to 3, so Three starts at 4 mod 3 = 1 and its colours begin
              // with GREEN. The two are not in the window's device list; the save works from the
              // devices it is given.
              RecordingDevice* four  = t.Add("Four", 4, { DirectMode() });
              RecordingDevice* three = t.Add("Three", 3, { DirectMode() });
              t.window->SaveLastEffectFile(true, "Static", { RED, GREEN, BLUE }, RED, 100, 50, 1, { four, three });
          },
          [devices](WindowEffects& t) {
              EXPECT_EQ(devices(t, 1).value("colors").toArray(), (QJsonArray{ "#ff00ff00", "#ff0000ff", "#ffff0000" }));
              EXPECT_TRUE(devices(t, 1).value("from_group").toBool());
          } },
        { "single devices get the list unrotated, and A moves behind B", nullptr,
          [](WindowEffects& t) {
              // The second save of A drops its old entry and appends a new one, which leaves B
              // first. B was saved with no colour list, so its single colour BLUE is written as a
              // list of one. The null device in the last call is skipped.
              t.window->SaveLastEffectFile(false, "Static", { RED, GREEN }, RED, 100, 50, 1, { t.a });
              t.window->SaveLastEffectFile(false, "Breathing", {}, BLUE, 100, 50, 1, { t.b });
              t.window->SaveLastEffectFile(false, "Static", { RED, GREEN }, RED, 100, 50, 1, { t.a, nullptr });
          },
          [devices](WindowEffects& t) {
              ASSERT_EQ(t.FileDevices().size(), 2);
              EXPECT_EQ(devices(t, 0).value("location").toString(), "B");
              EXPECT_EQ(devices(t, 0).value("colors").toArray(), QJsonArray{ "#ff0000ff" });
              EXPECT_EQ(devices(t, 1).value("colors").toArray(), (QJsonArray{ "#ffff0000", "#ff00ff00" }));
              EXPECT_FALSE(devices(t, 1).value("from_group").toBool());
          } },
        { "an unknown top-level key is kept and the group object emptied",
          R"({"extra":{"kept":1},"group":{"mode":"Wave"},"devices":[]})",
          [](WindowEffects& t) { t.window->SaveLastEffectFile(false, "Static", { RED }, RED, 100, 50, 1, { t.a }); },
          [](WindowEffects& t) {
              // The save edits the parsed file instead of writing a new one from scratch, so keys
              // it does not know survive.
              QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(*t.dir.ReadFile("kv_last_effect.json"))).object();
              EXPECT_EQ(root.value("extra").toObject().value("kept").toInt(), 1);
              EXPECT_TRUE(root.value("group").toObject().isEmpty());
          } },
        { "a garbled file is kept aside and the others' entries with it", "{\"devices\":[{\"location\":",
          [](WindowEffects& t) { t.window->SaveLastEffectFile(false, "Static", { RED }, RED, 100, 50, 1, { t.a }); },
          [](WindowEffects& t) {
              // The backup holds the unreadable text byte for byte, and the new file starts over
              // with A's entry alone.
              EXPECT_EQ(t.dir.ReadFile("kv_last_effect.json.bak"), "{\"devices\":[{\"location\":");
              EXPECT_EQ(t.FileDevices().size(), 1);
              EXPECT_TRUE(t.log.Has(LL_ERROR, "kv_last_effect.json did not parse"));
          } },
        { "a second garbled file keeps the first one's copy as .bak.1", "{second",
          [](WindowEffects& t) {
              // An older backup is already there, so it has to move to .bak.1 before the new one
              // takes the .bak name.
              t.dir.WriteFile("kv_last_effect.json.bak", "{first");
              t.window->SaveLastEffectFile(false, "Static", { RED }, RED, 100, 50, 1, { t.a });
          },
          [](WindowEffects& t) {
              EXPECT_EQ(t.dir.ReadFile("kv_last_effect.json.bak"), "{second");
              EXPECT_EQ(t.dir.ReadFile("kv_last_effect.json.bak.1"), "{first");
              EXPECT_EQ(t.FileDevices().size(), 1);
          } },
        { "a garbled file that cannot be kept aside is left as it is", "{garbled",
          [](WindowEffects& t) {
              // A directory with something in it cannot be replaced by a file, so the backup
              // fails. The save then has to give up, since writing would destroy the sole copy of
              // the old content.
              std::filesystem::create_directories(t.dir.File("kv_last_effect.json.bak") / "busy");
              t.window->SaveLastEffectFile(false, "Static", { RED }, RED, 100, 50, 1, { t.a });
          },
          [](WindowEffects& t) {
              EXPECT_EQ(t.dir.ReadFile("kv_last_effect.json"), "{garbled");
              EXPECT_TRUE(t.log.Has(LL_ERROR, "could not be kept aside"));
              EXPECT_FALSE(t.log.Has(LL_ERROR, "kept as kv_last_effect.json.bak"));
          } },
        { "a link to a FIFO blocks the save with one Error naming the file", nullptr,
          [](WindowEffects& t) {
              // Opening a FIFO in blocking mode waits for the other end, so a save that simply
              // opened the path could hang the test. The link's target is relative and resolves
              // inside the temporary directory.
              ASSERT_EQ(::mkfifo(t.dir.File("pipe").c_str(), 0600), 0);
              std::filesystem::create_symlink("pipe", t.dir.File("kv_last_effect.json"));
              t.window->SaveLastEffectFile(false, "Static", { RED }, RED, 100, 50, 1, { t.a });
          },
          [](WindowEffects& t) {
              // The pipe must still be a pipe, neither written over nor replaced, and the failure
              // is reported once, not once per step of the save.
              EXPECT_EQ(std::filesystem::status(t.dir.File("pipe")).type(), std::filesystem::file_type::fifo);
              EXPECT_EQ(t.log.Count(LL_ERROR, "kv_last_effect.json"), 1u);
              std::filesystem::remove(t.dir.File("pipe"));
          } },
        { "defaults on load; duplicate locations keep the later entry",
          R"({"devices":[{"location":"A","mode":"Wave","speed":7},{"location":"B","mode":"Static","colors":["nope"],"from_group":false,"direction":2.5},
                         {"location":"A","mode":"Breathing","brightness":40},{"mode":"Lost"}]})",
          [](WindowEffects& t) { t.window->LoadLastEffectFile(); },
          [](WindowEffects& t) {
              // Four entries become two records: the later A replaces the earlier one, and the
              // entry without a location is dropped.
              ASSERT_EQ(t.window->DeviceEffectRecords().size(), 2u);
              const KervaniDeviceEffectRecord* first = t.Record("A");
              EXPECT_EQ(first->mode, "Breathing");
              EXPECT_EQ(first->brightness, 40);
              // The default and not 7: the earlier A entry is replaced as a whole, with no field
              // carried over from it.
              EXPECT_EQ(first->speed, 50);
              EXPECT_EQ(first->direction, 1);
              EXPECT_TRUE(first->from_group);
              const KervaniDeviceEffectRecord* second = t.Record("B");
              // "nope" is not a colour, which leaves the list without a usable entry, and white
              // takes its place. The direction 2.5 is not a whole number and falls back to 1 in
              // the same way.
              EXPECT_EQ(second->colors, std::vector<QColor>{ QColor(255, 255, 255) });
              EXPECT_EQ(second->direction, 1);
              EXPECT_FALSE(second->from_group);
          } },
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.File("kv_last_effect.json"));
        // One row turns the .bak name into a non-empty directory, which a plain remove would
        // refuse to delete. The remove above it deletes a symbolic link itself, so the link to the
        // pipe goes even after the pipe is gone.
        std::filesystem::remove_all(dir.File("kv_last_effect.json.bak"));
        for(int copy = 1; copy <= KEPT_OLDER_BACKUPS; copy++)
        {
            std::filesystem::remove(dir.File("kv_last_effect.json.bak." + std::to_string(copy)));
        }
        log.Clear();
        Build();
        if(c.file != nullptr)
        {
            // Written after Build, so the window does not meet the file while starting and `act`
            // is the first to deal with it.
            dir.WriteFile("kv_last_effect.json", c.file);
        }
        c.act(*this);
        c.check(*this);
        window.reset();
    }
}

// A remembered "Static" is one direct frame; any other spelling of it is the
// router's to play.
TEST_F(WindowEffects, OnlyTheExactStaticRecordIsADirectFrame)
{
    // The exact spelling goes first, while the router has not yet played anything on A in this
    // test, so a null State there is not left over from another pass.
    for(const char* mode : { "Static", "static", "STATIC" })
    {
        SCOPED_TRACE(mode);
        Build();
        dir.WriteFile("kv_last_effect.json",
                      std::string(R"({"devices":[{"location":"A","mode":")") + mode + R"(","colors":["#ffff0000"]}]})");
        window->LoadLastEffectFile();
        ASSERT_TRUE(window->RestoreDeviceEffect(a));
        const bool direct = std::string(mode) == "Static";
        EXPECT_EQ(KervaniEffectRouter::Instance()->State(a) == nullptr, direct);
        if(direct)
        {
            ASSERT_EQ(a->Frames().size(), 1u);
            // LED 9 is the last of A's ten, which shows that the one frame reaches the end of the
            // strip.
            EXPECT_EQ(Led(a, 9), RED);
        }
        window.reset();
    }
}

// Goes through three windows: one that plays music and is closed, one that starts from the records
// it left, and one without a file, where A alone has a remembered effect.
TEST_F(WindowEffects, MusicRecordsAndScanReapply)
{
    Build();
    ASSERT_TRUE(dash->SelectGroupById(2));
    window->ApplyMusic();
    for(const char* location : { "A", "B" })
    {
        ASSERT_NE(Record(location), nullptr) << location;
        EXPECT_EQ(Record(location)->mode, "Music");
        EXPECT_TRUE(Record(location)->from_group);
    }
    // The exit's stop of the music leaves its records for the next start.
    const std::optional<std::string> records = dir.ReadFile("kv_last_effect.json");
    ASSERT_TRUE(records.has_value());
    window->EffectsPage()->StopMusic(false);
    window.reset();
    // Puts the file back exactly as it was while the music ran, so the next window starts from
    // those records whatever closing the first one wrote.
    dir.WriteFile("kv_last_effect.json", *records);

    // Without a per-device record the scan puts back what runs: the panel's
    // pick, never applied, goes to no device and into no record.
    Build();
    SetEffect("Static", { RED });
    window->ReapplyAfterScan();
    EXPECT_NE(Led(b, 0), RED);
    ASSERT_NE(Record("B"), nullptr);
    EXPECT_EQ(Record("B")->mode, "Music") << "the music's record from the file stands";
    window.reset();

    // With one, only that device gets its own effect back.
    std::filesystem::remove(dir.File("kv_last_effect.json"));
    Build();
    SetEffect("Static", { RED });
    // Stores the record without sending it, so A's frames stay empty until the scan's reapply.
    // GREEN differs from the panel's RED, which shows which of the two was used.
    window->RememberDeviceEffect(a, "Static", { GREEN }, GREEN, 100, 50, 1, 0);
    // The restore that follows a music restart sends nothing once the music stopped.
    window->RestoreDeviceEffectsWhileMusic();
    EXPECT_TRUE(a->Frames().empty());
    window->ReapplyAfterScan();
    EXPECT_EQ(Led(a, 0), GREEN);
    // B has no record and no music is running, so the scan must neither send it the panel's pick
    // nor create a record for it.
    EXPECT_TRUE(b->Frames().empty());
    EXPECT_EQ(Record("B"), nullptr);
}

// The limit is checked when a retry is asked for: 24 calls are counted and keep the restore
// pending, and the 25th ends it, logs the reason it was given and tells the user.
TEST_F(WindowEffects, TheTwentyFifthVideoRetryAbandons)
{
    Build();
    window->SetVideoRestorePending(true);
    for(int i = 0; i < 24; i++)
    {
        window->ScheduleVideoRestoreRetry("no active devices");
    }
    EXPECT_TRUE(window->VideoRestorePending());
    EXPECT_EQ(window->VideoRestoreRetries(), 24);
    window->ScheduleVideoRestoreRetry("no active devices");
    EXPECT_FALSE(window->VideoRestorePending());
    EXPECT_TRUE(log.Has(LL_WARNING, "[Kervani] video restore abandoned after 24 retries (no active devices)"));
    EXPECT_EQ(Status(), "上次的视频灯效未能恢复：设备或画面来源未就绪");
}

TEST_F(WindowEffects, SwitchingOnRejoinsTheMusicWithTheRightOptions)
{
    // W starts switched off. It belongs to the group "Desk", which plays Music, and that is what
    // lets it join when it is switched on.
    Build(R"({"layout": "kervani", "disabled_devices": ["W"]})");
    KervaniMusicOptions fire, ice;
    fire.palette = "fire";
    ice.palette  = "ice";
    // D's options are saved when the music starts; A joins later with others.
    window->EffectsPage()->ApplyMusicToTargets({ d }, fire);
    window->EffectsPage()->ApplyMusicToTargets({ a }, ice);
    ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
    // Leaves A as the one target. When D comes back it joins behind A, so A's "ice" is the first
    // target's palette by the time W is switched on.
    window->OnDevicePowerChanged(d, false);
    ASSERT_EQ(window->EffectsPage()->MusicTargets().size(), 1u);

    window->OnDevicePowerChanged(d, true);
    window->OnDevicePowerChanged(w, true);
    std::map<RGBController*, QString> palettes;
    for(const KervaniMusicTarget& target : window->EffectsPage()->MusicTargets())
    {
        // A device that did not rejoin would read as an empty palette below and fail the
        // comparison.
        palettes[target.controller] = target.options.palette;
    }
    EXPECT_EQ(palettes[d], "fire") << "saved options";
    EXPECT_EQ(palettes[w], "ice") << "the first target's, in a group playing Music";
    window->EffectsPage()->StopMusic(false);
}

// A has no record, so its first switch-on gives it static white. The second sends nothing, so the
// default cannot overwrite a device again and again.
TEST_F(WindowEffects, PowerDefaultsOnceAndCountsWhatWentOff)
{
    Build(R"({"layout": "kervani", "disabled_devices": ["A"]})");
    window->OnDevicePowerChanged(a, true);
    EXPECT_EQ(Led(a, 0), QColor(255, 255, 255));
    window->OnDevicePowerChanged(a, false);
    // Drops what switching off sent, so the check after the next switch-on sees that step alone.
    a->ClearRecords();
    window->OnDevicePowerChanged(a, true);
    EXPECT_TRUE(a->Frames().empty() && a->ModeRequests() == 0) << "the default is given once per run";
    EXPECT_EQ(log.Count(LL_INFO, "[Kervani] unset device default: A mode=Static color=#ffffffff result=1"), 1u);
    EXPECT_EQ(Status(), "已开启设备「A」");

    log.Clear();
    window->OnGroupPowerChanged({ a, b }, false);
    EXPECT_EQ(log.Count(LL_INFO, "[Kervani] group power device:"), 2u);
    EXPECT_EQ(Led(a, 0), QColor(0, 0, 0));
    EXPECT_EQ(Led(b, 0), QColor(0, 0, 0));
    EXPECT_EQ(Status(), "已关闭组内 2 台设备");
    // The group switch also takes its devices out of the active list, so later applies pass them
    // by.
    EXPECT_TRUE(window->DevicePage()->ActiveControllers() == (Controllers{ d, n, w }));

    // A device that refuses "Off" is not counted as switched off.
    window->OnGroupPowerChanged({ d, n }, false);
    EXPECT_EQ(Status(), "已关闭组内 1 台设备");
    EXPECT_TRUE(log.Has(LL_WARNING, "N refused the Off mode"));
}

TEST_F(WindowEffects, InformationPagePowerButtonSwitchesTheDevice)
{
    Build();
    ASSERT_TRUE(dash->SelectDevicesByLocation({ "A" }));
    QPushButton* open = ButtonWithText(dash, "信息");
    ASSERT_NE(open, nullptr);
    open->click();
    // A widget given to deleteLater remains a child until its DeferredDelete event is handled, so
    // findChild could return a button that has been replaced. The button is therefore looked up
    // again on each use and its pointer is not kept.
    auto power = [this]() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dash->findChild<QWidget*>("infoPage")->findChild<QPushButton*>("primaryButton");
    };
    // Reads the settings file on disk, so it shows that the switch was saved and not merely held
    // in memory. A missing key reads as an empty list.
    auto saved_off = [this]() {
        return QJsonDocument::fromJson(QByteArray::fromStdString(dir.ReadFile("Lumivex.json").value_or("")))
            .object()
            .value("Kervani")
            .toObject()
            .value("disabled_devices")
            .toArray();
    };
    ASSERT_NE(power(), nullptr);
    ASSERT_EQ(power()->text(), "设备已开启 · 点击关闭");
    // Lit, so that switching off shows.
    ASSERT_TRUE(a->TrySetColors(std::vector<rgb_color>(a->colors.size(), ToRGBColor(0, 0, 255))));

    power()->click();
    EXPECT_EQ(Led(a, 0), QColor(0, 0, 0));
    EXPECT_EQ(Status(), "已关闭设备「A」");
    // The settings name the device by its location, the same key that Build's "disabled_devices"
    // uses.
    EXPECT_EQ(saved_off(), QJsonArray{ "A" });
    EXPECT_TRUE(window->DevicePage()->ActiveControllers() == (Controllers{ b, d, n, w }));
    EXPECT_TRUE(b->Frames().empty()) << "only the device shown";
    ASSERT_NE(power(), nullptr);
    EXPECT_FALSE(power()->isChecked());
    EXPECT_EQ(power()->text(), "设备已关闭 · 点击开启");

    // Nothing recorded for it: on again it gets the static white default.
    power()->click();
    EXPECT_EQ(Led(a, 0), QColor(255, 255, 255));
    EXPECT_EQ(Status(), "已开启设备「A」");
    EXPECT_EQ(saved_off(), QJsonArray{});
    EXPECT_TRUE(power()->isChecked());
    EXPECT_EQ(power()->text(), "设备已开启 · 点击关闭");
}

// Signals from the pages have to reach the window's settings and records; here they are raised on
// the pages and the dashboard, and the window's side is checked.
TEST_F(WindowEffects, RelaysFromThePages)
{
    Build();
    // A longer interval means a lower speed: 2 gives 94 and 17 gives 8.
    const struct
    {
        int interval;
        int speed;
    } cycling[] = { { 2, 94 }, { 17, 8 } };
    for(const auto& c : cycling)
    {
        window->EffectsPage()->ShowEffect(3, RED, 100, 50, 1, { RED, BLUE }, c.interval);
        // The signal carries no interval, so the window has to take it from the effects page. The
        // speed it stores comes from that interval and is neither of the numbers passed here.
        emit window->DevicePage()->EffectApplied(a, "Multicolor CYCLING", RED, 100, 50);
        EXPECT_EQ(window->CurrentSettings().last_speed, c.speed) << c.interval;
        EXPECT_EQ(window->CurrentSettings().last_interval, c.interval);
    }

    // Disabled devices reach the settings.
    window->DevicePage()->SetDeviceEnabled(b, false);
    EXPECT_EQ(window->CurrentSettings().disabled_devices, QStringList{ "B" });

    // While music runs the dashboard's implicit apply is ignored, an explicit one is not.
    window->EffectsPage()->ApplyMusicToTargets({ d }, KervaniMusicOptions());
    ASSERT_TRUE(window->EffectsPage()->IsMusicRunning());
    EXPECT_EQ(window->CurrentSettings().last_effect, "Music");
    ASSERT_EQ(window->CurrentSettings().music_targets.size(), 1u);
    EXPECT_EQ(window->CurrentSettings().music_targets[0].location, "D");
    ASSERT_TRUE(dash->SelectDevicesByLocation({ "A" }));
    SetEffect("Static", { RED });
    // Letting this through would put Static on record for A just because the dashboard changed
    // while music was playing.
    emit dash->ApplyRequested(false);
    EXPECT_EQ(Record("A"), nullptr);
    emit dash->ApplyRequested(true);
    EXPECT_NE(Record("A"), nullptr);
    window->EffectsPage()->StopMusic(false);
    // Stopping the music also empties the saved targets, so the settings no longer list D as a
    // music device.
    EXPECT_FALSE(window->CurrentSettings().music_enabled);
    EXPECT_TRUE(window->CurrentSettings().music_targets.empty());
}
