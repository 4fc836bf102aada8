#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "RGBControllerTypes.h"

// Builds keyboard key lists from four shared key blocks, a regional edit list
// and per-model key codes and overrides, so adapters need no hand-made table
// per model.

enum keyboard_layout : int
{
    KEYBOARD_LAYOUT_DEFAULT     = 0,
    KEYBOARD_LAYOUT_ANSI_QWERTY = 1,
    KEYBOARD_LAYOUT_ISO_QWERTY  = 2,
    KEYBOARD_LAYOUT_ISO_QWERTZ  = 3,
    KEYBOARD_LAYOUT_ISO_AZERTY  = 4,
    KEYBOARD_LAYOUT_JIS         = 5,
    KEYBOARD_LAYOUT_ABNT2       = 6,
};

// Bit mask of the key blocks a layout is built from.
enum keyboard_size : int
{
    KEYBOARD_SIZE_EMPTY         = 0x0,
    KEYBOARD_ZONE_MAIN          = 0x1,
    KEYBOARD_ZONE_FN_ROW        = 0x2,
    KEYBOARD_ZONE_EXTRAS        = 0x4,
    KEYBOARD_ZONE_NUMPAD        = 0x8,

    KEYBOARD_SIZE_SIXTY         = KEYBOARD_ZONE_MAIN,
    KEYBOARD_SIZE_SEVENTY_FIVE  = KEYBOARD_ZONE_MAIN | KEYBOARD_ZONE_FN_ROW,
    KEYBOARD_SIZE_TKL           = KEYBOARD_SIZE_SEVENTY_FIVE | KEYBOARD_ZONE_EXTRAS,
    KEYBOARD_SIZE_FULL          = KEYBOARD_SIZE_TKL | KEYBOARD_ZONE_NUMPAD,
};

enum keyboard_opcode : uint32_t
{
    KEYBOARD_OPCODE_INSERT_KEY   = 0,   // insert at (row, col), shift the row right
    KEYBOARD_OPCODE_SWAP_KEY     = 1,   // replace the key at (row, col); no name removes it
    KEYBOARD_OPCODE_REMOVE_KEY   = 2,   // remove at (row, col), shift the row left
    KEYBOARD_OPCODE_NONE         = 3,
    KEYBOARD_OPCODE_INSERT_ROW   = 4,   // open a new row before row, then swap the key in
    KEYBOARD_OPCODE_REMOVE_ROW   = 5,
    KEYBOARD_OPCODE_ADD_ALT_NAME = 6,
};

// Cell contents of GetKeyMap.
enum keyboard_map_fill : int
{
    KEYBOARD_MAP_FILL_INDEX = 0,    // the key's index in the key list
    KEYBOARD_MAP_FILL_COUNT = 1,    // the cell's own index (row x width + col)
    KEYBOARD_MAP_FILL_VALUE = 2,    // the key's device code
};

// One key, or one edit instruction. Names are not owned: they point at static
// strings of the tables or of the adapter. An empty name in an edit means "no key".
struct keyboard_led
{
    uint8_t     zone     = 0;
    uint8_t     row      = 0;
    uint8_t     col      = 0;
    uint32_t    value    = 0;
    const char* name     = "";
    const char* alt_name = "";
    uint32_t    opcode   = KEYBOARD_OPCODE_INSERT_KEY;
};

// Per-model data: device key codes by key index, and keys to swap in per layout.
struct layout_values
{
    std::vector<uint32_t>                     key_values;
    std::map<int, std::vector<keyboard_led>>  regional_overlay;
};

struct keyboard_zone_layout
{
    int32_t                   size = KEYBOARD_SIZE_EMPTY;
    ::layout_values           layout_values;
    std::vector<keyboard_led> edit_keys;
};

// The shared key blocks and regional edit lists; constant, filled at compile time.
extern const std::span<const keyboard_led> keyboard_zone_main;
extern const std::span<const keyboard_led> keyboard_zone_fn_row;
extern const std::span<const keyboard_led> keyboard_zone_extras;
extern const std::span<const keyboard_led> keyboard_zone_numpad;

extern const std::span<const keyboard_led> keyboard_regional_ansi;
extern const std::span<const keyboard_led> keyboard_regional_iso;
extern const std::span<const keyboard_led> keyboard_regional_qwertz;
extern const std::span<const keyboard_led> keyboard_regional_azerty;
extern const std::span<const keyboard_led> keyboard_regional_jis;
extern const std::span<const keyboard_led> keyboard_regional_abnt2;

class KeyboardLayoutManager
{
public:
    KeyboardLayoutManager(int layout, int size);
    KeyboardLayoutManager(int layout, int size, layout_values values);

    uint32_t    GetKeyCount() const;
    std::string GetKeyNameAt(uint32_t index) const;
    std::string GetKeyAltNameAt(uint32_t index) const;
    uint32_t    GetKeyValueAt(uint32_t index) const;
    uint8_t     GetRowCount() const;
    uint8_t     GetColumnCount() const;
    std::string GetKeyNameAtPosition(uint8_t row, uint8_t col) const;

    // A height or width of 0 takes the layout's own row or column count.
    matrix_map  GetKeyMap(int fill) const;
    matrix_map  GetKeyMap(int fill, uint8_t height, uint8_t width) const;

    void        ChangeKeys(std::vector<keyboard_led> edits);
    void        ChangeKeys(keyboard_zone_layout layout);

protected:
    void        InsertKey(const keyboard_led& key);
    void        InsertKeys(const std::vector<keyboard_led>& list);
    void        ApplyEdits(const std::vector<keyboard_led>& edits);
    void        RemoveKey(const keyboard_led& edit);
    void        RemoveRow(uint8_t row);
    void        SwapKey(const keyboard_led& key);

    void        InsertRow(const keyboard_led& edit, uint8_t rows_before);
    void        AddAltName(const keyboard_led& edit);
    void        UpdateDimensions();

    int32_t                   size    = KEYBOARD_SIZE_EMPTY;
    std::string               name;
    uint8_t                   rows    = 0;
    uint8_t                   columns = 0;
    std::vector<keyboard_led> keys;
};
