/*
 * These tests follow the command line from its words to the changes on devices, and then cover
 * colour parsing and a few start-up helpers. The fixture builds two fake devices and a resource
 * manager in a temporary directory, and Run() passes a saved argument vector through the action
 * pass while capturing what it prints. Parsed options and log levels live outside the fixture, so
 * they are reset or restored around each test and between the rows of a table. One test swaps in a
 * client and a clock that deliver a server's device list bit by bit. The last suites need no
 * fixture.
 */
#include "cli.h"

#include "CliArguments.h"
#include "DetectionFixture.h"
#include "FakeClock.h"
#include "FakeNetworkClient.h"
#include "FakeRGBController.h"
#include "LogManager.h"
#include "LogRecorder.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "RunApplication.h"
#include "startup.h"

#include <limits>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace
{
// The packed values the devices report back, so that a check can compare colours directly.
const rgb_color RED   = ToRGBColor(0xFF, 0, 0);
const rgb_color GREEN = ToRGBColor(0, 0xFF, 0);
const rgb_color BLUE  = ToRGBColor(0, 0, 0xFF);

// Indices into a device's mode list; they hold only as long as MakeDevice() adds the modes in this
// order.
constexpr int DIRECT = 0;
constexpr int STATIC = 1;
constexpr int WAVE   = 2;

// Used as the trace text of a table row, so a failure names the command line it came from.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for(const std::string& a : args)
    {
        text += a + " ";
    }
    return text;
}

// What an action may change on a device, as one comparable text.
std::string Snapshot(RGBController* d)
{
    std::string text = "mode=" + std::to_string(d->GetActiveMode()) + " leds=";
    for(size_t i = 0; i < d->GetLEDCount(); i++)
    {
        text += std::to_string(d->GetColor(static_cast<uint32_t>(i))) + ",";
    }
    // All modes are included, not just the active one, so an action that edits a mode without
    // switching to it is noticed too.
    for(size_t m = 0; m < d->GetModeCount(); m++)
    {
        uint32_t idx = static_cast<uint32_t>(m);
        text += " m" + std::to_string(m) + "=" + std::to_string(d->GetModeBrightness(idx)) + "/"
                + std::to_string(d->GetModeSpeed(idx)) + "/" + std::to_string(d->GetModeColorMode(idx)) + "/";
        for(size_t c = 0; c < d->GetModeColorsCount(idx); c++)
        {
            text += std::to_string(d->GetModeColor(idx, static_cast<uint32_t>(c))) + ",";
        }
    }
    for(size_t z = 0; z < d->GetZoneCount(); z++)
    {
        // Zone sizes are part of the text so that a resize done before a later option is refused
        // does not go unseen.
        text += " z" + std::to_string(z) + "=" + std::to_string(d->GetLEDsInZone(static_cast<uint32_t>(z)));
    }
    return text;
}
}

