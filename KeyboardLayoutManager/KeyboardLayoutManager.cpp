#include "KeyboardLayoutManager.h"

#include <algorithm>

#include "LogManager.h"

namespace
{

const char* const KLM_TAG = "KLM";

const char* Text(const char* s)
{
    return s ? s : "";
}

bool HasName(const keyboard_led& key)
{
    return key.name && key.name[0] != '\0';
}

// Grid coordinates are bytes; a shift never wraps a key to the other edge.
uint8_t StepUp(uint8_t v)
{
    return v == UINT8_MAX ? v : static_cast<uint8_t>(v + 1);
}

uint8_t StepDown(uint8_t v)
{
    return v == 0 ? v : static_cast<uint8_t>(v - 1);
}

bool AtOrBeyond(const keyboard_led& key, uint8_t row, uint8_t col)
{
    return key.row > row || (key.row == row && key.col >= col);
}

bool Beyond(const keyboard_led& key, uint8_t row, uint8_t col)
{
    return key.row > row || (key.row == row && key.col > col);
}

std::vector<keyboard_led> ToVector(std::span<const keyboard_led> block)
{
    return std::vector<keyboard_led>(block.begin(), block.end());
}

struct RegionalLayout
{
    std::span<const keyboard_led> edits;
    const char*                   name;
};

RegionalLayout LookUpRegional(int layout)
{
    switch(layout)
    {
        case KEYBOARD_LAYOUT_ANSI_QWERTY: return { keyboard_regional_ansi,   "ANSI QWERTY" };
        case KEYBOARD_LAYOUT_ISO_QWERTY:  return { keyboard_regional_iso,    "ISO QWERTY"  };
        case KEYBOARD_LAYOUT_ISO_QWERTZ:  return { keyboard_regional_qwertz, "QWERTZ"      };
        case KEYBOARD_LAYOUT_ISO_AZERTY:  return { keyboard_regional_azerty, "AZERTY"      };
        case KEYBOARD_LAYOUT_JIS:         return { keyboard_regional_jis,    "JIS"         };
        case KEYBOARD_LAYOUT_ABNT2:       return { keyboard_regional_abnt2,  "ABNT2"       };
        default:                          return { {},                       "DEFAULT "    };
    }
}

std::string SizeName(int size)
{
    switch(size)
    {
        case KEYBOARD_SIZE_SIXTY:        return "Sixty percent ";
        case KEYBOARD_SIZE_SEVENTY_FIVE: return "Seventy Five percent ";
        case KEYBOARD_SIZE_TKL:          return "Tenkeyless ";
        case KEYBOARD_SIZE_FULL:         return "Full 104 key ";
        default:                         return "Size (" + std::to_string(size) + ") ";
    }
}

} // namespace

KeyboardLayoutManager::KeyboardLayoutManager(int layout, int size) :
    KeyboardLayoutManager(layout, size, layout_values{})
{
}

KeyboardLayoutManager::KeyboardLayoutManager(int layout, int size, layout_values values) :
    size(size),
    name(KLM_TAG)
{
    const char* const created = "[%s] Created new %s%s with %d rows and %d columns containing %d keys";

    if(size == KEYBOARD_SIZE_EMPTY)
    {
        LOG_INFO(created, KLM_TAG, name.c_str(), "empty ", 0, 0, 0);
        return;
    }

    const std::span<const keyboard_led> blocks[] =
    {
        keyboard_zone_main, keyboard_zone_fn_row, keyboard_zone_extras, keyboard_zone_numpad
    };

    for(unsigned int bit = 0; bit < 4; bit++)
    {
        if(size & (1 << bit))
        {
            InsertKeys(ToVector(blocks[bit]));
        }
    }

    // Key codes are given for the base list, before any regional edit.
    size_t coded = std::min(values.key_values.size(), keys.size());
    for(size_t i = 0; i < coded; i++)
    {
        keys[i].value = values.key_values[i];
    }

    RegionalLayout regional = LookUpRegional(layout);
    if(!regional.edits.empty())
    {
        ApplyEdits(ToVector(regional.edits));
    }

    auto overlay = values.regional_overlay.find(layout);
    bool found   = overlay != values.regional_overlay.end();
    LOG_DEBUG("[%s] Regional overlay %d was %sfound.", KLM_TAG, layout, found ? "" : "not ");
    if(found)
    {
        LOG_DEBUG("[%s] Processing regional overlay for %s", KLM_TAG, regional.name);
        LOG_DEBUG("[%s] %d keys to swap", KLM_TAG, static_cast<int>(overlay->second.size()));
        for(const keyboard_led& key : overlay->second)
        {
            SwapKey(key);
        }
    }

    // A sixty percent board has no function row: Escape takes the grave key's place.
    if(size == KEYBOARD_SIZE_SIXTY)
    {
        RemoveRow(0);
        SwapKey(keyboard_zone_fn_row[0]);
    }

    name = SizeName(size);
    UpdateDimensions();

    LOG_INFO(created, KLM_TAG, name.c_str(), regional.name, rows, columns, static_cast<int>(keys.size()));
}

