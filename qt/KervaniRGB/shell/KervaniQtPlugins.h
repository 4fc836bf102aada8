#pragma once

#include <QApplication>
#include <QStringList>

// The only folders the window takes Qt plug-ins from: Qt's own plug-in
// folder, never the program's folder or one from the environment.
QStringList QtOwnPluginFolders();

// Makes QtOwnPluginFolders the library paths.
void UseOnlyQtOwnPluginFolders();

// The window's and the second copy's application object. Qt takes its
// plug-ins only from QtOwnPluginFolders while the object is made (the
// platform, its theme, the style) and after; the refusal of an X display met
// while it was made is cleared once it exists (ClearDisplayRefusal).
class KervaniApplication : public QApplication
{
public:
    KervaniApplication(int& argc, char** argv);
};