// Two fake devices behind a resource manager of the test's own; the command
// line is given as the saved argument vector.
class CliTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        DetectionFixture::SetUp();
        NewResourceManager();

        // The log manager is shared by the whole process, and the options under test change its
        // levels. They are noted here, before any test body runs, and put back in TearDown().
        LogManager* log = LogManager::Get();
        verbosity       = log->GetVerbosity();
        log_level       = log->GetLogLevel();
        print_source    = log->GetPrintSource();
        // Parsed options outlive a test, so they are cleared on the way in as well as on the way
        // out.
        CLIReset();
        MakeDevices();
    }

    // The command line's clients come from `make_client`; by default one that
    // never connects (nor dials).
    void NewResourceManager()
    {
        // Destroys the old manager before the new one is built; plain assignment would have both
        // alive for a moment, over the same directory.
        rm.reset();
        ResourceManagerOptions options;
        options.configuration_directory = config_dir.Path() / "rm";
        // Finds no owner for any port, so the result does not depend on which programs happen to
        // listen on this machine.
        options.loopback_listener_uid   = [](uint16_t) { return std::optional<uid_t>(); };
        // Looks at make_client when a client is wanted, not when the manager is built, so a test
        // may set it after NewResourceManager() has run.
        options.make_network_client     = [this]() -> NetworkClient* {
            return make_client ? make_client() : new FakeNetworkClient();
        };
        rm = std::make_unique<ResourceManager>(options);

        ProfileManagerHooks hooks;
        // Returns a copy of the current list on each call, so the profile manager keeps up when
        // MakeDevices() replaces the devices.
        hooks.get_controllers = [this] { return devices; };
        rm->GetProfileManager()->SetHooks(hooks);
    }

    void TearDown() override
    {
        CLIReset();
        LogManager* log = LogManager::Get();
        log->SetVerbosity(verbosity);
        log->SetLogLevel(log_level, true);
        log->SetPrintSource(print_source);
        // The hook hands out raw device pointers, so it has to go before the devices do.
        rm->GetProfileManager()->SetHooks({});
        // The raw pointers go before their owners, which leaves no moment with a list of dangling
        // pointers.
        devices.clear();
        owned.clear();
        rm.reset();
        // The base goes last, the reverse of SetUp(), because the manager works in the base's
        // config directory.
        DetectionFixture::TearDown();
    }

    // "Direct" per LED; "Static" with one colour, brightness 0-255 and speed
    // 0-10; "Color Wave" with one or two colours or random ones. Zones "Strip"
    // (5 LEDs, 1-10) and "Fan" (3 LEDs, fixed).
    void MakeDevices()
    {
        devices.clear();
        owned.clear();
        for(const char* name : {"Fake Device A", "Fake Device B"})
        {
            // The size before the push is the device's index, so the first gets /dev/hidraw0 and
            // the second /dev/hidraw1, the locations the detailed listing expects.
            owned.push_back(MakeDevice(name, owned.size()));
            devices.push_back(owned.back().get());
        }
    }

    static std::unique_ptr<FakeRGBController> MakeDevice(const std::string& name, size_t index)
    {
        auto d      = std::make_unique<FakeRGBController>();
        d->name     = name;
        d->description = "Test strip";
        d->location = "HID: /dev/hidraw" + std::to_string(index);
        d->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
        d->AddMode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_SPEED,
                   MODE_COLORS_MODE_SPECIFIC);
        d->AddMode("Color Wave", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR,
                   MODE_COLORS_MODE_SPECIFIC);
        // Exactly one colour: giving none is refused with "between 1 and 1 colors".
        d->modes[STATIC].colors_min     = 1;
        d->modes[STATIC].colors_max     = 1;
        d->modes[STATIC].colors         = {0};
        d->modes[STATIC].brightness_max = 255;
        d->modes[STATIC].speed_max      = 10;
        // Away from both ends of the range on purpose: a later reading of 255 or 10, or of 0, can
        // then only come from the action.
        d->modes[STATIC].brightness     = 3;
        d->modes[STATIC].speed          = 3;
        d->modes[WAVE].colors_min       = 1;
        // Two colours are the limit here, so a list of three is refused.
        d->modes[WAVE].colors_max       = 2;
        d->modes[WAVE].colors           = {0};
        // The zones share one run of LED numbers: 0 to 4 belong to Strip and 5 to 7 to Fan. The
        // colour checks in the tables rely on these borders.
        d->AddZone("Strip", 5, ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE);
        d->AddZone("Fan", 3);
        // Set after AddZone(), since the zone has to exist first. These limits make sizes 1 and 10
        // acceptable, and 0 and 11 refused.
        d->zones[0].leds_min = 1;
        d->zones[0].leds_max = 10;
        return d;
    }

    // Gives the exit code the action pass asks for, or nothing when the program would carry on.
    // The parsed options are not reset here; a table that needs a fresh start calls CLIReset()
    // itself.
    std::optional<int> Run(std::vector<std::string> args, std::string& output)
    {
        SaveArguments(std::move(args));
        CaptureStdout();
        std::optional<int> code = CLIRunActions(devices);
        // Must follow the capture directly: the test library allows one capture of stdout at a
        // time, and a second start without this call aborts.
        output                  = GetCapturedStdout();
        return code;
    }

    void SaveArguments(std::vector<std::string> args) { arguments.Save(std::move(args)); }

public:
    // Public because the checks in the action table take a CliTest reference, and a test body,
    // being in a derived class, cannot reach protected members through its base type.
    FakeRGBController* A() { return owned[0].get(); }
    FakeRGBController* B() { return owned[1].get(); }

protected:

    std::function<NetworkClient*()>                  make_client;
    std::unique_ptr<ResourceManager>                 rm;
    // Owns the devices, while the list below holds plain pointers to them in the same order. The
    // two must be rebuilt together.
    std::vector<std::unique_ptr<FakeRGBController>>  owned;
    std::vector<RGBController*>                      devices;
    CliArguments                                     arguments;
    unsigned int                                     verbosity    = 0;
    unsigned int                                     log_level    = 0;
    bool                                             print_source = false;
};

