#include "KervaniQtPlugins.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QStringList QtOwnPluginFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::PluginsPath)};
}

void UseOnlyQtOwnPluginFolders()
{
    QCoreApplication::setLibraryPaths(QtOwnPluginFolders());
}
