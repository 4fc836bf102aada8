#include "LumivexPluginsList.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

LumivexPluginsList::LumivexPluginsList(QWidget* parent) : QListWidget(parent)
{
    setAcceptDrops(true);
}

void LumivexPluginsList::dragEnterEvent(QDragEnterEvent* event)
{
    if(event->mimeData()->hasUrls())
    {
        event->acceptProposedAction();
    }
    else
    {
        event->ignore();
    }
}

void LumivexPluginsList::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void LumivexPluginsList::dropEvent(QDropEvent* event)
{
    if(!event->mimeData()->hasUrls())
    {
        return;
    }
    std::vector<std::string> paths;
    for(const QUrl& url : event->mimeData()->urls())
    {
        paths.push_back(url.toLocalFile().toStdString());
    }
    emit PluginsDropped(paths);
}