TEST_F(CliTest, FlagWordOfTheFirstPass)
{
    struct Case
    {
        std::vector<std::string> args;
        StartupFlags             flags;
    };
    // The words as the service and the window read them: 0x02 window, 0x04
    // I2C tools, 0x08 minimised, 0x10 no detection, 0x20 actions after
    // detection, 0x40 server, 0x80 no auto-connect.
    const Case cases[] = {
        {{}, StartupFlags(0x02)},
        {{"--nodetect"}, StartupFlags(0x12)},
        {{"--noautoconnect"}, StartupFlags(0x82)},
        {{"--server"}, StartupFlags(0x40)},
        {{"--server", "--gui"}, StartupFlags(0x42)},
        {{"--server-host", "127.0.0.1"}, StartupFlags(0x40)},
        {{"--server-port", "7000x"}, StartupFlags(0x40)},
        {{"-l"}, StartupFlags(0x20)},
        {{"-d", "0", "-c", "red"}, StartupFlags(0x20)},
        {{"--i2c-tools"}, StartupFlags(0x06)},
        {{"--yolo"}, StartupFlags(0x06)},
        {{"--startminimized"}, StartupFlags(0x0A)},
        {{"--restart-after-settings"}, StartupFlags(0x02)},
        {{"--startminimized", "--restart-after-settings"}, StartupFlags(0x0A)},
        {{"--loglevel", "Warning"}, StartupFlags(0x02)},
        {{"--nodetect", "-v"}, StartupFlags(0x12)},
        {{"--print-source", "--very-verbose", "-c", "red"}, StartupFlags(0x20)},
        {{"--nodetect", "--server", "-c", "red"}, StartupFlags(0x70)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(Joined(c.args));
        // Clears the options of the previous row, which would otherwise add their bits to this
        // one.
        CLIReset();
        SaveArguments(c.args);
        EXPECT_EQ(CLIPreDetection(arguments.Argc(), arguments.Argv()), c.flags);
        EXPECT_FALSE(CLIRequestedExit());
    }
    // Left by the row with "7000x", so digits followed by other text still give a port. This value
    // and the log level below survive the resets of the later rows.
    EXPECT_EQ(rm->GetServerPort(), 7000);
    EXPECT_EQ(LogManager::Get()->GetLogLevel(), static_cast<unsigned int>(LL_WARNING));
}

// The ranges of the numeric options, at both ends of each, and the level each
// log-level name and verbosity option gives.
TEST_F(CliTest, NumericOptionBoundsAndLevelNames)
{
    // Stands for "not checked in this row". It lies below every accepted value, so it cannot be
    // mistaken for level 0.
    constexpr int NONE = -1;
    struct Case
    {
        std::vector<std::string> args;
        const char*              refusal = nullptr;    // printed or logged; null: accepted
        int                      port      = NONE;
        int                      level     = NONE;
        int                      verbosity = NONE;
    };
    // The two port options differ at the lower end: a server port starts at 1024, while a client
    // port may be 0. Level names match in either case, and "dialog" is refused although the other
    // names are accepted.
    const Case cases[] = {
        {{"--server-port", "1023"}, "Error: Port out of range: 1023 (1024-65535)"},
        {{"--server-port", "1024"}, nullptr, 1024},
        {{"--server-port", "65535"}, nullptr, 65535},
        {{"--server-port", "65536"}, "Error: Port out of range: 65536 (1024-65535)"},
        {{"--server-port", "port"}, "Error: Invalid data in --server-port argument (expected a number in range 1024-65535)"},
        {{"--client", "127.0.0.1:0"}},
        {{"--client", "127.0.0.1:65535"}},
        {{"--client", "127.0.0.1:65536"}, "Error: Invalid port in --client argument (expected a number in range 0-65535)"},
        {{"--client", "127.0.0.1:-1"}, "Error: Invalid port in --client argument (expected a number in range 0-65535)"},
        {{"--loglevel", "-1"}, "[CLI] LogLevel out of range: -1 (0-6)"},
        {{"--loglevel", "0"}, nullptr, NONE, 0},
        {{"--loglevel", "6"}, nullptr, NONE, 6},
        {{"--loglevel", "7"}, "[CLI] LogLevel out of range: 7 (0-6)"},
        {{"--loglevel", "fatal"}, nullptr, NONE, 0},
        {{"--loglevel", "error"}, nullptr, NONE, 1},
        {{"--loglevel", "warning"}, nullptr, NONE, 2},
        {{"--loglevel", "info"}, nullptr, NONE, 3},
        {{"--loglevel", "verbose"}, nullptr, NONE, 4},
        {{"--loglevel", "debug"}, nullptr, NONE, 5},
        {{"--loglevel", "trace"}, nullptr, NONE, 6},
        {{"--loglevel", "TRACE"}, nullptr, NONE, 6},
        {{"--loglevel", "dialog"}, "[CLI] Invalid loglevel"},
        {{"-v"}, nullptr, NONE, NONE, 4},
        {{"--verbose"}, nullptr, NONE, NONE, 4},
        {{"-vv"}, nullptr, NONE, NONE, 6},
        {{"--very-verbose"}, nullptr, NONE, NONE, 6},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(Joined(c.args));
        CLIReset();
        // Port, level and verbosity go back to known values, so a row cannot pass on what an
        // earlier one left behind.
        rm->SetServerPort(0);
        LogManager::Get()->SetLogLevel(LL_WARNING, true);
        LogManager::Get()->SetVerbosity(0);
        SaveArguments(c.args);
        // Must exist before the parse, because some refusals are logged and not printed.
        LogRecorder log;
        CaptureStdout();
        CLIParseStartOptions(arguments.Argc(), arguments.Argv());
        const std::string printed = GetCapturedStdout();
        if(c.refusal)
        {
            EXPECT_TRUE(CLIRequestedExit().has_value());
            // Either channel will do: the port and client messages are printed, while those that
            // begin with "[CLI]" go to the log.
            EXPECT_TRUE(printed.find(c.refusal) != std::string::npos || log.Has(LL_ERROR, c.refusal)) << printed;
            // A refused command line is not applied; the program would exit at this point.
            continue;
        }
        ASSERT_FALSE(CLIRequestedExit().has_value()) << printed;
        // Checked before anything is applied, as verbosity takes effect during the parse. The port
        // and level need CLIApplyStartOptions().
        if(c.verbosity != NONE)
        {
            EXPECT_EQ(LogManager::Get()->GetVerbosity(), static_cast<unsigned int>(c.verbosity));
        }
        if(c.port == NONE && c.level == NONE)
        {
            continue;    // a client is only made once the options apply
        }
        CLIApplyStartOptions(rm.get());
        if(c.port != NONE)
        {
            EXPECT_EQ(rm->GetServerPort(), c.port);
        }
        if(c.level != NONE)
        {
            EXPECT_EQ(LogManager::Get()->GetLogLevel(), static_cast<unsigned int>(c.level));
        }
    }
}

TEST_F(CliTest, SecondPassSkipsEveryFirstPassOption)
{
    // The values "3", "/x" and "host:1" have to be passed over together with their options; read
    // as words of their own they would be refused. What remains is the mode, which belongs to all
    // devices since none is selected.
    SaveArguments({"--startminimized", "--restart-after-settings", "--loglevel", "3", "--config", "/x", "--client",
                   "host:1", "--nodetect", "-vv", "--yolo", "-m", "static"});
    CLIOptions options;
    CaptureStdout();
    EXPECT_EQ(CLIProcessOptions(options, devices), 0);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(options.all_device_options.mode, "static");
}

TEST_F(CliTest, ActionsTable)
{
    using Check = std::function<void(CliTest&)>;
    struct Case
    {
        // An empty code means that the actions were applied and the program goes on; a number is
        // the exit code that ends it.
        std::vector<std::string> args;
        std::optional<int>       code;
        std::vector<std::string> printed;
        Check                    check;   // empty: no device may change
    };
    const Case cases[] = {
        {{"-d", "0", "-m", "static", "-c", "00FF00"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.A()->GetActiveMode(), STATIC);
             EXPECT_EQ(t.A()->GetModeColor(STATIC, 0), GREEN);
             // No brightness or speed was given, so both go to the top of their range, 255 and 10,
             // from the 3 they started with.
             EXPECT_EQ(t.A()->GetModeBrightness(STATIC), 255u);
             EXPECT_EQ(t.A()->GetModeSpeed(STATIC), 10u);
             EXPECT_EQ(t.B()->GetActiveMode(), DIRECT);
         }},
        {{"-m", "STATIC", "-c", "blue"}, std::nullopt, {},
         [](CliTest& t) {
             for(FakeRGBController* d : {t.A(), t.B()})
             {
                 EXPECT_EQ(d->GetActiveMode(), STATIC);
                 EXPECT_EQ(d->GetModeColor(STATIC, 0), BLUE);
             }
         }},
        // Options before the first device go to every device, and only when none is selected.
        {{"-m", "static", "-d", "0", "-c", "red"}, std::nullopt, {},
         [](CliTest& t) {
             // The mode named ahead of the device is dropped, so the device stays in Direct and
             // all its LEDs take the colour.
             EXPECT_EQ(t.A()->GetActiveMode(), DIRECT);
             EXPECT_EQ(t.A()->GetColor(7), RED);
             EXPECT_EQ(t.B()->GetColor(0), 0u);
             EXPECT_GE(t.A()->Count("UpdateLEDs"), 1u);
         }},
        {{"-d", "0", "-z", "0", "-c", "red,00FF00"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.A()->GetColor(0), RED);
             for(uint32_t led = 1; led < 5; led++)
             {
                 // The list has two colours for five LEDs: the first goes to LED 0 and the last
                 // one fills the rest of the zone.
                 EXPECT_EQ(t.A()->GetColor(led), GREEN) << led;
             }
             EXPECT_EQ(t.A()->GetColor(5), 0u) << "the Fan zone stays";
         }},
        {{"-d", "ev", "-c", "blue"}, std::nullopt, {},
         [](CliTest& t) {
             // "ev" occurs inside "Device" in both names, so one argument can select several
             // devices.
             EXPECT_EQ(t.A()->GetColor(0), BLUE);
             EXPECT_EQ(t.B()->GetColor(7), BLUE);
         }},
        // A name matches whatever the case of the argument and of the name.
        {{"-d", "DEVICE b", "-c", "blue"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.A()->GetColor(0), 0u);
             EXPECT_EQ(t.B()->GetColor(0), BLUE);
         }},
        {{"-d", "0", "-z", "1", "-c", "red"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.A()->GetColor(4), 0u) << "the Strip zone stays";
             EXPECT_EQ(t.A()->GetColor(5), RED);
             EXPECT_EQ(t.A()->GetColor(7), RED);
         }},
        {{"-d", "1", "-m", "static", "-c", "red", "-b", "50", "-s", "0"}, std::nullopt, {},
         [](CliTest& t) {
             // Half of 255 is 127.5, and the fraction is dropped.
             EXPECT_EQ(t.B()->GetModeBrightness(STATIC), 127u);
             EXPECT_EQ(t.B()->GetModeSpeed(STATIC), 0u);
         }},
        {{"-d", "1", "-m", "static", "-c", "red", "-b", "100", "-s", "+100"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.B()->GetModeBrightness(STATIC), 255u);
             // A leading plus sign is accepted in a percentage: "+100" gives the full speed of 10.
             EXPECT_EQ(t.B()->GetModeSpeed(STATIC), 10u);
         }},
        {{"-d", "0", "-m", "nosuch", "-c", "red"}, std::nullopt,
         {"Error: Mode 'nosuch' not available for device 'Fake Device A'\n"},
         [](CliTest& t) {
             // An unknown mode is reported but does not end the pass: the colour still arrives,
             // through the Direct mode.
             EXPECT_EQ(t.A()->GetActiveMode(), DIRECT);
             EXPECT_EQ(t.A()->GetColor(0), RED);
         }},
        {{"-d", "0", "-m", "color wave", "-c", "random"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.A()->GetActiveMode(), WAVE);
             // "random" selects the mode's own random colouring, as this mode has the flag for it;
             // no colour list is needed.
             EXPECT_EQ(t.A()->GetModeColorMode(WAVE), static_cast<uint32_t>(MODE_COLORS_RANDOM));
         }},
        {{"-d", "0", "-z", "0", "-sz", "7", "-c", "red"}, std::nullopt, {},
         [](CliTest& t) {
             EXPECT_EQ(t.A()->GetLEDsInZone(0), 7u);
             // LED 6 belonged to Fan before the resize. That it turns red shows the zone grew
             // first and the colours were worked out from the new size.
             EXPECT_EQ(t.A()->GetColor(6), RED);
         }},
        // The Strip zone takes 1 to 10 LEDs, both ends included.
        {{"-d", "0", "-z", "0", "-sz", "10"}, std::nullopt, {},
         [](CliTest& t) { EXPECT_EQ(t.A()->GetLEDsInZone(0), 10u); }},
        {{"-d", "0", "-z", "0", "-sz", "1"}, std::nullopt, {},
         [](CliTest& t) { EXPECT_EQ(t.A()->GetLEDsInZone(0), 1u); }},
        // A listing ends the pass: nothing before it is applied.
        {{"-d", "0", "-c", "red", "-l"}, 0, {"0: Fake Device A\n1: Fake Device B\n"}, {}},
        // Refusals: each prints its message and the hint, and changes nothing.
        {{"-d", "0", "-m", "static"}, CLI_EXIT_REFUSED,
         {"Wrong number of colors specified for mode Static\nPlease provide between 1 and 1 colors\n"}, {}},
        {{"-d", "0", "-m", "color wave", "-c", "red,blue,green"}, CLI_EXIT_REFUSED,
         {"Wrong number of colors specified for mode Color Wave\nPlease provide between 1 and 2 colors\n"}, {}},
        {{"-d", "0", "-c", "red", "-d", "1", "--bogus"}, CLI_EXIT_REFUSED, {"Error: Invalid option: --bogus\n"}, {}},
        {{"-d", "0", "-z", "0", "-sz", "7", "-d", "9x", "-c", "red"}, CLI_EXIT_REFUSED,
         {"Error: Cannot find device \"9x\"\n"}, {}},
        {{"-d", "0", "-sz", "3"}, CLI_EXIT_REFUSED, {"Error: Zone is out of range (specify --zone before --size)\n"}, {}},
        {{"-d", "0", "-z", "1", "-sz", "4"}, CLI_EXIT_REFUSED, {"Error: New size is out of range\n"}, {}},
        {{"-d", "0", "-z", "0", "-sz", "11"}, CLI_EXIT_REFUSED, {"Error: New size is out of range\n"}, {}},
        {{"-d", "0", "-z", "0", "-sz", "0"}, CLI_EXIT_REFUSED, {"Error: New size is out of range\n"}, {}},
        {{"-d", "0", "-z", "2", "-c", "red"}, CLI_EXIT_REFUSED, {"Error: Invalid zone ID: 2\n"}, {}},
        {{"-d", "0", "-z", "-1", "-c", "red"}, CLI_EXIT_REFUSED, {"Error: Invalid zone ID: -1\n"}, {}},
        {{"-z", "0", "-c", "red"}, CLI_EXIT_REFUSED, {}, {}},
        {{"-d", "0"}, CLI_EXIT_REFUSED, {"Error: Device 0 specified, but neither mode nor color given\n"}, {}},
        {{"-d", "A", "-c", "red"}, CLI_EXIT_REFUSED, {"Error: Empty device ID\n"}, {}},
        // A number outside the list is read as a name.
        {{"-d", "2", "-c", "red"}, CLI_EXIT_REFUSED, {"Error: Empty device ID\n"}, {}},
        {{"-d", "-1", "-c", "red"}, CLI_EXIT_REFUSED, {"Error: Cannot find device \"-1\"\n"}, {}},
        {{"-d", "0", "-c", "red", "-b", "bright"}, CLI_EXIT_REFUSED, {"Error: Invalid brightness value: bright"}, {}},
        {{"-d", "0", "-c", "red", "-s", "99999999999"}, CLI_EXIT_REFUSED, {"Error: Invalid speed value"}, {}},
        // A percentage outside 0-100 or not wholly a number is refused, not clamped or cut short.
        {{"-d", "0", "-c", "red", "-b", "101"}, CLI_EXIT_REFUSED, {"Error: Invalid brightness value: 101 (expected 0-100)"}, {}},
        {{"-d", "0", "-c", "red", "-b", "-1"}, CLI_EXIT_REFUSED, {"Error: Invalid brightness value: -1 (expected 0-100)"}, {}},
        {{"-d", "0", "-c", "red", "-b", "1e9"}, CLI_EXIT_REFUSED, {"Error: Invalid brightness value: 1e9 (expected 0-100)"}, {}},
        {{"-d", "0", "-c", "red", "-b", " 5"}, CLI_EXIT_REFUSED, {"Error: Invalid brightness value:  5 (expected 0-100)"}, {}},
        {{"-d", "0", "-c", "red", "-s", "101"}, CLI_EXIT_REFUSED, {"Error: Invalid speed value: 101 (expected 0-100)"}, {}},
        {{"-d", "0", "-c", "red", "-s", "-4"}, CLI_EXIT_REFUSED, {"Error: Invalid speed value: -4 (expected 0-100)"}, {}},
        {{"-d", "0", "-c", "red", "-s", "50abc"}, CLI_EXIT_REFUSED, {"Error: Invalid speed value: 50abc (expected 0-100)"}, {}},
        {{"-d", "0", "-c", ",red"}, CLI_EXIT_REFUSED, {"Error: Invalid color value: ,red\n"}, {}},
        {{"-p", "missing", "-d", "0", "-c", "red"}, 1, {"Profile failed to load\n"}, {}},
    };

    for(const Case& c : cases)
    {
        SCOPED_TRACE(Joined(c.args));
        CLIReset();
        // New devices for each row: an earlier row may have changed the modes, colours or zone
        // sizes.
        MakeDevices();
        // Taken before the run and compared only in rows without a check of their own.
        std::string before_a = Snapshot(A());
        std::string before_b = Snapshot(B());

        std::string        output;
        std::optional<int> code = Run(c.args, output);
        EXPECT_EQ(code, c.code) << output;
        for(const std::string& text : c.printed)
        {
            EXPECT_NE(output.find(text), std::string::npos) << "missing \"" << text << "\" in:\n" << output;
        }
        bool refused = c.code == CLI_EXIT_REFUSED;
        // Tested in both directions: the hint has to appear for a refusal and must be absent for
        // any other result, including the profile that fails to load.
        EXPECT_EQ(output.find("Run `Lumivex --help` for syntax\n") != std::string::npos, refused) << output;
        if(c.check)
        {
            c.check(*this);
            continue;
        }
        EXPECT_EQ(Snapshot(A()), before_a);
        EXPECT_EQ(Snapshot(B()), before_b);
        // Equal snapshots do not rule out a write of the values that were already there, so the
        // calls are counted as well.
        EXPECT_EQ(A()->Count("UpdateMode") + A()->Count("UpdateLEDs") + A()->Count("ConfigureZone"), 0u);
    }
}

