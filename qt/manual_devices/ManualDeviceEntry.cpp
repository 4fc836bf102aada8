/*
 * Provides the common parts of the manual device forms: the framed layout, a table that ties line
 * edits to JSON keys, and texts that follow a language change. A form calls BuildFrame first, then
 * adds labels and fields; loading and saving walk the same field table. A registry maps type names
 * to factories that create the forms. The ManualJson helpers read loosely typed settings and
 * report failure instead of throwing on a missing key or a wrong type.
 */
#include "ManualDeviceEntry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "NetAddress.h"

using nlohmann::json;

// Installs an outer grid holding one group box and returns the grid inside that box for the
// caller's widgets. The context is stored before the title is set, because Text() translates with
// it. An object name set earlier is kept. Without `expanding` the vertical policy is Maximum, so a
// layout does not stretch the form beyond its size hint.
QGridLayout* BaseManualDeviceEntry::BuildFrame(const char* context, const char* title, QSize size, bool expanding)
{
    translation_context = context;
    if(objectName().isEmpty())
    {
        setObjectName(QString::fromLatin1(context));
    }
    resize(size);
    setSizePolicy(expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                  expanding ? QSizePolicy::Expanding : QSizePolicy::Maximum);
    QGridLayout* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout"));
    group_box = new QGroupBox(this);
    group_box->setObjectName(QStringLiteral("groupBox"));
    outer->addWidget(group_box, 0, 0);
    QGridLayout* inner = new QGridLayout(group_box);
    inner->setObjectName(QStringLiteral("gridLayout_2"));
    Text(group_box, title);
    return inner;
}

void BaseManualDeviceEntry::PlaceWidget(QGridLayout* grid, QWidget* widget, int row, int column, int rows, int columns)
{
    grid->addWidget(widget, row, column, rows, columns);
}

QLabel* BaseManualDeviceEntry::AddLabel(QGridLayout* grid, int row, int column, const char* name, const char* text)
{
    QLabel* label = Add<QLabel>(grid, row, column, name);
    Text(label, text);
    return label;
}

QLineEdit* BaseManualDeviceEntry::AddEdit(QGridLayout* grid, int row, int column, const char* name)
{
    return Add<QLineEdit>(grid, row, column, name);
}

void BaseManualDeviceEntry::AddFields(QGridLayout* grid, std::initializer_list<EntryField> list)
{
    for(const EntryField& field : list)
    {
        if(field.label)
        {
            AddLabel(grid, field.row, field.column, field.label_name, field.label);
        }
        // An explicit edit column wins; otherwise the edit sits right of its label, or in the
        // field's own column if there is none. A field at column 2 gets its edit in column 3 with
        // a label and in column 2 without.
        const int column = field.edit_column >= 0 ? field.edit_column : field.column + (field.label ? 1 : 0);
        fields.emplace_back(field, AddEdit(grid, field.row, column, field.edit_name));
    }
}

void BaseManualDeviceEntry::LoadFields(const json& value)
{
    for(const auto& [field, edit] : fields)
    {
        QString text;
        const bool numeric = field.kind == FieldKind::Unsigned || field.kind == FieldKind::UnsignedWhenNotEmpty;
        // The field kind decides which JSON type is accepted: a numeric field ignores the string
        // "60" and a text field ignores the number 60. An ignored or missing value leaves the edit
        // as it was.
        if(numeric ? ManualJson::NumberText(value, field.key, text) : ManualJson::String(value, field.key, text))
        {
            edit->setText(text);
        }
    }
}

void BaseManualDeviceEntry::SaveFields(json& out) const
{
    for(const auto& [field, edit] : fields)
    {
        const QString text = edit->text();
        // Only the two WhenNotEmpty kinds skip an empty edit, and a key already in `out` is then
        // left untouched. A plain Unsigned field writes 0 for empty text, and a plain text field
        // writes an empty string.
        if(text.isEmpty() && (field.kind == FieldKind::TextWhenNotEmpty || field.kind == FieldKind::UnsignedWhenNotEmpty))
        {
            continue;
        }
        if(field.kind == FieldKind::Unsigned || field.kind == FieldKind::UnsignedWhenNotEmpty)
        {
            out[field.key] = ManualJson::Unsigned(text);
        }
        else
        {
            out[field.key] = text.toStdString();
        }
    }
}

