/*
 * Checks how the settings record travels to the "Kervani" section of Lumivex.json and back, and
 * what loading makes of absent, mistyped or odd values. LoadFrom writes a file and loads the
 * fixture's store from it, which also fixes where that store saves, so the tests that save call it
 * first. Reading back goes through a second store, so the values come from the file and not from
 * memory. The two table tests set one field per row, then compare every row's key in the file and
 * its field in the record read back.
 */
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

    // Each call overwrites the one file and loads the same store again, so a test may call it in a
    // loop with different texts. The returned record is what the section gives after passing
    // through a real file.
    KervaniSettings LoadFrom(const std::string& file_text)
    {
        dir.WriteFile("Lumivex.json", file_text);
        store.LoadSettings(dir.File("Lumivex.json"));
        return LoadKervaniSettings(&store);
    }

    // Saves `s` through the store; the section as written, and what a new
    // store reads back from the file into `back`.
    json SaveAndReadBack(const KervaniSettings& s, KervaniSettings& back)
    {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns json.
        EXPECT_TRUE(SaveKervaniSettings(&store, s));
        // A new store knows nothing of `s`. Reading back through `store` could pass on values it
        // still holds in memory, even if the file were wrong.
        SettingsManager reread;
        reread.LoadSettings(dir.File("Lumivex.json"));
        back = LoadKervaniSettings(&reread);
        // A file that cannot be read counts as "{}", and a file without the section gives a null
        // value, so both reach the caller as null.
        return json::parse(dir.ReadFile("Lumivex.json").value_or("{}"), nullptr, false).value("Kervani", json());
    }

    // The store is declared after the directory and so is destroyed before it.
    TempConfigDir   dir;
    SettingsManager store;
};

std::string HexOf(const QColor& color)
{
    return ColorToHexString(color);
}

// Colours in the form the file holds, so that a getter's result can be compared directly with the
// parsed section.
json HexList(const std::vector<QColor>& colors)
{
    // Starts as an array because a default json is null: an empty colour list has to equal the []
    // in the file.
    json out = json::array();
    for(const QColor& c : colors)
    {
        out.push_back(HexOf(c));
    }
    return out;
}

// One field of a record in a table of keys: the value the row gives it (not
// the default), and how the row sets it and reads it in the file's form.
template <typename Record> struct FieldRow
{
    // A plain option name in the music table, a JSON pointer such as "/zone_sizes/HID: z" in the
    // table of all fields. Only the test's own check interprets it.
    const char*                        key;
    // Held in the file's form, a colour as "#102030" for instance, so that one value serves for
    // both the file and the getter's result.
    json                               value;
    std::function<void(Record&)>       set;
    // Must also work on a record where the field was not set. A getter that looks inside a list or
    // map returns null when the entry is absent.
    std::function<json(const Record&)> get;

    // What this field holds when only `row` was set on `defaults`.
    json Want(const FieldRow& row, const Record& defaults) const { return this == &row ? value : get(defaults); }

    // Runs `check` once per row, each row's value checked against the default first.
    template <std::size_t N> static void Each(const FieldRow (&rows)[N], const std::function<void(const FieldRow&)>& check)
    {
        const Record defaults;
        for(const FieldRow& row : rows)
        {
            // Names the row in every failure reported while it runs, including those raised inside
            // `check`.
            SCOPED_TRACE(row.key);
            // A row set to the default would pass even if its key were never written. The
            // assertion leaves Each, so the rows after a bad one are not run.
            ASSERT_NE(row.get(defaults), row.value) << "the row's value is not the default";
            check(row);
        }
    }
};

TEST_F(KervaniSettingsTest, MissingSectionGivesDefaults)
{
    // Three ways to have no usable section: an empty file object, a section that is a number, and
    // a file with only another section.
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
        // The custom colours are the one list here that does not start empty.
        EXPECT_EQ(s.music_options.custom_colors.size(), 5u);
    }
    // A null store is allowed and gives the defaults. Comparing the texts covers the whole written
    // form of the record at once.
    EXPECT_EQ(KervaniSettingsToText(LoadKervaniSettings(nullptr)), KervaniSettingsToText(KervaniSettings()));
}

