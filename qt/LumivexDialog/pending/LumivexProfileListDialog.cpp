#include "LumivexProfileListDialog.h"

LumivexProfileListDialog::LumivexProfileListDialog(bool, QWidget*) {}

std::string LumivexProfileListDialog::ShowDialog() { return std::string(); }
