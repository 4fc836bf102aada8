/*
 * Builds, during static initialisation, the constant table that turns a key's LED name into its
 * short label. BuildLabels gathers the full list of names, then gives each one its entry in
 * special_labels or, failing that, what remains after the prefix is cut off. The special table
 * must stay defined above DeviceViewKeyLabels, since objects in one source file are initialised in
 * order and BuildLabels reads it. Static initialisers in other source files must not rely on the
 * finished table, as their order relative to this one is not fixed.
 */
#include "DeviceViewKeyLabels.h"

#include <utility>
#include <vector>

namespace
{
// Keys whose label is not the name after "Key: ".
const std::map<std::string, std::string> special_labels = {
    {"Key: \\ (ANSI)", "\\"},
    {"Key: \\ (ISO)", "\\"},
    {"Key: Escape", "Esc"},
    {"Key: Print Screen", "Prt"},
    {"Key: Scroll Lock", "Scr"},
    {"Key: Pause/Break", "Brk"},
    {"Key: Backspace", "\u232B"},
    {"Key: Insert", "Ins"},
    {"Key: Home", "Hom"},
    {"Key: Page Up", "PUp"},
    {"Key: Tab", "\u21B9"},
    {"Key: Delete", "Del"},
    {"Key: Page Down", "PDn"},
    {"Key: Caps Lock", "Cap"},
    {"Key: Enter", "\u21B5"},
    {"Key: Enter (ISO)", "\u21B5"},
    {"Key: Number Pad Enter", "\u21B5"},
    {"Key: Left Shift", "\u21E7"},
    {"Key: Right Shift", "\u21E7"},
    {"Key: Up Arrow", "\U0001F879"},
    {"Key: Left Arrow", "\U0001F878"},
    {"Key: Down Arrow", "\U0001F87B"},
    {"Key: Right Arrow", "\U0001F87A"},
    {"Key: Left Control", "Ctl"},
    {"Key: Right Control", "Ctl"},
    {"Key: Left Windows", "\u2756"},
    {"Key: Right Windows", "\u2756"},
    {"Key: Left Fn", "Fn"},
    {"Key: Right Fn", "Fn"},
    {"Key: Left Alt", "Alt"},
    {"Key: Right Alt", "Alt"},
    {"Key: Space", "Spc"},
    {"Key: Menu", "\u2630"},
    {"Key: Num Lock", "Num"},
    {"Key: Media Play/Pause", "\u23EF"},
    {"Key: Media Previous", "\u23EE"},
    {"Key: Media Next", "\u23ED"},
    {"Key: Media Stop", "\u23F9"},
    {"Key: Media Mute", "\U0001F507"},
    {"Key: Media Volume -", "\U0001F508"},
    {"Key: Media Volume +", "\U0001F509"},
    {"Key: Brightness", "\u263C"},
    {"Key: Windows Lock", "\U0001F512"},
    {"Key: Power", "\u23FB"},
    {"Key: \u00BF/\u00A1", "\u00A1"},
    {"Key: \u00B4/\u00A8", "\u00A8"},
};

// A name gets a label only if it is gathered here; an entry added to special_labels alone never
// reaches the result.
std::map<std::string, std::string> BuildLabels()
{
    // Duplicates do no harm: "Key: _" is listed twice and the second pass writes the same label
    // again.
    std::vector<std::string> names;
    for(char c = 'A'; c <= 'Z'; c++)
    {
        // The std::string is needed: adding a char to a bare literal would move the pointer
        // instead of appending.
        names.push_back(std::string("Key: ") + c);
    }
    for(char c = '0'; c <= '9'; c++)
    {
        names.push_back(std::string("Key: ") + c);
    }
    for(int f = 1; f <= 15; f++)
    {
        names.push_back("Key: F" + std::to_string(f));
    }
    const char* const rest[] = {
        "Key: `", "Key: -", "Key: +", "Key: =", "Key: [", "Key: ]", "Key: \\", "Key: \\ (ANSI)", "Key: \\ (ISO)",
        "Key: ;", "Key: '", "Key: #", "Key: ,", "Key: .", "Key: /", "Key: Escape", "Key: Print Screen",
        "Key: Scroll Lock", "Key: Pause/Break", "Key: Backspace", "Key: Insert", "Key: Home", "Key: Page Up",
        "Key: Tab", "Key: Delete", "Key: End", "Key: Page Down", "Key: Caps Lock", "Key: Enter", "Key: Enter (ISO)",
        "Key: Left Shift", "Key: Right Shift", "Key: Up Arrow", "Key: Left Control", "Key: Left Windows",
        "Key: Left Fn", "Key: Left Alt", "Key: Space", "Key: Right Alt", "Key: Right Fn", "Key: Right Windows",
        "Key: Menu", "Key: Right Control", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "Key: Num Lock",
        "Key: Number Pad /", "Key: Number Pad =", "Key: Number Pad *", "Key: Number Pad -", "Key: Number Pad +",
        "Key: Number Pad .", "Key: Number Pad Enter",
    };
    // std::begin and std::end take the length from the array type, so names can be added to the
    // list without updating a count.
    names.insert(names.end(), std::begin(rest), std::end(rest));
    for(char c = '0'; c <= '9'; c++)
    {
        names.push_back(std::string("Key: Number Pad ") + c);
    }
    const char* const last[] = {
        "Key: Media Play/Pause", "Key: Media Previous", "Key: Media Next", "Key: Media Stop", "Key: Media Mute",
        "Key: Media Volume -", "Key: Media Volume +", "Key: Brightness", "Key: Windows Lock", "Key: Power", "Key: _",
        "Key: E/J", "Key: 半角/全角", "Key: かな", "Key: 変換", "Key: 無変換", "Key: ¥", "Key: @", "Key: ^", "Key: :",
        "Key: 한/영", "Key: 한자", "Key: Å", "Key: Ä Ø", "Key: Ö Æ", "Key: § ½", "Key: - _", "Key: + ?",
        "Key: \u00B4 `", "Key: ¨ ^", "Key: ' *", "Key: < >", "Key: ß", "Key: Ä", "Key: Ö", "Key: Ü", "Key: ²",
        "Key: &", "Key: é", "Key: \"", "Key: (", "Key: è", "Key: _", "Key: ç", "Key: à", "Key: )", "Key: $",
        "Key: ù", "Key: *", "Key: !", "Key: ¿/¡", "Key: ´/¨", "Key: Ñ", "Key: ~",
    };
    names.insert(names.end(), std::begin(last), std::end(last));

    const std::string prefix = "Key: ";
    const std::string pad    = "Key: Number Pad ";
    std::map<std::string, std::string> labels;
    for(const std::string& name : names)
    {
        // Special labels are tried first because cutting the prefix would give the wrong text:
        // "Key: Escape" would become "Escape" instead of "Esc".
        auto special = special_labels.find(name);
        if(special != special_labels.end())
        {
            labels[name] = special->second;
        }
        else if(name.size() == pad.size() + 1 && name.compare(0, pad.size(), pad) == 0)
        {
            // Reached when exactly one byte follows the 16-byte pad prefix: "Key: Number Pad 7"
            // has 17 bytes and becomes "7". Longer pad names need a special label, or they would
            // keep "Number Pad" in their text.
            labels[name] = name.substr(pad.size());
        }
        else
        {
            // Drops the first five bytes unchecked, so "Key: F12" becomes "F12". Each gathered
            // name must therefore start with "Key: "; substr throws on one shorter than five
            // bytes.
            labels[name] = name.substr(prefix.size());
        }
    }
    return labels;
}
}

// A const object at namespace scope is local to its source file by default; the extern declaration
// in the included header is what makes this one visible elsewhere.
const std::map<std::string, std::string> DeviceViewKeyLabels = BuildLabels();
