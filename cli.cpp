#include "cli.h"

// Stand-in body: no device option is parsed yet.
void CLIPostDetection() {}
