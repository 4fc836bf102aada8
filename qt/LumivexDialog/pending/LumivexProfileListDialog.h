#pragma once

#include <string>

class QWidget;

// Stand-in until the profile list dialog lands: always cancelled.
class LumivexProfileListDialog
{
public:
    explicit LumivexProfileListDialog(bool new_profile = true, QWidget* parent = nullptr);
    std::string ShowDialog();
};