TEST_F(CliTest, DetailedListing)
{
    A()->serial       = "SN1";
    // Makes a name of two words the active mode, which shows brackets for the active one and
    // quotes for names with spaces together: ['Color Wave'].
    A()->active_mode  = WAVE;
    // With its lists and description emptied, the second device shows that a line with nothing to
    // tell is left out, not printed blank.
    B()->zones.clear();
    B()->leds.clear();
    B()->modes.clear();
    B()->description.clear();
    B()->SetupColors();

    std::string output;
    EXPECT_EQ(Run({"-ld"}, output), 0);
    EXPECT_EQ(output, "0: Fake Device A\n"
                      "  Type:           Unknown\n"
                      "  Description:    Test strip\n"
                      "  Location:       HID: /dev/hidraw0\n"
                      "  Serial:         SN1\n"
                      "  Modes: Direct Static ['Color Wave']\n"
                      "  Zones: Strip Fan\n"
                      "  LEDs: 'Strip LED 0' 'Strip LED 1' 'Strip LED 2' 'Strip LED 3' 'Strip LED 4' 'Fan LED 0' "
                      "'Fan LED 1' 'Fan LED 2'\n"
                      "\n"
                      "1: Fake Device B\n"
                      "  Type:           Unknown\n"
                      "  Location:       HID: /dev/hidraw1\n"
                      "\n");
}

