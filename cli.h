#pragma once

// Stand-in for the command line's second pass, run by the resource manager
// after detection when the first pass left options for devices. The command
// line work replaces this file.
void CLIPostDetection();
