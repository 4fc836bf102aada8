#include "LumivexDynamicSettingsWidget.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QThread>
#include <QTranslator>
#include <QVBoxLayout>

#include "ProfileManager.h"
#include "RunOnObjectThread.h"
#include "ResourceManager.h"

using nlohmann::json;

namespace
{
// Reading rule: a key counts only when present with the expected JSON type.
std::string ReadString(const json& node, const char* name, const std::string& fallback = std::string())
{
    auto it = node.is_object() ? node.find(name) : node.end();
    return (node.is_object() && it != node.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

// Any JSON number, floating values truncated toward zero, clamped to int.
bool ReadNumber(const json& value, long long& out)
{
    if(value.is_number_unsigned())
    {
        out = value.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX) ? INT_MAX
                                                                                          : value.get<long long>();
        return true;
    }
    if(value.is_number_integer())
    {
        out = std::clamp<long long>(value.get<long long>(), INT_MIN, INT_MAX);
        return true;
    }
    if(value.is_number_float())
    {
        const double d = std::trunc(value.get<double>());
        out = std::isnan(d) ? 0 : static_cast<long long>(std::clamp<double>(d, INT_MIN, INT_MAX));
        return true;
    }
    return false;
}

int ReadInt(const json& node, const char* name, int fallback)
{
    long long value = 0;
    if(node.is_object() && node.contains(name) && ReadNumber(node[name], value))
    {
        return static_cast<int>(value);
    }
    return fallback;
}

bool ReadBool(const json& node, const char* name, bool fallback)
{
    return node.is_object() && node.contains(name) && node[name].is_boolean() ? node[name].get<bool>() : fallback;
}

int ReadOrder(const json& node)
{
    if(!node.is_object() || !node.contains("order"))
    {
        return -1;
    }
    const json& order = node["order"];
    if(order.is_boolean())
    {
        return order.get<bool>() ? 1 : 0;
    }
    long long value = -1;
    return ReadNumber(order, value) ? static_cast<int>(value) : -1;
}

// The value shown: the stored one when the container holds the key (the
// type's empty value when it has the wrong type), else the schema default.
const json* ShownValue(const json& container, const std::string& key, const json& schema)
{
    if(container.is_object() && container.contains(key))
    {
        return &container[key];
    }
    if(schema.contains("default"))
    {
        return &schema["default"];
    }
    return nullptr;
}

std::string ShownString(const json& container, const std::string& key, const json& schema)
{
    const json* value = ShownValue(container, key, schema);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

long long ShownNumber(const json& container, const std::string& key, const json& schema)
{
    long long   number = 0;
    const json* value  = ShownValue(container, key, schema);
    return value != nullptr && ReadNumber(*value, number) ? number : 0;
}

bool ShownBool(const json& container, const std::string& key, const json& schema)
{
    const json* value = ShownValue(container, key, schema);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

ProfileManager* Profiles()
{
    return ResourceManager::Get()->GetProfileManager();
}

std::vector<std::string> ProfileNames()
{
    ProfileManager* profiles = Profiles();
    return profiles != nullptr ? profiles->GetProfileList() : std::vector<std::string>();
}
}

std::vector<SettingsSchemaRecord> OrderSettingsSchema(const json& object)
{
    std::vector<SettingsSchemaRecord> records;
    if(!object.is_object())
    {
        return records;
    }
    for(auto it = object.begin(); it != object.end(); ++it)
    {
        SettingsSchemaRecord record{ReadOrder(*it), it.key(), &*it};
        auto                 at = records.end();
        if(record.order >= 0)
        {
            at = std::find_if(records.begin(), records.end(), [&](const SettingsSchemaRecord& r) {
                return r.order > record.order || r.order < 0;
            });
        }
        records.insert(at, record);
    }
    return records;
}

std::vector<std::pair<QString, QString>> LumivexDynamicSettingsWidget::FindLanguages()
{
    std::map<QString, QString> by_name;
    QTranslator                translator;
    QDirIterator               files(QStringLiteral(":/i18n/"), QDir::Files, QDirIterator::Subdirectories);
    while(files.hasNext())
    {
        const QString path = files.next();
        if(!translator.load(path))
        {
            continue;
        }
        QString code = QFileInfo(path).fileName();
        code.remove(QStringLiteral("Lumivex_")).remove(QStringLiteral(".qm"));
        by_name[translator.translate("Settings", "English - US")] = code;
    }
    return {by_name.begin(), by_name.end()};
}

LumivexDynamicSettingsWidget::LumivexDynamicSettingsWidget(std::string setting_key, const json& schema, json& container,
                                                           QWidget* parent)
    : QWidget(parent), key(std::move(setting_key))
{
    if(!schema.is_object() || !schema.contains("title") || !schema.contains("type"))
    {
        return;
    }
    row_layout = new QHBoxLayout(this);
    row_layout->setContentsMargins(0, 0, 0, 0);
    description = ReadString(schema, "description");
    title       = ReadString(schema, "title");
    type        = ReadString(schema, "type");
    is_enum     = schema.contains("enum");

    if(type == "object" && schema.contains("properties"))
    {
        auto* group = new QGroupBox(QString::fromStdString(title));
        auto* inner = new QVBoxLayout(group);
        label_widget = group;

        // A stored section that is no object holds none of its members.
        json  unusable   = json::object();
        json& children   = container.is_null() || container.is_object() ? container[key] : unusable;
        for(const SettingsSchemaRecord& record : OrderSettingsSchema(schema["properties"]))
        {
            if(!ReadBool(*record.schema, "visible", true))
            {
                continue;
            }
            auto* child = new LumivexDynamicSettingsWidget(record.key, *record.schema, children, nullptr);
            child->SetChangedCallback(&LumivexDynamicSettingsWidget::OnChildChanged, this);
            inner->addWidget(child, 0);
        }
        row_layout->addWidget(group, 0);
        UpdateLabels();
        return;
    }

    if(type == "profile")
    {
        std::vector<std::string> names = ProfileNames();
        if(ProfileManager* profiles = Profiles())
        {
            profiles->RegisterProfileManagerCallback(&LumivexDynamicSettingsWidget::OnProfileManagerUpdate, this);
        }
        bool        enabled = false;
        std::string name;
        if(container.is_object() && container.contains(key))
        {
            enabled = ReadBool(container[key], "enabled", false);
            name    = ReadString(container[key], "name");
        }
        auto* check = new QCheckBox();
        auto* box   = new QComboBox();
        label_widget = check;
        value_widget = box;
        for(const std::string& profile : names)
        {
            box->addItem(QString::fromStdString(profile));
        }
        check->setChecked(enabled);
        box->setEnabled(enabled);
        box->setCurrentText(QString::fromStdString(name));
        connect(check, &QCheckBox::stateChanged, this, [this](int) { OnValueChanged(); });
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { OnValueChanged(); });
    }
    else
    {
        label_widget = new QLabel();
        BuildValueWidget(schema, container);
    }

    row_layout->addWidget(label_widget, 1);
    if(value_widget != nullptr)
    {
        row_layout->addWidget(value_widget, 1);
    }
    UpdateLabels();
    adjustSize();
}

void LumivexDynamicSettingsWidget::BuildValueWidget(const json& schema, const json& container)
{
    const json no_values = json::array();
    const json& values   = is_enum && schema["enum"].is_array() ? schema["enum"] : no_values;

    if(type == "string" && !is_enum)
    {
        auto* edit = new QLineEdit(QString::fromStdString(ShownString(container, key, schema)));
        value_widget = edit;
        connect(edit, &QLineEdit::textChanged, this, [this](const QString&) { OnValueChanged(); });
    }
    else if(type == "string")
    {
        auto* box = new QComboBox();
        value_widget = box;
        for(const json& value : values)
        {
            // Entries that are no strings are left out.
            if(value.is_string())
            {
                box->addItem(QString::fromStdString(value.get<std::string>()));
            }
        }
        const int found = box->findText(QString::fromStdString(ShownString(container, key, schema)));
        if(found >= 0)
        {
            box->setCurrentIndex(found);
        }
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { OnValueChanged(); });
    }
    else if(type == "integer" && !is_enum)
    {
        auto* spin = new QSpinBox();
        value_widget = spin;
        spin->setRange(ReadInt(schema, "minimum", INT_MIN), ReadInt(schema, "maximum", INT_MAX));
        spin->setValue(static_cast<int>(ShownNumber(container, key, schema)));
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this](int) { OnValueChanged(); });
    }
    else if(type == "integer")
    {
        auto* box = new QComboBox();
        value_widget = box;
        const json& names = schema.contains("enumNames") && schema["enumNames"].is_array() ? schema["enumNames"] : no_values;
        for(std::size_t i = 0; i < values.size(); i++)
        {
            long long number = 0;
            // Entries that are no numbers are left out.
            if(!ReadNumber(values[i], number))
            {
                continue;
            }
            const QString text = i < names.size() && names[i].is_string() ? QString::fromStdString(names[i].get<std::string>())
                                                                          : QString::number(number);
            box->addItem(text, QVariant(static_cast<int>(number)));
        }
        const int found = box->findData(QVariant(static_cast<int>(ShownNumber(container, key, schema))));
        if(found >= 0)
        {
            box->setCurrentIndex(found);
        }
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { OnValueChanged(); });
    }
    else if(type == "bool")
    {
        auto* check = new QCheckBox();
        value_widget = check;
        check->setChecked(ShownBool(container, key, schema));
        connect(check, &QCheckBox::stateChanged, this, [this](int) { OnValueChanged(); });
    }
    else if(type == "language")
    {
        auto* box = new QComboBox();
        value_widget = box;
        box->addItem(QStringLiteral("System Default"), QStringLiteral("default"));
        for(const auto& [name, code] : FindLanguages())
        {
            box->addItem(name, code);
        }
        const int found = box->findData(QString::fromStdString(ShownString(container, key, schema)), Qt::UserRole,
                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
        if(found >= 0)
        {
            box->setCurrentIndex(found);
        }
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { OnValueChanged(); });
    }
}

