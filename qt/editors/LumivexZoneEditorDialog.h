#pragma once

#include <QDialog>
#include <QObject>
#include <QTreeWidgetItem>

#include <nlohmann/json.hpp>

#include "RGBControllerTypes.h"

class QComboBox;
class QDialogButtonBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTreeWidget;
class QTooltipedSlider;
class QVBoxLayout;
class RGBController;

// One row of the segment tree: a group, a top-level segment or a group member.
class SegmentTreeWidgetItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT
public:
    SegmentTreeWidgetItem() = default;

    bool       group  = false;
    bool       member = false;
    matrix_map map;

public slots:
    void on_button_matrix_map_clicked();
};

// Edits one zone: name, size, type, matrix map, segments and its
// device-specific settings; exports and imports the segment list.
class LumivexZoneEditorDialog : public QDialog
{
    Q_OBJECT
public:
    LumivexZoneEditorDialog(RGBController* controller, unsigned int zone_index, QWidget* parent = nullptr);
    ~LumivexZoneEditorDialog() override;

    int ShowDialog();

    // The segment records of the tree in tree order, as exported.
    std::vector<segment> SegmentsFromTree() const;
    // The export document of the tree with the given vendor and device names.
    nlohmann::json ExportDocument(const std::string& vendor, const std::string& device) const;
    // Appends the rows of an import document; false when it holds no segments.
    bool ImportDocument(const nlohmann::json& document);
    // Whether OK and Cancel are enabled by the current rows.
    bool SegmentsValid() const;
    // What the zone as the dialog holds it would leave out, as its restore
    // does, with `map` in the place of `edited`'s map (null: the zone's own)
    // that it keeps with an empty one there; empty when `map` costs nothing.
    std::string LeftOutWith(const SegmentTreeWidgetItem* edited, const matrix_map& map) const;

private slots:
    void changeEvent(QEvent* event) override;
    void on_SliderZoneSize_valueChanged(int value);
    void on_SpinBoxZoneSize_valueChanged(int value);
    void on_AddSegmentButton_clicked();
    void on_AddSegmentGroupButton_clicked();
    void on_RemoveSegmentButton_clicked();
    void on_segment_slider_valueChanged(int value);
    void on_segment_lineedit_textChanged();
    void on_ImportConfigurationButton_clicked();
    void on_ExportConfigurationButton_clicked();
    void on_ButtonZoneMatrixMap_clicked();
    void on_ButtonResetZoneConfiguration_clicked();
    void on_LineEditZoneName_textChanged(const QString& text);
    void on_ComboBoxZoneType_currentIndexChanged(int index);

private:
    static void OnSettingChanged(void* arg, std::string key, nlohmann::json value);
    void        Retranslate();
    void        ApplyMarks();
    void        Mark(uint32_t bit);
    void        Validate();
    void        SizeChanged(int value);
    SegmentTreeWidgetItem* AddGroupRow(const std::string& name);
    SegmentTreeWidgetItem* AddSegmentRow(const segment& s, SegmentTreeWidgetItem* parent_group);
    std::vector<SegmentTreeWidgetItem*> Rows() const;
    void        RefreshMapCaption();

    RGBController*    controller;
    unsigned int      zone_index;
    zone              working;
    nlohmann::json    pendingConfiguration;
    nlohmann::json    schema;
    nlohmann::json    values;

    QGroupBox*        group_zone;
    QGroupBox*        group_segments;
    QGroupBox*        group_specific;
    QLabel*           label_name;
    QLabel*           label_size;
    QLabel*           label_type;
    QLabel*           label_map;
    QLineEdit*        line_edit_name;
    QTooltipedSlider* slider_size;
    QSpinBox*         spin_size;
    QComboBox*        combo_type;
    QPushButton*      button_map;
    QTreeWidget*      tree;
    QPushButton*      button_add;
    QPushButton*      button_add_group;
    QPushButton*      button_remove;
    QPushButton*      button_import;
    QPushButton*      button_export;
    QPushButton*      button_reset;
    QDialogButtonBox* button_box;
    QVBoxLayout*      settings_layout;
};
