#pragma once

// Process-wide flag that tells HID open and handshake loops to stop touching
// the hardware once the program has started shutting down. It is set once and
// never cleared.

// Sets the flag; returns its previous value, so exactly one caller sees false.
bool RequestHidShutdown();

// Whether shutdown has been requested.
bool IsHidShutdownRequested();