TEST_F(KervaniSettingsTest, LayoutNormalisation)
{
    // Only the empty string and the exact lower-case "kervani" become "dashboard". The match minds
    // case, so "Kervani" stays as it is, and other names pass through unchanged.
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
    // Each entry has a type or a form that its field does not plainly expect. The expectations
    // below show which are converted, which fall back to the default and which are dropped.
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
    // Fractions are cut toward zero, not rounded: 80.9 gives 80 and -2.7 gives -2. A boolean
    // counts as a number, so true gives speed 1.
    EXPECT_EQ(s.last_brightness, 80);
    EXPECT_EQ(s.last_speed, 1);
    EXPECT_EQ(s.last_direction, -2);
    // Text is not read as a number: "7" leaves the interval at its default of 2. In the same way
    // null leaves the language at "zh", and the number 1 does not count as true for auto_start.
    EXPECT_EQ(s.last_interval, 2);
    EXPECT_EQ(s.language, "zh");
    EXPECT_FALSE(s.auto_start);
    // Three entries give two colours: the number 12 is dropped, while "no-colour" is text that
    // names no colour and is kept as white.
    ASSERT_EQ(s.last_colors.size(), 2u);
    EXPECT_EQ(HexOf(s.last_colors[0]), "#00ff00");
    EXPECT_EQ(HexOf(s.last_colors[1]), "#ffffff");
    EXPECT_EQ(s.last_color.red(), 255);
    // Eight digits put alpha first: "#80ff0000" is alpha 0x80, which is 128, and then pure red.
    EXPECT_EQ(s.last_color.alpha(), 128);
    ASSERT_EQ(s.zone_sizes.size(), 1u);
    // Inside a list a fraction is dropped and not cut, unlike the single fields above: {10, 20.5,
    // 30} gives {10, 30}. A location whose sizes are an empty array or no array at all gets no
    // entry.
    EXPECT_EQ(s.zone_sizes["HID: a"], (std::vector<int>{10, 30}));
    EXPECT_EQ(s.disabled_devices, (QStringList{"HID: x", "HID: y"}));
    // Of the four entries only one names a location. A missing location, an empty one and an entry
    // that is not an object are each skipped.
    ASSERT_EQ(s.music_targets.size(), 1u);
    EXPECT_EQ(s.music_targets[0].location, "HID: m");
    // This target has no options in the file, so it gets the default ones, with speed 55.
    EXPECT_EQ(s.music_targets[0].options.speed, 55);

    json written = KervaniSettingsToJson(s);
    // Writing drops the alpha: the colour read from "#80ff0000" goes out with six digits.
    EXPECT_EQ(written["last_color"], "#ff0000");
    EXPECT_EQ(written["zone_sizes"], json({{"HID: a", {10, 30}}}));
}

TEST_F(KervaniSettingsTest, MusicOptionsCustomColours)
{
    // An empty list in the file is a choice and empties the colours. Only a missing key, as in the
    // next case, brings the five defaults back.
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

    // A value that is not an object leaves the record alone, so speed stays 10. An object without
    // the key would have reset it to 55, as just above.
    KervaniMusicOptions untouched;
    untouched.speed = 10;
    MusicOptionsFromJson(json("not an object"), untouched);
    EXPECT_EQ(untouched.speed, 10);
}

TEST_F(KervaniSettingsTest, SaveReplacesSectionAndRoundTrips)
{
    // Puts a key the record does not know into the section, and a second section beside it, to
    // show what a save removes and what it leaves.
    LoadFrom(R"({"Kervani": {"stray_key": 1}, "Other": {"keep": true}})");
    KervaniSettings s;
    s.auto_start       = true;
    s.language         = "en";
    s.layout           = "legacy";
    // The alpha of 0x40 is there to be lost: the file gets "#12abef".
    s.last_color       = QColor(0x12, 0xab, 0xef, 0x40);
    s.last_colors      = {QColor(255, 0, 0), QColor(0, 0, 255)};
    s.music_targets    = {{"HID: /dev/hidraw3", KervaniMusicOptions()}};
    s.disabled_devices = {"HID: a"};
    s.zone_sizes       = {{"HID: b", {12, 0, 60}}};
    s.canvas           = R"({"active":1})";
    s.music_options.color = QColor(1, 2, 3);
    ASSERT_TRUE(SaveKervaniSettings(&store, s));

    std::optional<std::string> file = dir.ReadFile("Lumivex.json");
    // The next line dereferences the optional, so the test has to stop here if there is no file.
    ASSERT_TRUE(file);
    json on_disk = json::parse(*file);
    // A save replaces the section as a whole and does not merge into it, so unknown keys vanish.
    // Other sections are kept.
    EXPECT_FALSE(on_disk["Kervani"].contains("stray_key"));
    EXPECT_TRUE(on_disk["Other"]["keep"]);
    EXPECT_EQ(on_disk["Kervani"]["last_color"], "#12abef");
    EXPECT_EQ(on_disk["Kervani"]["last_colors"], json({"#ff0000", "#0000ff"}));
    EXPECT_EQ(on_disk["Kervani"]["music_options"]["color"], "#010203");
    // Nothing set these colours: options that still have their defaults are written out too.
    EXPECT_EQ(on_disk["Kervani"]["music_options"]["custom_colors"][0], "#ff4040");

    SettingsManager reread;
    reread.LoadSettings(dir.File("Lumivex.json"));
    KervaniSettings back = LoadKervaniSettings(&reread);
    // The file has no alpha, so the colour was loaded opaque. The expected record has to be made
    // opaque as well before the two are compared.
    s.last_color.setAlpha(255);
    EXPECT_EQ(KervaniSettingsToText(back), KervaniSettingsToText(s));
    // The text form is compact: no space follows the colon after a key.
    EXPECT_EQ(KervaniSettingsToText(back).find("\": "), std::string::npos);
}