LumivexDynamicSettingsWidget::~LumivexDynamicSettingsWidget()
{
    if(ProfileManager* profiles = Profiles())
    {
        profiles->UnregisterProfileManagerCallback(&LumivexDynamicSettingsWidget::OnProfileManagerUpdate, this);
    }
}

void LumivexDynamicSettingsWidget::SetChangedCallback(DynamicSettingsChangedCallback callback, void* arg)
{
    changed_callback = callback;
    changed_arg      = arg;
}

void LumivexDynamicSettingsWidget::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        UpdateLabels();
    }
    QWidget::changeEvent(event);
}

void LumivexDynamicSettingsWidget::OnValueChanged()
{
    json values;
    if(type == "profile")
    {
        auto* check = static_cast<QCheckBox*>(label_widget);
        auto* box   = static_cast<QComboBox*>(value_widget);
        box->setEnabled(check->isChecked());
        values[key]["enabled"] = check->isChecked();
        values[key]["name"]    = box->currentText().toStdString();
    }
    else if(auto* edit = qobject_cast<QLineEdit*>(value_widget))
    {
        values[key] = edit->text().toStdString();
    }
    else if(auto* spin = qobject_cast<QSpinBox*>(value_widget))
    {
        values[key] = spin->value();
    }
    else if(auto* check = qobject_cast<QCheckBox*>(value_widget))
    {
        values[key] = check->isChecked();
    }
    else if(auto* box = qobject_cast<QComboBox*>(value_widget))
    {
        if(type == "string")
        {
            values[key] = box->currentText().toStdString();
        }
        else if(type == "integer")
        {
            values[key] = box->currentData().toInt();
        }
        else
        {
            values[key] = box->currentData().toString().toStdString();
        }
    }
    else
    {
        return;
    }
    if(changed_callback != nullptr)
    {
        changed_callback(changed_arg, key, values);
    }
}

