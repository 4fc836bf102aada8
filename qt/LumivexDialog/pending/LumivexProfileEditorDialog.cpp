#include "LumivexProfileEditorDialog.h"

LumivexProfileEditorDialog::LumivexProfileEditorDialog(std::string, QWidget*) {}

bool LumivexProfileEditorDialog::ShowDialog() { return false; }
