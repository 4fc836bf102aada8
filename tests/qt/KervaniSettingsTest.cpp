#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "KervaniSettings.h"
#include "QtTestApp.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"

using json = nlohmann::json;

namespace
{

class KervaniSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }

    KervaniSettings LoadFrom(const std::string& file_text)
    {
        dir.WriteFile("Lumivex.json", file_text);
        store.LoadSettings(dir.File("Lumivex.json"));
        return LoadKervaniSettings(&store);
    }

    TempConfigDir   dir;
    SettingsManager store;
};

std::string HexOf(const QColor& color)
{
    return ColorToHexString(color);
}

TEST_F(KervaniSettingsTest, MissingSectionGivesDefaults)
{
    for(const char* text : {"{}", "{\"Kervani\": 5}", "{\"Other\": {}}"})
    {
        KervaniSettings s = LoadFrom(text);
        EXPECT_FALSE(s.auto_start) << text;
        EXPECT_FALSE(s.start_minimized);
        EXPECT_TRUE(s.minimize_to_tray);
        EXPECT_EQ(s.language, "zh");
        EXPECT_EQ(s.layout, "dashboard");
        EXPECT_EQ(s.last_effect, "Static");
        EXPECT_EQ(HexOf(s.last_color), "#ffffff");
        EXPECT_EQ(s.last_brightness, 100);
        EXPECT_EQ(s.last_speed, 50);
        EXPECT_EQ(s.last_direction, 1);
        EXPECT_EQ(s.last_interval, 2);
        EXPECT_TRUE(s.last_colors.empty());
        EXPECT_TRUE(s.music_targets.empty());
        EXPECT_TRUE(s.disabled_devices.isEmpty());
        EXPECT_TRUE(s.zone_sizes.empty());
        EXPECT_EQ(s.music_options.custom_colors.size(), 5u);
    }
    EXPECT_EQ(KervaniSettingsToText(LoadKervaniSettings(nullptr)), KervaniSettingsToText(KervaniSettings()));
}

TEST_F(KervaniSettingsTest, LayoutNormalisation)
{
    const std::pair<const char*, const char*> cases[] = {
        {"kervani", "dashboard"}, {"", "dashboard"}, {"Kervani", "Kervani"}, {"legacy", "legacy"}, {"dashboard", "dashboard"}};
    for(const auto& [stored, loaded] : cases)
    {
        json section = {{"layout", stored}};
        EXPECT_EQ(KervaniSettingsFromJson(section).layout.toStdString(), loaded) << stored;
    }
}

TEST_F(KervaniSettingsTest, ValueCoercion)
{
    json section = {
        {"last_brightness", 80.9},
        {"last_speed", true},
        {"last_direction", -2.7},
        {"last_interval", "7"},
        {"language", nullptr},
        {"auto_start", 1},
        {"last_colors", {"#00ff00", 12, "no-colour"}},
        {"last_color", "#80ff0000"},
        {"zone_sizes", {{"HID: a", {10, 20.5, 30}}, {"HID: b", json::array()}, {"HID: c", 4}}},
        {"disabled_devices", {"HID: x", 3, "HID: y"}},
        {"music_targets", {{{"options", json::object()}}, {{"location", ""}}, {{"location", "HID: m"}}, 7}},
    };
    KervaniSettings s = KervaniSettingsFromJson(section);
    EXPECT_EQ(s.last_brightness, 80);
    EXPECT_EQ(s.last_speed, 1);
    EXPECT_EQ(s.last_direction, -2);
    EXPECT_EQ(s.last_interval, 2);
    EXPECT_EQ(s.language, "zh");
    EXPECT_FALSE(s.auto_start);
    ASSERT_EQ(s.last_colors.size(), 2u);
    EXPECT_EQ(HexOf(s.last_colors[0]), "#00ff00");
    EXPECT_EQ(HexOf(s.last_colors[1]), "#ffffff");
    EXPECT_EQ(s.last_color.red(), 255);
    EXPECT_EQ(s.last_color.alpha(), 128);
    ASSERT_EQ(s.zone_sizes.size(), 1u);
    EXPECT_EQ(s.zone_sizes["HID: a"], (std::vector<int>{10, 30}));
    EXPECT_EQ(s.disabled_devices, (QStringList{"HID: x", "HID: y"}));
    ASSERT_EQ(s.music_targets.size(), 1u);
    EXPECT_EQ(s.music_targets[0].location, "HID: m");
    EXPECT_EQ(s.music_targets[0].options.speed, 55);

    json written = KervaniSettingsToJson(s);
    EXPECT_EQ(written["last_color"], "#ff0000");
    EXPECT_EQ(written["zone_sizes"], json({{"HID: a", {10, 30}}}));
}