TEST_F(CliTest, ProfilesSavedLoadedAndListed)
{
    std::string output;
    EXPECT_EQ(Run({"-d", "0", "-c", "blue", "-sp", "Blue"}, output), std::nullopt) << output;
    // Overwrites the blue on the device, so the two profiles differ and loading one by mistake
    // would show.
    EXPECT_EQ(Run({"-d", "0", "-c", "red", "-sp", "Red"}, output), std::nullopt) << output;
    EXPECT_TRUE(config_dir.Exists("rm/profiles/Red.json"));

    // Moves both colour and mode away from what was saved, so the load has to restore both for the
    // checks below to pass.
    A()->SetAllColors(0);
    A()->SetActiveMode(STATIC);
    // Lets the changes above finish first; otherwise one still under way could land on top of the
    // loaded profile.
    A()->WaitForDeviceUpdates();
    EXPECT_EQ(Run({"-p", "Red"}, output), std::nullopt);
    EXPECT_EQ(output, "Profile loaded successfully\n");
    EXPECT_EQ(A()->GetActiveMode(), DIRECT);
    EXPECT_EQ(A()->GetColor(0), RED);

    EXPECT_EQ(Run({"-lp"}, output), 0);
    // The star marks the profile that was loaded last.
    EXPECT_EQ(output, " 0: Blue\n*1: Red\n");
}

