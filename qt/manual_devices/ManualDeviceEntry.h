#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

class QEvent;
class QGridLayout;
#include <QGroupBox>

// How a line edit of an entry is stored.
enum class FieldKind
{
    Text,                  // a string, always
    TextWhenNotEmpty,      // a string, left out when empty
    Unsigned,              // a decimal unsigned 32-bit number, 0 when the text does not convert
    UnsignedWhenNotEmpty,  // the same, left out when empty
};

// One label and line edit pair of a form and the key it is stored under;
// a null label leaves the edit without one.
struct EntryField
{
    int         row;
    int         column;
    const char* label_name;
    const char* label;
    const char* edit_name;
    const char* key;
    FieldKind   kind;
    int         edit_column = -1;   // -1: the column after the label
};

// One editable manually added device; each device kind derives its entry.
class BaseManualDeviceEntry : public QWidget
{
    Q_OBJECT

public:
    explicit BaseManualDeviceEntry(QWidget* parent = nullptr) : QWidget(parent) {}

    void        SetSettingsSection(const std::string& section) { settings_section = section; }
    std::string GetSettingsSection() const { return settings_section; }

    virtual nlohmann::json SaveSettings() = 0;
    virtual bool           IsDataValid() { return true; }

protected:
    // The frame every entry shares: gridLayout > groupBox > gridLayout_2.
    // Texts given to Text() are translated in `context` and again on a
    // language change (Retranslate).
    QGridLayout* BuildFrame(const char* context, const char* title, QSize size, bool expanding);
    void         Text(QWidget* widget, const char* source);
    void         Placeholder(class QLineEdit* edit, const char* source);
    void         Retranslate();
    // A label or widget placed in `grid` with its object name.
    // Label and edit pairs stored under their keys by LoadFields and SaveFields.
    void             AddFields(QGridLayout* grid, std::initializer_list<EntryField> fields);
    void             LoadFields(const nlohmann::json& value);
    void             SaveFields(nlohmann::json& out) const;
    class QLineEdit* FieldEdit(const char* key) const;
    // The "IP:" and "Name" pair of the network lamps in one row.
    void             AddAddressAndName(QGridLayout* grid);
    class QLabel*    AddLabel(QGridLayout* grid, int row, int column, const char* name, const char* text);
    class QLineEdit* AddEdit(QGridLayout* grid, int row, int column, const char* name);
    template <class W> W* Add(QGridLayout* grid, int row, int column, const char* name, int rows = 1, int columns = 1)
    {
        W* widget = new W(group_box);
        widget->setObjectName(QString::fromLatin1(name));
        PlaceWidget(grid, widget, row, column, rows, columns);
        return widget;
    }
    void         changeEvent(QEvent* event) override;
    // Texts that depend on the form's state, set again after a language change.
    virtual void Retranslated() {}

    QGroupBox* group_box = nullptr;

private:
    void        PlaceWidget(QGridLayout* grid, QWidget* widget, int row, int column, int rows, int columns);
    std::string settings_section;
    const char* translation_context = "";
    std::vector<std::pair<QWidget*, const char*>> texts;
    std::vector<std::pair<QLineEdit*, const char*>> placeholders;
    std::vector<std::pair<EntryField, QLineEdit*>>  fields;
};

// An entry whose whole form is its label and edit pairs.
class FieldSettingsEntry : public BaseManualDeviceEntry
{
    Q_OBJECT

public:
    explicit FieldSettingsEntry(QWidget* parent = nullptr) : BaseManualDeviceEntry(parent) {}
    void           LoadFromSettings(const nlohmann::json& value) { LoadFields(value); }
    nlohmann::json SaveSettings() override
    {
        nlohmann::json out = nlohmann::json::object();
        SaveFields(out);
        return out;
    }
};

using ManualDeviceEntryFactory = std::function<BaseManualDeviceEntry*(const nlohmann::json&)>;

struct ManualDeviceType
{
    std::string              name;
    std::string              settings_section;
    ManualDeviceEntryFactory factory;

    BaseManualDeviceEntry* CreateEntry(const nlohmann::json& value) const;
};

class ManualDeviceTypeRegistry
{
public:
    void Register(const std::string& name, const std::string& settings_section, ManualDeviceEntryFactory factory);
    std::vector<std::string>      GetTypeNames() const;
    std::vector<ManualDeviceType> GetTypes() const { return types; }
    BaseManualDeviceEntry*        CreateEntry(const std::string& name, const nlohmann::json& value) const;

private:
    std::vector<ManualDeviceType> types;
};

ManualDeviceTypeRegistry* GetManualDeviceTypeRegistry();

struct ManualDeviceTypeRegistrar
{
    ManualDeviceTypeRegistrar(const std::string& name, const std::string& settings_section, ManualDeviceEntryFactory factory)
    {
        GetManualDeviceTypeRegistry()->Register(name, settings_section, std::move(factory));
    }
};

// Strict readers of one stored element: a key of another JSON type is skipped.
namespace ManualJson
{
bool String(const nlohmann::json& value, const char* key, QString& out);
bool Bool(const nlohmann::json& value, const char* key, bool& out);
// Any JSON number or boolean as a 32-bit signed integer (floats cut toward zero).
bool Int(const nlohmann::json& value, const char* key, int& out);
// A number as the decimal text of a numeric field.
bool NumberText(const nlohmann::json& value, const char* key, QString& out);
// Field text as a decimal unsigned 32-bit number, 0 when it does not convert.
unsigned int Unsigned(const QString& text);
bool         IsEmptyValue(const nlohmann::json& value);
// Why a saved element's address would never reach a lamp: an "ip" or
// "host_ip" text that is no host name or IP address, or a numeric "port"
// outside 1 ... 65535. Empty when it is fit (an empty address is left to
// the detector, which skips it).
QString AddressProblem(const nlohmann::json& value);
} // namespace ManualJson

// An entry factory for a class with a parentless constructor and LoadFromSettings.
template <class Entry> ManualDeviceEntryFactory MakeEntryFactory()
{
    return [](const nlohmann::json& value) -> BaseManualDeviceEntry* {
        Entry* entry = new Entry();
        entry->LoadFromSettings(value);
        return entry;
    };
}
