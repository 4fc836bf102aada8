#pragma once

#include <QImage>
#include <QString>

// Style sheets the dashboard switches with the theme.
QString CurrentEffectCardStyleSheet(bool light);
QString RailPowerStyleSheet(bool light);
QString ApplyButtonStyleSheet(bool light);
// The colour list's delete button, enabled and disabled.
QString ColorDeleteButtonStyleSheet(bool light);
QString MascotCardStyleSheet(bool light);
// Plain value text on a card.
QString ValueTextStyleSheet(bool light);

// The controller line: 1 connected, 2 not connected, anything else detecting.
QString McuStateText(int state);
QString McuStateStyleSheet(int state, bool light);

// The part of the picture whose pixels have an alpha of 9 or more; the whole
// picture when none has.
QImage CropToVisiblePixels(const QImage& image);

class QDialog;
class QWidget;

// The frameless supported-devices dialog of the theme around the standard
// detector page, whose save, hardware-IDs and toggle-all controls are hidden
// and whose switch column shows its check boxes without a word beside them.
QDialog* MakeSupportedDevicesDialog(QWidget* parent, bool light);
