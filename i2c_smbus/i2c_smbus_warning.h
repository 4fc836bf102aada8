#pragma once

// The warning a detection pass shows when a bus detector failed: an HTML
// fragment with the advice of this platform's back end.
extern const char* const SMBUS_WARNING_TEXT;