// Compares key contents, not pointers, and returns null when no field has the key, so callers must
// be ready for that.
QLineEdit* BaseManualDeviceEntry::FieldEdit(const char* key) const
{
    for(const auto& [field, edit] : fields)
    {
        if(std::string(field.key) == key)
        {
            return edit;
        }
    }
    return nullptr;
}

// Group boxes, labels and buttons each have their own setter. A widget of another class is
// silently left unchanged, so a new kind of widget needs a branch here.
static void ApplyText(QWidget* widget, const QString& text)
{
    if(QGroupBox* box = qobject_cast<QGroupBox*>(widget))
    {
        box->setTitle(text);
    }
    else if(QLabel* label = qobject_cast<QLabel*>(widget))
    {
        label->setText(text);
    }
    else if(QAbstractButton* button = qobject_cast<QAbstractButton*>(widget))
    {
        button->setText(text);
    }
}

void BaseManualDeviceEntry::Text(QWidget* widget, const char* source)
{
    // The untranslated source is recorded because it is the lookup key for the next language; the
    // translated text could not serve as one.
    texts.emplace_back(widget, source);
    ApplyText(widget, QCoreApplication::translate(translation_context, source));
}

void BaseManualDeviceEntry::Placeholder(QLineEdit* edit, const char* source)
{
    placeholders.emplace_back(edit, source);
    edit->setPlaceholderText(QCoreApplication::translate(translation_context, source));
}

void BaseManualDeviceEntry::Retranslate()
{
    for(const auto& [widget, source] : texts)
    {
        ApplyText(widget, QCoreApplication::translate(translation_context, source));
    }
    for(const auto& [edit, source] : placeholders)
    {
        edit->setPlaceholderText(QCoreApplication::translate(translation_context, source));
    }
}

void BaseManualDeviceEntry::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
        // Runs after the recorded texts are in the new language, so what it sets is not
        // overwritten by them.
        Retranslated();
    }
    QWidget::changeEvent(event);
}

BaseManualDeviceEntry* ManualDeviceType::CreateEntry(const json& value) const
{
    // The result is null when no factory is set or the factory returns null. The settings section
    // is assigned after the factory returns, not passed to it.
    BaseManualDeviceEntry* entry = factory ? factory(value) : nullptr;
    if(entry)
    {
        entry->SetSettingsSection(settings_section);
    }
    return entry;
}

void ManualDeviceTypeRegistry::Register(const std::string& name, const std::string& settings_section,
                                        ManualDeviceEntryFactory factory)
{
    // Names are not checked for duplicates: GetTypeNames would list both, while CreateEntry by
    // name uses the one registered first.
    types.push_back({name, settings_section, std::move(factory)});
}

std::vector<std::string> ManualDeviceTypeRegistry::GetTypeNames() const
{
    std::vector<std::string> names;
    for(const ManualDeviceType& type : types)
    {
        names.push_back(type.name);
    }
    return names;
}

BaseManualDeviceEntry* ManualDeviceTypeRegistry::CreateEntry(const std::string& name, const json& value) const
{
    for(const ManualDeviceType& type : types)
    {
        if(type.name == name)
        {
            return type.CreateEntry(value);
        }
    }
    return nullptr;
}

ManualDeviceTypeRegistry* GetManualDeviceTypeRegistry()
{
    // Created on the first call, so registration during static initialisation works in whatever
    // order the units start. It is not deleted, so it also stays usable during static destruction.
    static ManualDeviceTypeRegistry* registry = new ManualDeviceTypeRegistry();
    return registry;
}

