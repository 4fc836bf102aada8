#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include <nlohmann/json.hpp>

class QCheckBox;
class QComboBox;
class QEvent;
class QHBoxLayout;
class QLineEdit;
class QSpinBox;

// Receives a row's report: {key: value}, wrapped once per enclosing group.
typedef void (*DynamicSettingsChangedCallback)(void* arg, std::string key, nlohmann::json values);

// One member of a schema object, for ordering.
struct SettingsSchemaRecord
{
    int                   order;
    std::string           key;
    const nlohmann::json* schema;
};

// Members with an "order" of 0 or more first, ascending (equal orders by name),
// then the others by name. Empty when `object` is no JSON object.
std::vector<SettingsSchemaRecord> OrderSettingsSchema(const nlohmann::json& object);

// The editor of one settings schema node: a labelled row for one value, or a
// group of rows for an object. It never writes the settings store; edits go to
// the changed callback.
class LumivexDynamicSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    LumivexDynamicSettingsWidget(std::string key, const nlohmann::json& schema, nlohmann::json& container,
                                 QWidget* parent = nullptr);
    ~LumivexDynamicSettingsWidget() override;

    void SetChangedCallback(DynamicSettingsChangedCallback callback, void* arg);

    // Display names and codes of the compiled translations under ":/i18n/", by name.
    static std::vector<std::pair<QString, QString>> FindLanguages();

private slots:
    void changeEvent(QEvent* event) override;

private:
    void        OnValueChanged();
    static void OnChildChanged(void* arg, std::string key, nlohmann::json values);
    static void OnProfileManagerUpdate(void* arg, unsigned int update_code);
    void        UpdateProfileList();
    void        UpdateLabels();
    void        BuildValueWidget(const nlohmann::json& schema, const nlohmann::json& container);

    std::string description;
    std::string key;
    std::string title;
    std::string type;
    bool        is_enum = false;

    QHBoxLayout* row_layout   = nullptr;
    QWidget*     label_widget = nullptr;
    QWidget*     value_widget = nullptr;

    DynamicSettingsChangedCallback changed_callback = nullptr;
    void*                          changed_arg      = nullptr;
};
