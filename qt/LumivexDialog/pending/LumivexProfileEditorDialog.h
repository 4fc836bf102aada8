#pragma once

#include <string>

class QWidget;

// Stand-in until the profile editor lands: never saves.
class LumivexProfileEditorDialog
{
public:
    LumivexProfileEditorDialog(std::string name, QWidget* parent);
    bool ShowDialog();
};
