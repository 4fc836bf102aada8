// Linked into each library of the program's own: the program compares this
// with its own build when it opens the library.
#include "platform/ProgramLibraryBuild.h"

extern "C" __attribute__((visibility("default"))) const char LumivexLibraryBuild[] = LUMIVEX_PROGRAM_LIBRARY_BUILD;