void LumivexDynamicSettingsWidget::OnChildChanged(void* arg, std::string, json values)
{
    auto* group = static_cast<LumivexDynamicSettingsWidget*>(arg);
    json  wrapped;
    wrapped[group->key] = std::move(values);
    if(group->changed_callback != nullptr)
    {
        group->changed_callback(group->changed_arg, group->key, wrapped);
    }
}

void LumivexDynamicSettingsWidget::OnProfileManagerUpdate(void* arg, unsigned int update_code)
{
    if(update_code != 0)
    {
        return;
    }
    auto* widget = static_cast<LumivexDynamicSettingsWidget*>(arg);
    RunOnObjectThread(widget, [widget]() { widget->UpdateProfileList(); });
}

void LumivexDynamicSettingsWidget::UpdateProfileList()
{
    if(type != "profile")
    {
        return;
    }
    auto*         box        = static_cast<QComboBox*>(value_widget);
    const QString remembered = box->currentText();
    const std::vector<std::string> names = ProfileNames();
    // Every momentary change is reported: cleared, first item, remembered name.
    box->clear();
    for(const std::string& name : names)
    {
        box->addItem(QString::fromStdString(name));
    }
    box->setCurrentText(remembered);
}

void LumivexDynamicSettingsWidget::UpdateLabels()
{
    setToolTip(QCoreApplication::translate("Settings", description.c_str()));
    const QString translated = QCoreApplication::translate("Settings", title.c_str());
    if(auto* group = qobject_cast<QGroupBox*>(label_widget))
    {
        group->setTitle(translated);
    }
    else if(auto* check = qobject_cast<QCheckBox*>(label_widget))
    {
        check->setText(translated + QStringLiteral(":"));
    }
    else if(auto* label = qobject_cast<QLabel*>(label_widget))
    {
        label->setText(translated + QStringLiteral(":"));
    }
}