namespace ManualJson
{
bool String(const json& value, const char* key, QString& out)
{
    // The key is tested first because operator[] on a const object requires it to exist. On false
    // `out` keeps its value, which lets callers preset a default.
    if(!value.is_object() || !value.contains(key) || !value[key].is_string())
    {
        return false;
    }
    out = QString::fromStdString(value[key].get<std::string>());
    return true;
}

bool Bool(const json& value, const char* key, bool& out)
{
    if(!value.is_object() || !value.contains(key) || !value[key].is_boolean())
    {
        return false;
    }
    out = value[key].get<bool>();
    return true;
}

// Reads booleans as 0 or 1 and cuts fractions toward zero, so 2.9 gives 2 and -2.9 gives -2.
// Strings and null are refused with `out` unchanged.
bool Int(const json& value, const char* key, int& out)
{
    if(!value.is_object() || !value.contains(key))
    {
        return false;
    }
    const json& v = value[key];
    if(v.is_boolean())
    {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    if(v.is_number_integer())
    {
        // Out-of-range integers saturate rather than wrap.
        if(v.is_number_unsigned())
        {
            out = static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), std::numeric_limits<int>::max()));
            return true;
        }
        int64_t n = v.get<int64_t>();
        out = static_cast<int>(std::clamp<int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        return true;
    }
    if(v.is_number_float())
    {
        double d = std::trunc(v.get<double>());
        // NaN would pass through the clamp, and casting it to int is undefined. Infinities are
        // clamped to the int limits.
        if(std::isnan(d))
        {
            return false;
        }
        out = static_cast<int>(std::clamp(d, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
        return true;
    }
    return false;
}

bool NumberText(const json& value, const char* key, QString& out)
{
    if(!value.is_object() || !value.contains(key) || !value[key].is_number())
    {
        return false;
    }
    const json& v = value[key];
    // Keeps the full 64-bit range of either sign, so the edit shows the stored number even where
    // Unsigned() would later save 0, as for -5.
    if(v.is_number_unsigned())
    {
        out = QString::number(v.get<uint64_t>());
    }
    else if(v.is_number_integer())
    {
        out = QString::number(v.get<int64_t>());
    }
    else
    {
        // Formatted, not cast: a value beyond the integer range stays defined (and saves as 0).
        out = QString::number(std::trunc(v.get<double>()), 'f', 0);
    }
    return true;
}

unsigned int Unsigned(const QString& text)
{
    bool ok = false;
    for(QChar c : text)
    {
        // toUInt alone would accept a sign or surrounding spaces, and isDigit() alone accepts
        // digits of other scripts. Here "+5", " 5" and "12a" all give 0.
        if(!c.isDigit() || c.unicode() > 0x7F)
        {
            return 0;
        }
    }
    unsigned int n = text.toUInt(&ok, 10);
    // Empty text passes the loop but fails the conversion, as does a number that is too large:
    // with a 32-bit unsigned int, 4294967295 is kept and 4294967296 gives 0.
    return ok ? n : 0;
}

bool IsEmptyValue(const json& value)
{
    // Null, {} and [] count as empty; 0, false and an empty string do not.
    return value.is_null() || ((value.is_object() || value.is_array()) && value.empty());
}
// Returns the message for the first problem found, in the order "ip", "host_ip", "port", or an
// empty string when there is none. Missing keys, empty hosts and values of another type, such as a
// port given as a string, are not reported.
QString AddressProblem(const json& value)
{
    // A host that fails may be long: the message shows its start.
    constexpr int MAX_SHOWN_CHARS = 64;
    for(const char* key : {"ip", "host_ip"})
    {
        const json* text = value.is_object() && value.contains(key) ? &value[key] : nullptr;
        if(text && text->is_string() && !text->get<std::string>().empty() && !ValidHostText(text->get<std::string>()))
        {
            QString shown = QString::fromStdString(text->get<std::string>());
            if(shown.size() > MAX_SHOWN_CHARS)
            {
                shown = shown.left(MAX_SHOWN_CHARS) + QStringLiteral("...");
            }
            // Escaping comes after the cut, so the cut cannot split an escape sequence, and markup
            // typed into the host appears as plain text.
            return QCoreApplication::translate("ManualDevicesSettingsPage",
                                               "The address \"%1\" is no host name or IP address.")
                .arg(shown.toHtmlEscaped());
        }
    }
    const json* port = value.is_object() && value.contains("port") ? &value["port"] : nullptr;
    // A number with a fraction type is reported even when it is whole, so 80.0 fails where 80
    // passes.
    if(port && port->is_number() && !(port->is_number_integer() && ValidPortNumber(port->get<long long>())))
    {
        return QCoreApplication::translate("ManualDevicesSettingsPage", "The port %1 is outside 1 ... 65535.")
            .arg(QString::fromStdString(port->dump()));
    }
    return QString();
}
} // namespace ManualJson
