#include "DeviceIdle.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LampDetection.h"
#include "LogRecorder.h"
#include "LoopbackPeer.h"
#include "ModeRows.h"
#include "PcapFile.h"
#include "TempConfigDir.h"
#include "ZoneRows.h"

#include "Controllers/GoveeController/GoveeControllerDetect.h"
#include "Controllers/KasaSmartController/KasaSmartController.h"
#include "Controllers/KasaSmartController/KasaSmartControllerDetect.h"
#include "Controllers/LIFXController/LIFXControllerDetect.h"
#include "Controllers/PhilipsWizController/PhilipsWizControllerDetect.h"
#include "Controllers/YeelightController/YeelightControllerDetect.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
constexpr uint16_t KASA_PORT = 9999;

const std::string SYSINFO_REQUEST = R"({"system": {"get_sysinfo": {}}})";

json Bulb()
{
    return {{"type", "IOT.SMARTBULB"}, {"is_color", 1}, {"model", "KL130(US)"}, {"sw_ver", "1.8.11"},
            {"deviceId", "8012AB"}};
}

std::string Sysinfo(const json& info)
{
    return json{{"system", {{"get_sysinfo", info}}}}.dump();
}

std::string ReplyFrame(const std::string& text)
{
    return KasaSmartController::Frame(text);
}

// The commands a lamp received, one per connection, unscrambled.
std::vector<std::string> Commands(const TcpPeer& lamp)
{
    std::vector<std::string> commands;
    for(const TcpPeer::Stream& stream : lamp.Streams())
    {
        if(stream.bytes.size() < 4)
        {
            commands.push_back("short: " + HexOfString(stream.bytes));
            continue;
        }
        commands.push_back(KasaSmartController::Unscramble(stream.bytes.data() + 4, stream.bytes.size() - 4));
    }
    return commands;
}

class KasaSmartTest : public LampDetectionTest<&DetectKasaSmartControllers>
{
protected:
    LampDevices Detect(const TcpPeer& lamp, const std::string& name = "Desk")
    {
        return DetectSection("KasaSmartDevices", {{"devices", {{{"ip", lamp.Address()}, {"name", name}}}}});
    }
};
}

TEST(KasaSmartRegistration, LampDetectorsArePlainAndOnByDefault)
{
    const std::pair<PlainDetectFunctionPointer, const char*> rows[] = {
        {DetectKasaSmartControllers, "KasaSmart on"}, {DetectGoveeControllers, "Govee on"},
        {DetectLIFXControllers, "LIFX on"},           {DetectPhilipsWizControllers, "Philips Wiz on"},
        {DetectYeelightControllers, "Yeelight on"}};
    for(const auto& [detect, expected] : rows)
    {
        EXPECT_EQ(PlainRegistration(detect), expected);
    }
}

TEST_F(KasaSmartTest, LampListsThatAreNoArrayHoldNoLampsWithAWarning)
{
    const std::pair<const char*, PlainDetectFunctionPointer> families[] = {
        {"KasaSmartDevices", DetectKasaSmartControllers}, {"GoveeDevices", DetectGoveeControllers},
        {"LIFXDevices", DetectLIFXControllers},           {"PhilipsWizDevices", DetectPhilipsWizControllers},
        {"YeelightDevices", DetectYeelightControllers}};
    const std::pair<json, const char*> lists[] = {
        {5, "\"devices\" is number, not array; no entry is read"},
        {"lamp", "\"devices\" is string, not array; no entry is read"},
        {{{"ip", "127.0.0.1"}}, "\"devices\" is object, not array; no entry is read"},
        {nullptr, nullptr},
        {json::object(), nullptr}};
    for(const auto& [section, detect] : families)
    {
        for(const auto& [devices, warning] : lists)
        {
            SCOPED_TRACE(std::string(section) + " " + devices.dump());
            LogRecorder log;
            settings->SetSettings(section, {{"devices", devices}});
            EXPECT_TRUE(detect().empty());
            EXPECT_EQ(log.Count(LL_WARNING), warning ? 1u : 0u);
            if(warning)
            {
                EXPECT_TRUE(log.Has(LL_WARNING, std::string(section) + ": " + warning));
            }
        }
    }
}

