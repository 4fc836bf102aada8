#pragma once

#include "OKSKeyboardController.h"

// Key name of every grid cell, row by row; null where the cell has no key.
extern const char* const OKS_KEY_NAMES[OKS_GRID_ROWS][OKS_GRID_COLUMNS];