TEST_F(CliTest, SaveProfileAloneReappliesActiveModesAtFullRate)
{
    A()->SetActiveMode(STATIC);
    A()->WaitForDeviceUpdates();
    std::string output;
    // No device, mode or colour is given, yet saving still goes through the active modes. The
    // Static mode, which started at 3 for both, ends at 255 and 10.
    EXPECT_EQ(Run({"-sp", "Plain"}, output), std::nullopt) << output;
    EXPECT_EQ(A()->GetModeBrightness(STATIC), 255u);
    EXPECT_EQ(A()->GetModeSpeed(STATIC), 10u);
    EXPECT_TRUE(config_dir.Exists("rm/profiles/Plain.json"));
}

namespace
{
// Each sleep of the thread that made it hands the joined server's next
// device to the client, as a server that sends its list slowly does.
class ListFeedingClock : public FakeClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        // Time moves on first, so a device arrives after the pause and not at its start.
        FakeClock::SleepFor(d);
        // Other threads may sleep on this clock as well. Feeding from them would touch the test's
        // local variables without a lock and make the number of devices per poll unpredictable.
        if(std::this_thread::get_id() == owner && feed)
        {
            feed();
        }
    }

    std::function<void()> feed;

private:
    // Fixed when the clock is built, so the clock must be made on the thread that later runs the
    // actions.
    std::thread::id owner = std::this_thread::get_id();
};
}