// Every music option goes to the file under its own key and comes back into
// its own field: each row sets one option to a value of its own, the others
// keep their defaults, for the options of the effect and of a saved target.
TEST_F(KervaniSettingsTest, EveryMusicOptionHasItsOwnKey)
{
    using Options = KervaniMusicOptions;
    using Row     = FieldRow<Options>;
    // For the row "speed" the file must hold 33 under "speed" and the defaults under the other
    // keys. An option that lands under another's key, or is read into another's field, therefore
    // fails. A new option needs a row here, or the count of keys below no longer matches.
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
          [](const Options& o) { return HexList(o.custom_colors); } },
    };
    const Options defaults;
    // Gives the store its file before the first save. The content does not matter, since each save
    // replaces the section.
    LoadFrom("{}");
    Row::Each(rows, [&](const Row& row) {
        KervaniSettings s;
        row.set(s.music_options);
        // The same options go in twice, as the effect's own and as those of a target, since the
        // section holds them in two places.
        s.music_targets = { { "HID: m", s.music_options } };
        KervaniSettings back;
        const json      on_disk = SaveAndReadBack(s, back);
        // Guards the [0] below. Inside the lambda the assertion ends only this row, and the next
        // one still runs.
        ASSERT_EQ(back.music_targets.size(), 1u);
        for(const auto& [where, written, read] :
            { std::tuple{ "music_options", on_disk["music_options"], back.music_options },
              std::tuple{ "the target's options", on_disk["music_targets"][0]["options"], back.music_targets[0].options } })
        {
            SCOPED_TRACE(where);
            EXPECT_EQ(written.size(), std::size(rows)) << "one key per option";
            for(const Row& other : rows)
            {
                const json want = other.Want(row, defaults);
                // An absent key reads as null, so it shows up as a mismatch under its own name and
                // does not throw.
                EXPECT_EQ(written.value(other.key, json()), want) << "file key " << other.key;
                EXPECT_EQ(other.get(read), want) << "field read back for " << other.key;
            }
        }
    });
}