TEST_F(KasaSmartTest, SysinfoRequestFrameIsScrambledWithTheAutokey)
{
    TcpPeer lamp(KASA_PORT);
    ASSERT_BOUND(&lamp);
    lamp.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(Bulb())));
    LampDevices devices = Detect(lamp);
    ASSERT_EQ(devices.size(), 1u);
    ASSERT_EQ(lamp.Streams().size(), 1u);
    EXPECT_EQ(HexOfString(lamp.Streams()[0].bytes.substr(0, 12)), "00 00 00 1f d0 f2 81 f8 8b ff 9a f7");
    EXPECT_EQ(lamp.Streams()[0].bytes.size(), 4u + SYSINFO_REQUEST.size());
    ExpectIdentity(*devices[0], {"Kasa Smart Desk", "Kasa Smart", "Kasa Smart Device", "KL130(US) 1.8.11", "8012AB",
                                 "IP: " + lamp.Address(), DEVICE_TYPE_LIGHT});
}

TEST_F(KasaSmartTest, ReplyIsReadWholeOrTheExchangeFailsWithinTheDeadline)
{
    // A reply of exactly 4096 bytes of text.
    json padded     = Bulb();
    padded["alias"] = "";
    std::string text = Sysinfo(padded);
    padded["alias"]  = std::string(4096 - text.size(), 'x');
    std::string full = Sysinfo(padded);
    ASSERT_EQ(full.size(), 4096u);

    std::string too_long = std::string("\x00\x00\x13\x88", 4) + std::string(5000, 'x');
    struct Case
    {
        const char* what;
        std::string reply;
        PeerReply   how;
        bool        built;
    };
    const Case cases[] = {
        {"whole", ReplyFrame(Sysinfo(Bulb())), PeerReply::Whole, true},
        {"one byte per send, the length too", ReplyFrame(Sysinfo(Bulb())), PeerReply::BytePieces, true},
        {"4096 bytes of text", ReplyFrame(full), PeerReply::Whole, true},
        {"bytes after the frame are not part of it", ReplyFrame(Sysinfo(Bulb())) + "{junk", PeerReply::Whole, true},
        {"length 5000", too_long, PeerReply::Whole, false},
        {"closed mid-frame", ReplyFrame(Sysinfo(Bulb())), PeerReply::CloseMidFrame, false},
        {"stalled mid-frame", ReplyFrame(Sysinfo(Bulb())), PeerReply::Stall, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TcpPeer lamp(KASA_PORT);
        ASSERT_BOUND(&lamp);
        lamp.Answer(ReplyFrame(SYSINFO_REQUEST), c.reply, c.how);
        auto        began   = std::chrono::steady_clock::now();
        LampDevices devices = Detect(lamp);
        auto        took    = std::chrono::steady_clock::now() - began;
        EXPECT_EQ(devices.size(), c.built ? 1u : 0u);
        EXPECT_LT(took, std::chrono::milliseconds(KasaSmartController::REPLY_TIMEOUT_MS + 1000));
    }
}

TEST_F(KasaSmartTest, SysinfoDecidesWhetherAndHowTheLampIsShown)
{
    // Every mode a lamp may have, looked up by name.
    static const ModeRow KASA_MODES[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Rainbow", 2, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 1, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    auto with = [](std::initializer_list<std::pair<const char*, json>> changes, const char* drop = nullptr) {
        json info = Bulb();
        for(const auto& [key, value] : changes)
        {
            info[key] = value;
        }
        if(drop)
        {
            info.erase(drop);
        }
        return info;
    };
    struct Case
    {
        const char* what;
        json        info;
        std::string expected;    // "type: modes", or "none"
    };
    const Case cases[] = {
        {"bulb", Bulb(), "11: Direct Off"},
        {"kind in capitals", with({{"type", "SMARTBULB"}}), "11: Direct Off"},
        {"kind from mic_type", with({{"mic_type", "IOT.SMARTBULB"}}, "type"), "11: Direct Off"},
        {"a plug", with({{"type", "IOT.SMARTPLUGSWITCH"}}), "none"},
        {"no kind", with({}, "type"), "none"},
        {"is_color 0", with({{"is_color", 0}}), "none"},
        {"is_color true", with({{"is_color", true}}), "none"},
        {"is_color 1.0", with({{"is_color", 1.0}}), "11: Direct Off"},
        {"no is_color", with({}, "is_color"), "11: Direct Off"},
        {"no model", with({}, "model"), "none"},
        {"KL420 strip", with({{"model", "KL420L5(US)"}}), "4: Direct Rainbow Off"},
        {"other KL4 strip", with({{"model", "KL400L5(US)"}}), "4: Direct Off"},
        {"kl420 in lower case", with({{"model", "kl420l5"}}), "11: Direct Off"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TcpPeer lamp(KASA_PORT);
        ASSERT_BOUND(&lamp);
        lamp.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(c.info)));
        LampDevices devices = Detect(lamp);
        std::string got     = "none";
        if(!devices.empty())
        {
            got = std::to_string(devices[0]->type) + ":";
            std::vector<ModeRow> rows;
            for(const mode& m : devices[0]->modes)
            {
                got += " " + m.name;
                for(const ModeRow& r : KASA_MODES)
                {
                    if(m.name == r.name)
                    {
                        rows.push_back(r);
                    }
                }
            }
            ExpectModeRows(devices[0]->modes, rows);
            const ZoneRow zones[] = {{"RGB Light", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
            ExpectZoneRows(devices[0]->zones, zones);
            ASSERT_EQ(devices[0]->leds.size(), 1u);
            EXPECT_EQ(devices[0]->leds[0].name, "RGB Light");
        }
        EXPECT_EQ(got, c.expected);
    }
}

// A lamp listed between two good ones whose entry or reply holds a member of
// the wrong type, or lacks one it needs, is left out with one Warning; the
// lamps around it are built.
TEST_F(KasaSmartTest, BadEntryOrReplyCostsOnlyItsLamp)
{
    json no_sw_ver = Bulb();
    no_sw_ver.erase("sw_ver");
    json no_device_id = Bulb();
    no_device_id.erase("deviceId");
    json model_number     = Bulb();
    model_number["model"] = 5;
    struct Case
    {
        const char* what;
        json        name;
        std::string reply;
        const char* warning;
    };
    const Case cases[] = {
        {"no sw_ver", "Desk", Sysinfo(no_sw_ver), "entry 1, sysinfo reply: \"sw_ver\" is missing; the entry is skipped"},
        {"no deviceId", "Desk", Sysinfo(no_device_id), "entry 1, sysinfo reply: \"deviceId\" is missing; the entry is skipped"},
        {"a model number", "Desk", Sysinfo(model_number),
         "entry 1, sysinfo reply: \"model\" is number, not string; the entry is skipped"},
        {"system a string", "Desk", R"({"system":"on"})",
         "entry 1, sysinfo reply: \"system\" is string, not object; the entry is skipped"},
        {"a name number", 5, Sysinfo(Bulb()), "entry 1: \"name\" is number, not string; the entry is skipped"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TcpPeer first(KASA_PORT), middle(KASA_PORT), last(KASA_PORT);
        ASSERT_BOUND(&first, &middle, &last);
        first.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(Bulb())));
        middle.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(c.reply));
        last.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(Bulb())));
        LogRecorder log;
        LampDevices devices = DetectSection("KasaSmartDevices", {{"devices",
                                                                  {{{"ip", first.Address()}, {"name", "A"}},
                                                                   {{"ip", middle.Address()}, {"name", c.name}},
                                                                   {{"ip", last.Address()}, {"name", "B"}}}}});
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices[0]->GetLocation(), "IP: " + first.Address());
        EXPECT_EQ(devices[1]->GetLocation(), "IP: " + last.Address());
        EXPECT_EQ(log.Texts(LL_WARNING), std::vector<std::string>{"[KasaSmart] KasaSmartDevices " + std::string(c.warning)});
    }
}

