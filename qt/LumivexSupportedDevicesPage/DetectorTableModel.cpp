/*
 * Presents the detector switches as a two-column table with a check box per detector. The
 * constructor copies the boolean entries out of the settings, and setData changes that copy alone.
 * Nothing reaches the settings until applySettings merges the rows back and saves them.
 */
#include "DetectorTableModel.h"

#include <QSortFilterProxyModel>

#include <nlohmann/json.hpp>

#include "DetectionManager.h"
#include "ResourceManager.h"
#include "SettingsManager.h"

namespace
{

const char* const DETECTORS_SECTION = "Detectors";
const char* const DETECTORS_KEY     = "detectors";

// Returns by value, so the constructor reads from its own copy of the section.
nlohmann::json DetectorSettings()
{
    return ResourceManager::Get()->GetSettingsManager()->GetSettings(DETECTORS_SECTION);
}

} // namespace

DetectorTableModel::DetectorTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    const nlohmann::json section = DetectorSettings();
    const nlohmann::json* switches = DetectionManager::DetectorSwitches(section);
    if(switches == nullptr)
    {
        return;
    }
    // No view is attached yet: the rows go in without insert signals.
    for(const auto& [key, value] : switches->items())
    {
        // Only switches: a member of another type is not a detector entry.
        if(value.is_boolean())
        {
            detectors.push_back({ key, value.get<bool>() });
        }
    }
}

void DetectorTableModel::applySettings()
{
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    nlohmann::json   section  = settings->GetSettings(DETECTORS_SECTION);
    if(!section.is_object())
    {
        // No section yet: an empty one is written, since the settings store only objects.
        section = nlohmann::json::object();
    }
    if(DetectionManager::DetectorSwitches(section) != nullptr)
    {
        // The section was read afresh above and only the keys of known rows are overwritten, so
        // its other members survive. A row "X" with value false sets "detectors", "X" to false.
        for(const DetectorTableRow& row : detectors)
        {
            section[DETECTORS_KEY][row.key] = row.value;
        }
    }
    settings->SetSettings(DETECTORS_SECTION, section, false);
    // Saving follows SetSettings so that it includes the section just stored.
    settings->SaveSettings();
}

// Switches just the rows that the proxy currently lets through. The proxy must have this model as
// its source.
void DetectorTableModel::toggleAll(bool state, QSortFilterProxyModel* detector_sort_model)
{
    if(detector_sort_model == nullptr)
    {
        return;
    }
    for(int row = 0; row < rowCount(); row++)
    {
        // A row that is filtered out has no proxy index. With three detectors and a filter showing
        // two, the third keeps its value.
        if(detector_sort_model->mapFromSource(index(row, 0)).isValid())
        {
            setData(index(row, 1), state, Qt::CheckStateRole);
        }
    }
}

int DetectorTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so a valid parent, meaning a cell, has no children.
    return parent.isValid() ? 0 : static_cast<int>(detectors.size());
}

int DetectorTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant DetectorTableModel::data(const QModelIndex& index, int role) const
{
    if(!index.isValid() || index.row() >= rowCount())
    {
        return QVariant();
    }
    const DetectorTableRow& row = detectors[static_cast<std::size_t>(index.row())];
    if(role == Qt::DisplayRole)
    {
        if(index.column() == 0)
        {
            return QString::fromStdString(row.key);
        }
        if(index.column() == 1)
        {
            return row.value;
        }
    }
    if(role == Qt::CheckStateRole && index.column() == 1)
    {
        return row.value ? Qt::Checked : Qt::Unchecked;
    }
    return QVariant();
}

bool DetectorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the check box of column 1 can be edited; other roles and columns are refused and leave
    // the row unchanged.
    if(!index.isValid() || index.row() >= rowCount() || index.column() != 1 || role != Qt::CheckStateRole)
    {
        return false;
    }
    // A bool or a check state: anything but unchecked switches the detector on.
    const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : value.toInt() != Qt::Unchecked;
    detectors[static_cast<std::size_t>(index.row())].value = on;
    // Both roles are announced because data() derives the check state and the displayed value from
    // the same bool.
    emit dataChanged(index, index, { Qt::CheckStateRole, Qt::DisplayRole });
    return true;
}

QVariant DetectorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if(role != Qt::DisplayRole)
    {
        return QVariant();
    }
    if(orientation == Qt::Vertical)
    {
        // Sections count from 0, so the first row is labelled 1.
        return section + 1;
    }
    switch(section)
    {
    case 0: return tr("Name");
    case 1: return tr("Enabled");
    default: return QVariant();
    }
}

Qt::ItemFlags DetectorTableModel::flags(const QModelIndex& index) const
{
    if(!index.isValid())
    {
        return Qt::NoItemFlags;
    }
    return index.column() == 1 ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
}