TEST_F(KervaniSettingsTest, MusicOptionsCustomColours)
{
    KervaniMusicOptions emptied;
    MusicOptionsFromJson(json{{"custom_colors", json::array()}}, emptied);
    EXPECT_TRUE(emptied.custom_colors.empty());

    KervaniMusicOptions kept;
    MusicOptionsFromJson(json::object(), kept);
    EXPECT_EQ(kept.custom_colors.size(), 5u);

    // A missing key takes the table's default, not the earlier value.
    KervaniMusicOptions changed;
    changed.speed = 10;
    MusicOptionsFromJson(json{{"palette", "fire"}}, changed);
    EXPECT_EQ(changed.speed, 55);
    EXPECT_EQ(changed.palette, "fire");

    KervaniMusicOptions untouched;
    untouched.speed = 10;
    MusicOptionsFromJson(json("not an object"), untouched);
    EXPECT_EQ(untouched.speed, 10);
}

TEST_F(KervaniSettingsTest, SaveReplacesSectionAndRoundTrips)
{
    LoadFrom(R"({"Kervani": {"stray_key": 1}, "Other": {"keep": true}})");
    KervaniSettings s;
    s.auto_start       = true;
    s.language         = "en";
    s.layout           = "legacy";
    s.last_color       = QColor(0x12, 0xab, 0xef, 0x40);
    s.last_colors      = {QColor(255, 0, 0), QColor(0, 0, 255)};
    s.music_targets    = {{"HID: /dev/hidraw3", KervaniMusicOptions()}};
    s.disabled_devices = {"HID: a"};
    s.zone_sizes       = {{"HID: b", {12, 0, 60}}};
    s.canvas           = R"({"active":1})";
    s.music_options.color = QColor(1, 2, 3);
    ASSERT_TRUE(SaveKervaniSettings(&store, s));

    std::optional<std::string> file = dir.ReadFile("Lumivex.json");
    ASSERT_TRUE(file);
    json on_disk = json::parse(*file);
    EXPECT_FALSE(on_disk["Kervani"].contains("stray_key"));
    EXPECT_TRUE(on_disk["Other"]["keep"]);
    EXPECT_EQ(on_disk["Kervani"]["last_color"], "#12abef");
    EXPECT_EQ(on_disk["Kervani"]["last_colors"], json({"#ff0000", "#0000ff"}));
    EXPECT_EQ(on_disk["Kervani"]["music_options"]["color"], "#010203");
    EXPECT_EQ(on_disk["Kervani"]["music_options"]["custom_colors"][0], "#ff4040");

    SettingsManager reread;
    reread.LoadSettings(dir.File("Lumivex.json"));
    KervaniSettings back = LoadKervaniSettings(&reread);
    s.last_color.setAlpha(255);
    EXPECT_EQ(KervaniSettingsToText(back), KervaniSettingsToText(s));
    EXPECT_EQ(KervaniSettingsToText(back).find("\": "), std::string::npos);
}