// The device actions of a run that joined a server read the server's whole
// list; a server that never completes it ends the wait at the deadline with
// what came, and a server that never answered is not waited for at all.
TEST_F(CliTest, JoinedServerDevicesAreReadOnceTheListIsComplete)
{
    struct Case
    {
        const char*              name;
        bool                     connected;
        size_t                   before_registration;   // devices the client held when it was registered
        size_t                   sent_later;             // then one per poll of the wait
        bool                     completes;
        std::vector<std::string> actions;
        std::string              output;
        long long                min_ms;                 // time spent in the start options and the actions
        long long                max_ms;
    };
    const std::string three = "0: Server Lamp 0\n1: Server Lamp 1\n2: Server Lamp 2\n";
    // The upper bounds show that the wait ends with the list and not at the deadline: a list that
    // is whole from the start costs 0 ms, and three devices sent one per poll cost at most 100.
    // The list that never completes runs to 5000 ms, with 10 ms left for the last poll.
    const Case cases[] = {
        {"list sent slowly", true, 0, 3, true, {"-l"}, three, 0, 100},
        {"list whole before registration", true, 3, 0, true, {"-l"}, three, 0, 0},
        {"part before, part after", true, 1, 2, true, {"-l"}, three, 0, 100},
        {"list never completes", true, 0, 2, false, {"-l"}, "0: Server Lamp 0\n1: Server Lamp 1\n", 5000, 5010},
        {"never connected", false, 0, 3, true, {"-l"}, "", 1000, 1000},
        // The colour action's own wait for the lamp runs on this clock too:
        // the rows above bound the wait for the list.
        {"device by name", true, 0, 3, true, {"-d", "server lamp 2", "-c", "red"}, "", 0, std::numeric_limits<long long>::max()},
    };
    // Stands above the loop and so outlives what each row's feed refers to.
    ListFeedingClock clock;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        clock.feed = nullptr;
        CLIReset();
        // A manager per row, so the client joined by the previous row does not add its devices to
        // this one.
        NewResourceManager();

        FakeNetworkClient*          joined = nullptr;
        std::vector<RGBController*> lamps;
        size_t                      sent   = 0;
        // Numbers the lamps in the order they are sent, starting at 0, which is also the order the
        // listing has to show.
        auto send_next = [&] {
            auto lamp = MakeDevice("Server Lamp " + std::to_string(sent++), 0);
            lamps.push_back(lamp.get());
            // The client takes the bare pointer and the unique_ptr lets go of it. The lamps list
            // keeps a second pointer, just for looking at the lamp after the run.
            joined->AddProxy(lamp.release());
        };
        make_client = [&] {
            joined            = new FakeNetworkClient();
            joined->connected = c.connected;
            while(sent < c.before_registration)
            {
                send_next();
            }
            // Complete at once only when nothing follows; in the row with one lamp before and two
            // after, the flag waits for the third.
            joined->list_complete = c.completes && c.sent_later == 0;
            return joined;
        };
        clock.feed = [&] {
            // Nothing is sent before a client exists, to one that never connected, or beyond the
            // row's total.
            if(!joined || !joined->connected || sent >= c.before_registration + c.sent_later)
            {
                return;
            }
            send_next();
            joined->Signal(NETCLIENT_UPDATE_DEVICE_LIST);
            // Raised after the last lamp has been added and signalled. The other way round, a
            // reader that trusts the flag could take a list that lacks it.
            joined->list_complete = c.completes && sent == c.before_registration + c.sent_later;
        };

        std::vector<std::string> args = {"--client", "127.0.0.1:6742"};
        args.insert(args.end(), c.actions.begin(), c.actions.end());
        SaveArguments(args);
        CLIParseStartOptions(arguments.Argc(), arguments.Argv());
        LogManager::Get()->SetVerbosity(0);
        LogRecorder log;
        // Measured from before the options are applied, as joining the server spends time on this
        // clock too.
        long long   start = clock.ElapsedMs();
        CLIApplyStartOptions(rm.get());
        CaptureStdout();
        EXPECT_EQ(CLIPostDetection(), 0);
        EXPECT_EQ(GetCapturedStdout(), c.output);
        // The warning belongs to the deadline alone: a server that never connected must not cause
        // it.
        EXPECT_EQ(log.Has(LL_WARNING, "device list is not complete after 5000 ms"), c.connected && !c.completes);
        long long spent = clock.ElapsedMs() - start;
        EXPECT_GE(spent, c.min_ms);
        EXPECT_LE(spent, c.max_ms);
        // The selected lamp is the last to arrive, so the name could not be found if the actions
        // had read the list too early.
        if(c.actions.front() == "-d")
        {
            ASSERT_EQ(lamps.size(), 3u);
            lamps[2]->WaitForDeviceUpdates();
            EXPECT_EQ(lamps[2]->GetColor(0), RED);
            EXPECT_EQ(lamps[1]->GetColor(0), 0u);
        }
        // The feed refers to this row's variables, so it is removed before they go out of scope.
        clock.feed = nullptr;
    }
}

