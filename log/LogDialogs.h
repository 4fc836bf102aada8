#pragma once

#include <chrono>
#include <cstddef>

// A dialog already logged this start is not logged again: the window still
// gets it, and a Warning at most this often tells how many more came.
inline constexpr std::chrono::seconds LOG_DIALOG_REPEAT_SUMMARY{60};
// Dialogs remembered for that; past it, a new one is logged each time.
inline constexpr std::size_t LOG_MAX_REMEMBERED_DIALOGS = 64;
// A longer dialog is logged each time, not remembered.
inline constexpr std::size_t LOG_MAX_REMEMBERED_DIALOG_BYTES = 16 * 1024;