uint32_t KeyboardLayoutManager::GetKeyCount() const
{
    return static_cast<uint32_t>(keys.size());
}

std::string KeyboardLayoutManager::GetKeyNameAt(uint32_t index) const
{
    return index < keys.size() ? Text(keys[index].name) : "";
}

std::string KeyboardLayoutManager::GetKeyAltNameAt(uint32_t index) const
{
    return index < keys.size() ? Text(keys[index].alt_name) : "";
}

uint32_t KeyboardLayoutManager::GetKeyValueAt(uint32_t index) const
{
    return index < keys.size() ? keys[index].value : MATRIX_NO_LED;
}

uint8_t KeyboardLayoutManager::GetRowCount() const
{
    return rows;
}

uint8_t KeyboardLayoutManager::GetColumnCount() const
{
    return columns;
}

std::string KeyboardLayoutManager::GetKeyNameAtPosition(uint8_t row, uint8_t col) const
{
    for(const keyboard_led& key : keys)
    {
        if(key.row == row && key.col == col)
        {
            return Text(key.name);
        }
    }
    return "";
}

matrix_map KeyboardLayoutManager::GetKeyMap(int fill) const
{
    return GetKeyMap(fill, 0, 0);
}

matrix_map KeyboardLayoutManager::GetKeyMap(int fill, uint8_t height, uint8_t width) const
{
    const uint32_t h = height ? height : rows;
    const uint32_t w = width ? width : columns;

    matrix_map result;
    result.height = h;
    result.width  = w;
    result.map.assign(static_cast<size_t>(h) * w, MATRIX_NO_LED);

    for(size_t i = 0; i < keys.size(); i++)
    {
        const keyboard_led& key = keys[i];
        if(key.row >= h || key.col >= w)
        {
            continue;
        }

        const uint32_t cell = key.row * w + key.col;
        switch(fill)
        {
            case KEYBOARD_MAP_FILL_INDEX: result.map[cell] = static_cast<uint32_t>(i); break;
            case KEYBOARD_MAP_FILL_VALUE: result.map[cell] = key.value;                 break;
            default:                      result.map[cell] = cell;                      break;
        }
    }
    return result;
}

void KeyboardLayoutManager::ChangeKeys(std::vector<keyboard_led> edits)
{
    ApplyEdits(edits);
}

void KeyboardLayoutManager::ChangeKeys(keyboard_zone_layout layout)
{
    ApplyEdits(layout.edit_keys);
}

void KeyboardLayoutManager::InsertKeys(const std::vector<keyboard_led>& list)
{
    LOG_DEBUG("[%s] %d keys to insert", KLM_TAG, static_cast<int>(list.size()));
    for(const keyboard_led& key : list)
    {
        InsertKey(key);
    }
    UpdateDimensions();
}

void KeyboardLayoutManager::InsertKey(const keyboard_led& key)
{
    const char* const inserting = "[%s] Inserting %s before %s @ %02d, %02d%s";
    const uint8_t     r         = key.row;
    const uint8_t     c         = key.col;

    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const keyboard_led& k) { return AtOrBeyond(k, r, c); });
    if(it == keys.end())
    {
        LOG_DEBUG(inserting, KLM_TAG, Text(key.name), "the end", r, c, "");
        keys.push_back(key);
        return;
    }

    size_t i = static_cast<size_t>(it - keys.begin());
    if(HasName(key))
    {
        LOG_DEBUG(inserting, KLM_TAG, key.name, Text(keys[i].name), r, c, "");
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i), key);
        i++;
    }
    else
    {
        LOG_DEBUG(inserting, KLM_TAG, "'unused' key", Text(keys[i].name), keys[i].row, keys[i].col,
                  ", shifting keys right");
    }

    for(; i < keys.size(); i++)
    {
        if(keys[i].row > r)
        {
            break;
        }
        if(keys[i].row == r && keys[i].col >= c)
        {
            keys[i].col = StepUp(keys[i].col);
        }
    }
}

void KeyboardLayoutManager::RemoveKey(const keyboard_led& edit)
{
    const uint8_t r = edit.row;
    const uint8_t c = edit.col;

    for(size_t i = 0; i < keys.size(); i++)
    {
        if(keys[i].row != r || keys[i].col < c)
        {
            continue;
        }

        if(keys[i].col == c)
        {
            LOG_DEBUG("[%s] Removing %s @ %02d, %02d and shifting keys left", KLM_TAG, Text(keys[i].name), r, c);
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
        }
        else
        {
            LOG_DEBUG("[%s] Removing unused key @ %02d, %02d and shifting keys left", KLM_TAG, r, c);
        }

        for(; i < keys.size(); i++)
        {
            if(keys[i].row == r && keys[i].col > c)
            {
                keys[i].col = StepDown(keys[i].col);
            }
        }
        return;
    }
}

