/*
 * Declares an editable table of detector switches that holds its own copy of them, so edits are
 * lost unless applySettings is called.
 */
#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>

class QSortFilterProxyModel;

struct DetectorTableRow
{
    // Serves both as the displayed name and as the JSON key written back, so it must stay exactly
    // as read.
    std::string key;
    bool        value = false;
};

// A copy of the detector switches of the settings section "Detectors":
// column 0 the detector's name, column 1 its check box.
class DetectorTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DetectorTableModel(QObject* parent = nullptr);

public slots:
    void applySettings();
    // Changes the rows visible through the given proxy; a null proxy changes nothing.
    void toggleAll(bool state, QSortFilterProxyModel* detector_sort_model);

public:
    int           rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int           columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant      data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool          setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant      headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<DetectorTableRow> detectors;
};
