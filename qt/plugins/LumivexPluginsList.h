#pragma once

#include <string>
#include <vector>

#include <QListWidget>

// The page's list: files dropped on it are handed on as local paths.
class LumivexPluginsList : public QListWidget
{
    Q_OBJECT
public:
    explicit LumivexPluginsList(QWidget* parent = nullptr);

signals:
    void PluginsDropped(std::vector<std::string> paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