TEST(CliColorsTest, ParseTable)
{
    struct Case
    {
        std::string            text;
        std::vector<rgb_color> colors;
        std::string            printed;
    };
    // An unknown name is reported and passed over, but an empty one ends the parse without a
    // message: ",red" gives nothing and "red,,blue" gives red alone. A hex colour needs exactly
    // six hex digits, so five digits, a sign or a stray letter fail.
    const Case cases[] = {
        {"red,00FF00", {RED, GREEN}, ""},
        {"Red,nocolor,0000ff", {RED, BLUE}, "Error: Unknown color: 'nocolor', skipping.\n"},
        {",red", {}, ""},
        {"red,,blue", {RED}, ""},
        {"ElectricUltramarine", {ToRGBColor(0x40, 0x00, 0xFF)}, ""},
        {"aqua,cyan", {ToRGBColor(0, 0xFF, 0xFF), ToRGBColor(0, 0xFF, 0xFF)}, ""},
        {"+12345", {}, "Error: Unknown color: '+12345', skipping.\n"},
        {"FFFFF", {}, "Error: Unknown color: 'FFFFF', skipping.\n"},
        {"12345G", {}, "Error: Unknown color: '12345G', skipping.\n"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CLIDeviceOptions entry;
        CaptureStdout();
        bool any = CLIParseColors(c.text, entry);
        EXPECT_EQ(GetCapturedStdout(), c.printed);
        EXPECT_EQ(entry.colors, c.colors);
        EXPECT_EQ(any, !c.colors.empty());
    }
    // One entry for all the calls: the parser appends, so fifty calls leave fifty colours.
    CLIDeviceOptions random;
    CaptureStdout();
    for(int i = 0; i < 50; i++)
    {
        CLIParseColors("random", random);
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_TRUE(random.random_colors);
    ASSERT_EQ(random.colors.size(), 50u);
    EXPECT_EQ(std::count(random.colors.begin(), random.colors.end(), 0u), 0) << "random never picks black";

    ASSERT_EQ(CLIColorNames().size(), 148u);
    EXPECT_STREQ(CLIColorNames().front().name, "black");
}

TEST(StartupTest, ScaleFactorOnlyForSmallScreensWithoutOne)
{
    struct Case
    {
        const char* current;
        int         width;
        bool        set;
    };
    // The scale applies to widths from 1 to 1024. A width of 0 means that none was found and sets
    // nothing. An empty current value counts as not set, while a real one such as "1.5" is left
    // alone.
    const Case cases[] = {
        {nullptr, 1024, true}, {"", 800, true}, {nullptr, 1, true}, {nullptr, 1025, false},
        {nullptr, 0, false},   {"1.5", 800, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        std::optional<std::string> factor = ScaleFactorFor(c.current, c.width);
        EXPECT_EQ(factor.has_value(), c.set);
        if(factor)
        {
            // The factor is the same for each small width; it is not worked out from the width.
            EXPECT_EQ(*factor, "0.625");
        }
    }
}

TEST(StartupTest, ScreenWidthFromTheFirstConnectedConnector)
{
    // Takes the place of /sys, so the result does not depend on the screens of the machine that
    // runs the test.
    TempConfigDir sys;
    // The card itself has no status file and must be passed over.
    sys.WriteFile("class/drm/card0/dev", "226:0");
    sys.WriteFile("class/drm/card0-DP-1/status", "disconnected\n");
    // A larger mode on a connector that is not connected: a search that ignored the status would
    // return 3840.
    sys.WriteFile("class/drm/card0-DP-1/modes", "3840x2160\n");
    sys.WriteFile("class/drm/card0-HDMI-A-1/status", "connected\n");
    // The first line counts, so the width is 1024 and not 800.
    sys.WriteFile("class/drm/card0-HDMI-A-1/modes", "1024x600\n800x480\n");
    EXPECT_EQ(PrimaryScreenWidth(sys.Path().string()), 1024);

    sys.WriteFile("class/drm/card0-HDMI-A-1/modes", "garbage\n");
    // A mode that cannot be read gives 0, the width for which ScaleFactorFor() sets no factor.
    EXPECT_EQ(PrimaryScreenWidth(sys.Path().string()), 0);
    TempConfigDir empty;
    EXPECT_EQ(PrimaryScreenWidth(empty.Path().string()), 0);
}

TEST(StartupTest, HandOverToARunningLightingService)
{
    StartupFlags gui = STARTUP_GUI | STARTUP_NO_AUTO_CONNECT;
    // When both conditions hold, the window stays, detection is turned off and the bar on
    // auto-connect is lifted. If either is missing, as in the two checks below, the flags come
    // back unchanged.
    EXPECT_EQ(HandOverFlags(gui, {true, true}), STARTUP_GUI | STARTUP_NO_DETECTION);
    EXPECT_EQ(HandOverFlags(gui, {true, false}), gui);
    EXPECT_EQ(HandOverFlags(gui, {false, false}), gui);
}
