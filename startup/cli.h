#pragma once

#include "RGBController/RGBControllerTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class RGBController;
class ResourceManager;

// The run-mode flag word built by the first command-line pass.
typedef unsigned int StartupFlags;

enum StartupFlagBits : unsigned int
{
    STARTUP_GUI             = 0x02,   // open the branded window and run the event loop
    STARTUP_I2C_TOOLS       = 0x04,   // I2C tools page asked for; always with STARTUP_GUI
    STARTUP_MINIMIZED       = 0x08,   // show the window minimised and hidden
    STARTUP_NO_DETECTION    = 0x10,   // no local device detection
    STARTUP_POST_DETECTION  = 0x20,   // device options to apply after detection
    STARTUP_SERVER          = 0x40,   // start the network server
    STARTUP_NO_AUTO_CONNECT = 0x80,   // do not join a local server as its client
};

// The service's flag word.
constexpr StartupFlags STARTUP_SERVICE_FLAGS = STARTUP_SERVER | STARTUP_NO_AUTO_CONNECT;

// Exit codes of the command line: a usage error of the first pass, and an
// action refused by the second (nothing changed on any device).
constexpr int CLI_EXIT_USAGE   = 1;
constexpr int CLI_EXIT_REFUSED = -1;

constexpr const char* CLI_PROGRAM_NAME = "Lumivex ";
constexpr uint16_t    CLI_DEFAULT_PORT = 6742;

/*---------------------------------------------------------*\
| First pass: options that shape the start                  |
\*---------------------------------------------------------*/

// Parses the start options, applies them to the resource manager, the log and
// start at login, and saves the arguments for the second pass. When an option
// ends the start (help, version, a usage error) the code is in
// CLIRequestedExit() and the word built so far is returned.
StartupFlags CLIPreDetection(int argc, char* argv[]);

// The same pass in two halves, so that a start that ends in it (help, version,
// a usage error, an option neither pass knows) creates and reads no file:
// CLIParseStartOptions prints and decides without touching the resource
// manager; CLIApplyStartOptions then hands it what the options asked for.
StartupFlags CLIParseStartOptions(int argc, char* argv[]);
void         CLIApplyStartOptions(ResourceManager* resources);

// The configuration directory the command line names ("--config" with an
// existing directory, or "--localconfig"), so that the resource manager can
// be created on it; the last one given wins. Prints nothing.
std::optional<std::filesystem::path> CLIConfigurationDirectory(int argc, char* argv[]);

std::string CLIHelpText();
std::string CLIVersionText();
void        CLIPrintHelp();
void        CLIPrintVersion();

// The exit code an option asked for; empty while the start goes on.
std::optional<int> CLIRequestedExit();
// Forgets the saved arguments, the requested exit and the profile save name.
void               CLIReset();
// Saves the argument vector for the second pass (CLIPreDetection does this).
void               CLISaveArguments(int argc, char* argv[]);

/*---------------------------------------------------------*\
| Second pass: device options after detection               |
\*---------------------------------------------------------*/

struct CLIDeviceOptions
{
    int                    device        = 0;
    int                    zone          = -1;
    std::vector<rgb_color> colors;
    std::string            mode;
    uint32_t               speed         = 100;
    uint32_t               brightness    = 100;
    uint32_t               size          = 0;
    bool                   random_colors = false;
    bool                   has_size      = false;
    bool                   has_option    = false;
};

struct CLIZoneResize
{
    int      device = 0;
    int      zone   = 0;
    uint32_t size   = 0;
};

struct CLIOptions
{
    std::vector<CLIDeviceOptions> devices;
    bool                          has_device     = false;
    bool                          profile_loaded = false;
    CLIDeviceOptions              all_device_options;

    // Changes found valid while parsing and made only once every option was
    // accepted: profiles to load and zones to resize, in command-line order.
    std::vector<std::string>      profiles_to_load;
    std::vector<CLIZoneResize>    resizes;
    std::string                   save_profile;

    // The latest "--device" selection.
    std::vector<CLIDeviceOptions> pending;
};

// Waits for detection and runs the actions on the resource manager's devices.
// The exit code the actions ask for is also left in CLIRequestedExit().
int  CLIPostDetection();

// The whole second pass on `devices`: parse and check every option, then make
// the changes and wait for the devices' updates. Empty when the start goes on;
// otherwise the exit code (a listing, a refusal, a failed profile).
std::optional<int> CLIRunActions(const std::vector<RGBController*>& devices);

// 0 accepted, 1 refused (the message is printed). Changes no device.
int  CLIProcessOptions(CLIOptions& options, const std::vector<RGBController*>& devices);
// The checks that need the chosen mode (colour counts); false when one fails.
bool CLIValidateOptions(const CLIOptions& options, const std::vector<RGBController*>& devices);
// Applies one entry; false when the mode's colour count does not fit (nothing set).
bool CLIApplyOptions(const CLIDeviceOptions& entry, const std::vector<RGBController*>& devices);
// The mode an entry selects; prints a message and gives 0 for an unknown name.
int  CLIFindMode(const CLIDeviceOptions& entry, RGBController* device, bool report = true);
// Appends the colours of a comma-separated list; true when the entry holds any.
bool CLIParseColors(const std::string& text, CLIDeviceOptions& entry);
void CLIListDevices(const std::vector<RGBController*>& devices, bool detailed);
void CLIListProfiles();

struct CLIColorName
{
    uint32_t    value;   // 0xRRGGBB
    const char* name;
};
const std::vector<CLIColorName>& CLIColorNames();