// Every field of the record goes to the file under its own key and comes back
// into its own field: each row sets one field to a value of its own, the
// others keep their defaults. A row names where in the section its value
// lies (a member of the options, the first target, one location's sizes).
TEST_F(KervaniSettingsTest, EveryFieldHasItsOwnKey)
{
    using S   = KervaniSettings;
    using Row = FieldRow<S>; // key: where the value lies in the section
    auto text = [](const QString& t) { return json(t.toStdString()); };
    // The canvas and both group fields hold JSON text inside a string. Their expected value is
    // that string itself, not a nested object.
    const Row rows[] = {
        { "/auto_start", true, [](S& s) { s.auto_start = true; }, [](const S& s) { return json(s.auto_start); } },
        { "/start_minimized", true, [](S& s) { s.start_minimized = true; }, [](const S& s) { return json(s.start_minimized); } },
        { "/minimize_to_tray", false, [](S& s) { s.minimize_to_tray = false; }, [](const S& s) { return json(s.minimize_to_tray); } },
        { "/language", "en", [](S& s) { s.language = "en"; }, [text](const S& s) { return text(s.language); } },
        { "/layout", "legacy", [](S& s) { s.layout = "legacy"; }, [text](const S& s) { return text(s.layout); } },
        { "/update_prompted_version", "3.1.0", [](S& s) { s.update_prompted_version = "3.1.0"; },
          [text](const S& s) { return text(s.update_prompted_version); } },
        { "/last_effect", "Wave", [](S& s) { s.last_effect = "Wave"; }, [text](const S& s) { return text(s.last_effect); } },
        { "/last_color", "#102030", [](S& s) { s.last_color = QColor(0x10, 0x20, 0x30); },
          [](const S& s) { return json(HexOf(s.last_color)); } },
        { "/last_brightness", 37, [](S& s) { s.last_brightness = 37; }, [](const S& s) { return json(s.last_brightness); } },
        { "/last_speed", 76, [](S& s) { s.last_speed = 76; }, [](const S& s) { return json(s.last_speed); } },
        { "/last_direction", 0, [](S& s) { s.last_direction = 0; }, [](const S& s) { return json(s.last_direction); } },
        { "/last_interval", 5, [](S& s) { s.last_interval = 5; }, [](const S& s) { return json(s.last_interval); } },
        { "/last_colors", json({ "#010203", "#040506" }), [](S& s) { s.last_colors = { QColor(1, 2, 3), QColor(4, 5, 6) }; },
          [](const S& s) { return HexList(s.last_colors); } },
        { "/music_enabled", true, [](S& s) { s.music_enabled = true; }, [](const S& s) { return json(s.music_enabled); } },
        { "/music_options/speed", 33, [](S& s) { s.music_options.speed = 33; }, [](const S& s) { return json(s.music_options.speed); } },
        { "/music_targets/0/location", "HID: m", [](S& s) { s.music_targets = { { "HID: m", KervaniMusicOptions() } }; },
          [](const S& s) { return s.music_targets.empty() ? json() : json(s.music_targets[0].location.toStdString()); } },
        { "/disabled_devices", json({ "HID: x" }), [](S& s) { s.disabled_devices = { "HID: x" }; },
          [](const S& s) {
              // An array from the start, so that a record with no disabled devices gives [] as the
              // file does, not null.
              json out = json::array();
              for(const QString& location : s.disabled_devices)
              {
                  out.push_back(location.toStdString());
              }
              return out;
          } },
        { "/zone_sizes/HID: z", json({ 12, 30 }), [](S& s) { s.zone_sizes = { { "HID: z", { 12, 30 } } }; },
          [](const S& s) {
              auto found = s.zone_sizes.find("HID: z");
              // Null for an absent location matches what the check below takes for a path that is
              // not in the file.
              return found == s.zone_sizes.end() ? json() : json(found->second);
          } },
        { "/canvas", R"({"active":1})", [](S& s) { s.canvas = R"({"active":1})"; }, [text](const S& s) { return text(s.canvas); } },
        { "/led_groups", R"({"groups":[2]})", [](S& s) { s.led_groups = R"({"groups":[2]})"; },
          [text](const S& s) { return text(s.led_groups); } },
        { "/device_groups", R"({"groups":[3]})", [](S& s) { s.device_groups = R"({"groups":[3]})"; },
          [text](const S& s) { return text(s.device_groups); } },
    };
    const S defaults;
    LoadFrom("{}");
    Row::Each(rows, [&](const Row& row) {
        S s;
        row.set(s);
        S          back;
        const json on_disk = SaveAndReadBack(s, back);
        // Counts top-level keys, which works because each row lies under a different one. A second
        // row inside "music_options", for example, would break this comparison.
        EXPECT_EQ(on_disk.size(), std::size(rows)) << "one key per field";
        for(const Row& other : rows)
        {
            const json               want = other.Want(row, defaults);
            // The pointer walks down one level per slash: "/music_targets/0/location" takes the
            // first target and then its location.
            const json::json_pointer at(other.key);
            // The section is const, so a lookup cannot create a missing path and contains() has to
            // come first. With no targets saved, the path to the first one is absent and gives
            // null, as its getter does.
            EXPECT_EQ(on_disk.contains(at) ? on_disk[at] : json(), want) << "file at " << other.key;
            EXPECT_EQ(other.get(back), want) << "field read back for " << other.key;
        }
    });
}

TEST_F(KervaniSettingsTest, FailedWriteIsReported)
{
    // A null store is accepted here too, but the save returns false, whereas loading from null
    // gives the defaults.
    EXPECT_FALSE(SaveKervaniSettings(nullptr, KervaniSettings()));
    // The file's directory is gone: the store cannot replace the file.
    SettingsManager orphan;
    // Loading from a path that does not exist goes through quietly. The trouble only shows in the
    // result of the save.
    orphan.LoadSettings(dir.File("missing/Lumivex.json"));
    EXPECT_FALSE(SaveKervaniSettings(&orphan, KervaniSettings()));
}

} // namespace
