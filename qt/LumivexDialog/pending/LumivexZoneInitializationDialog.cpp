#include "LumivexZoneInitializationDialog.h"

void LumivexZoneInitializationDialog::RunZoneChecks(QWidget*) {}