// Every music option goes to the file under its own key and comes back into
// its own field: each row sets one option to a value of its own, the others
// keep their defaults, for the options of the effect and of a saved target.
TEST_F(KervaniSettingsTest, EveryMusicOptionHasItsOwnKey)
{
    using Options = KervaniMusicOptions;
    struct Row
    {
        const char*                       key;
        json                              value; // not the default
        std::function<void(Options&)>     set;
        std::function<json(const Options&)> get;
    };
    const Row rows[] = {
        { "source", "mic", [](Options& o) { o.source = "mic"; }, [](const Options& o) { return json(o.source.toStdString()); } },
        { "palette", "ice", [](Options& o) { o.palette = "ice"; }, [](const Options& o) { return json(o.palette.toStdString()); } },
        { "color", "#102030", [](Options& o) { o.color = QColor(0x10, 0x20, 0x30); }, [](const Options& o) { return json(HexOf(o.color)); } },
        { "brightness_min", 7, [](Options& o) { o.brightness_min = 7; }, [](const Options& o) { return json(o.brightness_min); } },
        { "brightness_max", 93, [](Options& o) { o.brightness_max = 93; }, [](const Options& o) { return json(o.brightness_max); } },
        { "sensitivity", 61, [](Options& o) { o.sensitivity = 61; }, [](const Options& o) { return json(o.sensitivity); } },
        { "noise_gate", 12, [](Options& o) { o.noise_gate = 12; }, [](const Options& o) { return json(o.noise_gate); } },
        { "speed", 33, [](Options& o) { o.speed = 33; }, [](const Options& o) { return json(o.speed); } },
        { "volume_jump", false, [](Options& o) { o.volume_jump = false; }, [](const Options& o) { return json(o.volume_jump); } },
        { "vu_meter", true, [](Options& o) { o.vu_meter = true; }, [](const Options& o) { return json(o.vu_meter); } },
        { "region_enabled", false, [](Options& o) { o.region_enabled = false; }, [](const Options& o) { return json(o.region_enabled); } },
        { "color_enabled", false, [](Options& o) { o.color_enabled = false; }, [](const Options& o) { return json(o.color_enabled); } },
        { "color_dynamic_enabled", false, [](Options& o) { o.color_dynamic_enabled = false; },
          [](const Options& o) { return json(o.color_dynamic_enabled); } },
        { "brightness_enabled", false, [](Options& o) { o.brightness_enabled = false; },
          [](const Options& o) { return json(o.brightness_enabled); } },
        { "color_saturation", 44, [](Options& o) { o.color_saturation = 44; }, [](const Options& o) { return json(o.color_saturation); } },
        { "switch_mode", "jump", [](Options& o) { o.switch_mode = "jump"; }, [](const Options& o) { return json(o.switch_mode.toStdString()); } },
        { "beat_color_switch", true, [](Options& o) { o.beat_color_switch = true; }, [](const Options& o) { return json(o.beat_color_switch); } },
        { "custom_colors", json({ "#010203", "#040506" }), [](Options& o) { o.custom_colors = { QColor(1, 2, 3), QColor(4, 5, 6) }; },
          [](const Options& o) {
              json colours = json::array();
              for(const QColor& c : o.custom_colors)
              {
                  colours.push_back(HexOf(c));
              }
              return colours;
          } },
    };
    const Options defaults;
    LoadFrom("{}");
    for(const Row& row : rows)
    {
        SCOPED_TRACE(row.key);
        ASSERT_NE(row.get(defaults), row.value) << "the row's value is not the default";
        KervaniSettings s;
        row.set(s.music_options);
        s.music_targets = { { "HID: m", s.music_options } };
        ASSERT_TRUE(SaveKervaniSettings(&store, s));
        std::optional<std::string> file = dir.ReadFile("Lumivex.json");
        ASSERT_TRUE(file);
        const json on_disk = json::parse(*file)["Kervani"];
        SettingsManager reread;
        reread.LoadSettings(dir.File("Lumivex.json"));
        const KervaniSettings back = LoadKervaniSettings(&reread);
        ASSERT_EQ(back.music_targets.size(), 1u);
        for(const auto& [where, written, read] :
            { std::tuple{ "music_options", on_disk["music_options"], back.music_options },
              std::tuple{ "the target's options", on_disk["music_targets"][0]["options"], back.music_targets[0].options } })
        {
            SCOPED_TRACE(where);
            EXPECT_EQ(written.size(), std::size(rows)) << "one key per option";
            for(const Row& other : rows)
            {
                const json want = &other == &row ? row.value : other.get(defaults);
                EXPECT_EQ(written.value(other.key, json()), want) << "file key " << other.key;
                EXPECT_EQ(other.get(read), want) << "field read back for " << other.key;
            }
        }
    }
}

TEST_F(KervaniSettingsTest, FailedWriteIsReported)
{
    EXPECT_FALSE(SaveKervaniSettings(nullptr, KervaniSettings()));
    // The file's directory is gone: the store cannot replace the file.
    SettingsManager orphan;
    orphan.LoadSettings(dir.File("missing/Lumivex.json"));
    EXPECT_FALSE(SaveKervaniSettings(&orphan, KervaniSettings()));
}

} // namespace
