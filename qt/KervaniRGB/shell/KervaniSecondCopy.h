#pragma once

// The message box of a later desktop copy: the information icon, an OK
// button, SECOND_COPY_MESSAGE under SECOND_COPY_CAPTION (startup.h), no owner.
// Returns when it is closed; a stop signal (RequestWindowStop) closes it, and
// one that came before it opened keeps it from opening. Needs the application
// object.
void ShowSecondCopyBox();

class QString;

// The same box with its button in the language the window's settings in
// `config_dir` choose (the translator stays installed).
void ShowSecondCopyBoxInWindowLanguage(const QString& config_dir);
