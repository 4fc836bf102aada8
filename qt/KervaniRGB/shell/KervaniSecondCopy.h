#pragma once

#include "startup.h"

class QDialog;

// Runs `dialog` modally until it is closed or a stop signal comes
// (RequestWindowStop, on any thread); one that came before it opened keeps
// it from opening. True when a stop signal ended it. For a dialog shown
// before the window takes the stop signals over. Needs the application object.
bool ExecUntilStopSignal(QDialog& dialog);

// The message box of a later desktop copy: the information icon, an OK
// button, `message` (SECOND_COPY_MESSAGE or STILL_CLOSING_MESSAGE, startup.h)
// under SECOND_COPY_CAPTION, no owner. Returns when it is closed; a stop
// signal (RequestWindowStop) closes it, and one that came before it opened
// keeps it from opening. Needs the application object.
void ShowSecondCopyBox(const char* message = SECOND_COPY_MESSAGE);

class QString;

// The same box with its button in the language the window's settings in
// `config_dir` choose (the translator stays installed).
void ShowSecondCopyBoxInWindowLanguage(const QString& config_dir, const char* message = SECOND_COPY_MESSAGE);
