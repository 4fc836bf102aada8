#pragma once

#include <functional>
#include <vector>

class RGBController;

// Where an owner hands the devices it no longer lists. Without a hook they
// are deleted at once; the resource manager installs one that keeps them
// readable until every reader that may still hold them has let go.
using ControllerReleaseHook = std::function<void(std::vector<RGBController*>)>;

// Installs `hook` (empty: plain delete) and returns the one it replaces.
ControllerReleaseHook SetControllerReleaseHook(ControllerReleaseHook hook);

// Hands the devices over; each is listed nowhere any more.
void ReleaseControllers(std::vector<RGBController*> devices);
void ReleaseController(RGBController* device);

// Deletes them: for whoever frees what was handed over.
void FreeReleasedControllers(const std::vector<RGBController*>& devices);