TEST_F(KasaSmartTest, ColoursModesAndBlackBecomeTheLampsCommands)
{
    const std::string bulb_off = R"({"smartlife.iot.smartbulb.lightingservice": {"transition_light_state": )"
                                 R"({"transition_period": 0, "on_off":0, "mode":"normal"}}})";
    auto bulb_color = [](unsigned hue, unsigned sat, unsigned bri) {
        char text[320];
        std::snprintf(text, sizeof(text),
                      R"({"smartlife.iot.smartbulb.lightingservice": {"transition_light_state": )"
                      R"({"transition_period": 0, "on_off":1, "mode":"normal", "hue": %u, "saturation": %u, )"
                      R"("brightness": %u, "color_temp": 0}}})",
                      hue, sat, bri);
        return std::string(text);
    };
    const std::string strip_color = R"({"smartlife.iot.lightStrip": {"set_light_state": {"transition": 0, )"
                                    R"("on_off":1, "mode":"normal", "hue": 240, "saturation": 100, )"
                                    R"("brightness": 100, "color_temp": 0}}})";
    const std::string strip_off =
        R"({"smartlife.iot.lightStrip": {"set_light_state": {"transition": 0, "on_off":0, "mode":"normal"}}})";
    const std::string rainbow =
        R"({"smartlife.iot.lighting_effect":{"set_lighting_effect":{"custom":0,"direction":1,"duration":0,)"
        R"("enable":1,"expansion_strategy":1,"name":"Rainbow","repeat_times":0,"segments":[0],"sequence":)"
        R"([[0,100,100],[100,100,100],[200,100,100],[300,100,100]],"spread":12,"transition":1500,"type":"sequence"}}})";

    struct Step
    {
        const char* what;
        int         mode;     // -1: a colour update
        rgb_color   color;
        std::string command;  // empty: nothing is sent
    };
    struct Case
    {
        const char*       model;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"KL130(US)",
         {{"white", -1, ToRGBColor(255, 255, 255), bulb_color(0, 0, 100)},
          {"blue", -1, ToRGBColor(0, 0, 255), bulb_color(240, 100, 100)},
          {"(1, 0, 0) is not off", -1, ToRGBColor(1, 0, 0), bulb_color(0, 97, 0)},
          {"channels kept apart", -1, ToRGBColor(0x11, 0x22, 0x33), bulb_color(210, 66, 20)},
          {"black", -1, ToRGBColor(0, 0, 0), bulb_off},
          {"Off", 1, 0, bulb_off},
          {"colours wait while Off", -1, ToRGBColor(0, 0, 255), ""},
          {"Direct sends nothing", 0, 0, ""}}},
        {"KL420L5(US)",
         {{"blue", -1, ToRGBColor(0, 0, 255), strip_color},
          {"black", -1, 0, strip_off},
          {"Rainbow", 1, 0, rainbow}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        json info     = Bulb();
        info["model"] = c.model;
        TcpPeer lamp(KASA_PORT);
        ASSERT_BOUND(&lamp);
        lamp.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(info)));
        std::vector<std::string> expected = {SYSINFO_REQUEST};
        for(const Step& step : c.steps)
        {
            if(!step.command.empty())
            {
                lamp.Answer(ReplyFrame(step.command), ReplyFrame(R"({"ok":0})"));
                expected.push_back(step.command);
            }
        }
        LampDevices devices = Detect(lamp);
        ASSERT_EQ(devices.size(), 1u);
        RGBController& device = *devices[0];
        for(const Step& step : c.steps)
        {
            SCOPED_TRACE(step.what);
            if(step.mode >= 0)
            {
                device.SetActiveMode(step.mode);    // asks for the mode update itself
            }
            else
            {
                device.SetAllColors(step.color);
                device.UpdateLEDs();
            }
            ASSERT_TRUE(WaitForDeviceIdle(device));
        }
        EXPECT_EQ(Commands(lamp), expected);
    }
}