void KeyboardLayoutManager::RemoveRow(uint8_t row)
{
    if(row >= rows)
    {
        LOG_DEBUG("[%s] Removing row %d failed as rows currently = %d", KLM_TAG, row, rows);
        return;
    }

    std::erase_if(keys, [&](const keyboard_led& key)
    {
        if(key.row != row)
        {
            return false;
        }
        LOG_DEBUG("[%s] Removing %s @ %02d, %02d from row %d", KLM_TAG, Text(key.name), key.row, key.col, row);
        return true;
    });

    bool moved = false;
    for(keyboard_led& key : keys)
    {
        if(key.row > row)
        {
            key.row = StepDown(key.row);
            moved   = true;
        }
    }

    if(moved)
    {
        LOG_DEBUG("[%s] Remove row %d successful", KLM_TAG, row);
    }
}

void KeyboardLayoutManager::SwapKey(const keyboard_led& key)
{
    if(keys.empty())
    {
        keys.push_back(key);
        return;
    }

    const uint8_t r = key.row;
    const uint8_t c = key.col;

    for(size_t i = 0; i < keys.size(); i++)
    {
        keyboard_led& old = keys[i];

        if(old.row == r && old.col == c)
        {
            LOG_DEBUG("[%s] Swapping in %s and %s out @ %02d, %02d", KLM_TAG,
                      HasName(key) ? key.name : "'unused' key", Text(old.name), r, c);
            if(HasName(key))
            {
                old.name  = key.name;
                old.value = key.value;
            }
            else
            {
                keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }

        if(Beyond(old, r, c))
        {
            if(HasName(key))
            {
                LOG_DEBUG("[%s] Inserting %s before %s @ %02d, %02d%s", KLM_TAG, key.name, Text(old.name), r, c, "");
                // Lands one place before row order; the grid position is what counts.
                size_t at = i == 0 ? 0 : i - 1;
                keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
            }
            return;
        }
    }
}

void KeyboardLayoutManager::InsertRow(const keyboard_led& edit, uint8_t rows_before)
{
    if(edit.row >= rows_before)
    {
        LOG_DEBUG("[%s] Inserting row %d failed as rows currently = %d", KLM_TAG, edit.row, rows_before);
        return;
    }

    auto it = std::find_if(keys.begin(), keys.end(),
                           [&](const keyboard_led& k) { return k.row >= edit.row; });
    if(it != keys.end())
    {
        LOG_DEBUG("[%s] Attempting to insert row %d before %s at index %d", KLM_TAG, edit.row,
                  Text(it->name), static_cast<int>(it - keys.begin()));
        for(; it != keys.end(); ++it)
        {
            it->row = StepUp(it->row);
        }
        LOG_DEBUG("[%s] Insert row %d successful", KLM_TAG, edit.row);
    }

    SwapKey(edit);
}

void KeyboardLayoutManager::AddAltName(const keyboard_led& edit)
{
    for(keyboard_led& key : keys)
    {
        if(key.row == edit.row && key.col == edit.col)
        {
            LOG_DEBUG("[%s] Adding alternate name %s to %s @ %02d, %02d", KLM_TAG, Text(edit.alt_name),
                      Text(key.name), edit.row, edit.col);
            key.alt_name = edit.alt_name;
            return;
        }
    }
}

void KeyboardLayoutManager::ApplyEdits(const std::vector<keyboard_led>& edits)
{
    LOG_DEBUG("[%s] %d keys to edit", KLM_TAG, static_cast<int>(edits.size()));

    const uint8_t rows_before = rows;
    for(const keyboard_led& edit : edits)
    {
        switch(edit.opcode)
        {
            case KEYBOARD_OPCODE_INSERT_KEY:   InsertKey(edit);                break;
            case KEYBOARD_OPCODE_SWAP_KEY:     SwapKey(edit);                  break;
            case KEYBOARD_OPCODE_REMOVE_KEY:   RemoveKey(edit);                break;
            case KEYBOARD_OPCODE_NONE:                                         break;
            case KEYBOARD_OPCODE_INSERT_ROW:   InsertRow(edit, rows_before);   break;
            case KEYBOARD_OPCODE_REMOVE_ROW:   RemoveRow(edit.row);            break;
            case KEYBOARD_OPCODE_ADD_ALT_NAME: AddAltName(edit);               break;
            default:
                LOG_DEBUG("[%s] Error: Opcode %d not found for %s @ %02d, %02d", KLM_TAG,
                          static_cast<int>(edit.opcode), Text(edit.name), edit.row, edit.col);
                break;
        }
    }
    UpdateDimensions();
}

void KeyboardLayoutManager::UpdateDimensions()
{
    uint8_t max_row = 0;
    uint8_t max_col = 0;
    for(const keyboard_led& key : keys)
    {
        max_row = std::max(max_row, key.row);
        max_col = std::max(max_col, key.col);
    }
    rows    = StepUp(max_row);
    columns = StepUp(max_col);
}
