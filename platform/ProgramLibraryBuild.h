#pragma once

#include "BuildInfo.h"

// Which build a library of the program's own comes from. Each such library
// defines PROGRAM_LIBRARY_BUILD_SYMBOL as this text (cmake/ProgramLibraryBuild.cpp);
// the program opens only one whose text is its own.
#define LUMIVEX_PROGRAM_LIBRARY_BUILD LUMIVEX_VERSION_STRING " " LUMIVEX_GIT_COMMIT
inline constexpr const char* PROGRAM_LIBRARY_BUILD_SYMBOL = "LumivexLibraryBuild";