TEST(KasaSmartController, FailedConnectionsCountAcrossDetectionAndCommands)
{
    {
        // Nothing listens there: every connection is refused at once.
        KasaSmartController away(LoopbackAddress(), "Away");
        EXPECT_FALSE(away.Initialize());
        EXPECT_EQ(away.GetFailedConnections(), 3u);
    }

    auto lamp = std::make_unique<TcpPeer>(KASA_PORT);
    ASSERT_BOUND(&*lamp);
    lamp->Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(Bulb())));
    KasaSmartController controller(lamp->Address(), "Desk");
    ASSERT_TRUE(controller.Initialize());
    EXPECT_EQ(controller.GetFailedConnections(), 0u);
    lamp.reset();

    // Black costs two failed connections: the colour's and the off command's.
    controller.SetColor(0, 0, 0, DEVICE_TYPE_LIGHT);
    EXPECT_EQ(controller.GetFailedConnections(), 2u);
    EXPECT_TRUE(controller.IsValid());
    controller.SetColor(0, 0, 255, DEVICE_TYPE_LIGHT);
    EXPECT_EQ(controller.GetFailedConnections(), 3u);
    EXPECT_FALSE(controller.IsValid());
    controller.TurnOff(DEVICE_TYPE_LIGHT);
    EXPECT_EQ(controller.GetFailedConnections(), 3u);
}

TEST_F(KasaSmartTest, TsharkDecodesARecordedFrameToTheSameJson)
{
    if(!TsharkPath())
    {
        GTEST_SKIP() << "tshark is not installed";
    }
    TcpPeer lamp(KASA_PORT);
    ASSERT_BOUND(&lamp);
    lamp.Answer(ReplyFrame(SYSINFO_REQUEST), ReplyFrame(Sysinfo(Bulb())));
    ASSERT_EQ(Detect(lamp).size(), 1u);
    ASSERT_EQ(lamp.Streams().size(), 1u);
    const TcpPeer::Stream stream = lamp.Streams()[0];

    TempConfigDir dir;
    std::string   capture = dir.File("kasa.pcap").string();
    ASSERT_TRUE(WritePcap(capture, {{stream.from, {lamp.Address(), KASA_PORT}, stream.bytes, true}}));
    const TsharkRun run =
        RunTshark(capture, {"-T", "fields", "-e", "tplink_smarthome.len", "-e", "tplink_smarthome.msg"});
    SKIP_IF_TSHARK_TIMED_OUT(run);
    ASSERT_TRUE(run.output);
    EXPECT_EQ(*run.output, "31\t" + SYSINFO_REQUEST + "\n");
}
