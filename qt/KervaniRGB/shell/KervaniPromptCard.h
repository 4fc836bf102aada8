#pragma once

#include <QString>

class QWidget;

// A frameless modal card over `over` (360 x 180, centred on it) with a title,
// a message and a "确认" button that closes it; runs until closed.
void RunPromptCard(QWidget* over, const QString& title, const QString& message, bool light);
