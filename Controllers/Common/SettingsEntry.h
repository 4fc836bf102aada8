#pragma once

// Typed reading of one entry of a settings list, or of one reply a lamp sent.
// A member of the wrong type costs only its field (which takes its default)
// or its entry (which the caller then skips), never the other entries: the
// reader logs one Warning naming the place (section and entry index), the key
// and the types, and the caller asks Skipped() before it builds anything.

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// What a member of the wrong type costs.
enum class WrongType
{
    UseDefault, // the field takes its default
    SkipEntry,  // the whole entry is left out
};

class SettingsEntry
{
public:
    // `component` is the family's log tag without brackets, `place` names the
    // entry in the log ("KasaSmartDevices entry 2"). The entry must outlive
    // the reader.
    SettingsEntry(const char* component, std::string place, const nlohmann::json& entry);

    // "<section> entry <index>", the index counted from 0 as in the array.
    static std::string Place(const char* section, std::size_t index);

    bool                  IsObject() const;
    const nlohmann::json& Value() const { return entry; }
    // True when the member is present and not null.
    bool Has(const char* key) const;

    // A missing or null member gives the fallback without a word.
    std::string Text(const char* key, const std::string& fallback, WrongType wrong = WrongType::UseDefault);
    bool        Flag(const char* key, bool fallback, WrongType wrong = WrongType::UseDefault);
    // A number as unsigned 32 bits: an integer keeps its low 32 bits, a
    // floating-point value is truncated and held to 0 ... 2^32 - 1, a boolean
    // reads as 0 or 1.
    uint32_t Number(const char* key, uint32_t fallback, WrongType wrong = WrongType::UseDefault);

    // Members the entry cannot go without: missing, null or of the wrong type
    // they skip the entry.
    std::string RequiredText(const char* key);
    bool        RequiredFlag(const char* key);

    // The member when it is an object, else a null value (with a Warning and
    // the entry skipped when it is present but no object).
    const nlohmann::json& RequiredObject(const char* key);

    const std::string& Where() const { return place; }

    // True once a member has cost the entry.
    bool Skipped() const { return skipped; }

private:
    const nlohmann::json* Present(const char* key) const;
    void                  Wrong(const char* key, const nlohmann::json& value, const char* expected, WrongType wrong);
    void                  Missing(const char* key);

    const char*           component;
    std::string           place;
    const nlohmann::json& entry;
    bool                  skipped = false;
};

// The array held under `key` of a section, for walking its entries; null and
// {} hold none, and any other type holds none with a Warning.
nlohmann::json ListedEntries(const char* component, const char* section, const nlohmann::json& values,
                             const char* key = "devices");
