// Canvas presets: named canvas layouts, one of them active, kept as one JSON
// text under the settings key "canvas".
#include "KervaniDashboard.h"

#include <algorithm>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "KervaniCanvasWidget.h"
#include "KervaniJson.h"
#include "KervaniLanguage.h"
#include "LogManager.h"

namespace
{

// The settings text is bounded before it is parsed; a canvas of many devices
// stays far below this.
constexpr int CANVAS_PRESETS_MAX_TEXT_BYTES = 8 * 1024 * 1024;
constexpr int CANVAS_PRESETS_MAX_COUNT      = 256;

QString DefaultPresetName()
{
    return QObject::tr("默认画布");
}

QString NumberedPresetName(int number)
{
    return QObject::tr("画布 %1").arg(number);
}

// A name that an older build wrote through a wrong code page reads back with
// replacement, Latin-1 or unassigned characters: such names are not shown.
bool IsReadablePresetName(const QString& name)
{
    if(name.isEmpty())
    {
        return false;
    }
    for(char32_t code : name.toUcs4())
    {
        if(code == 0xFFFD || code == 0x00E6 || code == 0x00E3)
        {
            return false;
        }
        const QChar::Category category = QChar::category(code);
        if(category == QChar::Other_PrivateUse || category == QChar::Other_NotAssigned)
        {
            return false;
        }
    }
    return true;
}

// Preset names are made by the program, never typed: one stored under the
// other language is shown in this one.
QString PresetNameInUiLanguage(const QString& name)
{
    const QString named = DefaultNameInUiLanguage(name, QStringLiteral("默认画布"));
    return named != name ? named : DefaultNameInUiLanguage(name, QStringLiteral("画布 %1"));
}

} // namespace

QString KervaniDashboard::CanvasPresetsJson()
{
    if(canvas_widget == nullptr)
    {
        return QString();
    }
    // A layout still waiting for its devices is the preset's text as stored:
    // the widget's own layout would overwrite it.
    if(pending_canvas_layout.isEmpty() && active_canvas_preset >= 0 && active_canvas_preset < canvas_preset_states.size())
    {
        canvas_preset_states[active_canvas_preset] = canvas_widget->SaveLayout();
    }
    QJsonObject root;
    root.insert(QStringLiteral("active"), active_canvas_preset);
    root.insert(QStringLiteral("names"), QJsonArray::fromStringList(canvas_preset_names));
    root.insert(QStringLiteral("states"), QJsonArray::fromStringList(canvas_preset_states));
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void KervaniDashboard::SelectCanvasPresetInCombo(int index, bool refill)
{
    if(canvas_preset_combo == nullptr)
    {
        return;
    }
    canvas_combo_updating = true;
    {
        const QSignalBlocker blocker(canvas_preset_combo);
        if(refill)
        {
            canvas_preset_combo->clear();
            canvas_preset_combo->addItems(canvas_preset_names);
        }
        canvas_preset_combo->setCurrentIndex(index);
    }
    canvas_combo_updating = false;
}

void KervaniDashboard::LoadCanvasPresets(const QString& text)
{
    if(text.isEmpty() || text.size() > CANVAS_PRESETS_MAX_TEXT_BYTES)
    {
        return;
    }
    const QJsonDocument doc = ParseKervaniJson(text.toUtf8());
    if(!doc.isObject())
    {
        LOG_WARNING("[Kervani] canvas presets not read: %s", doc.isNull() ? "malformed" : "not an object");
        return;
    }
    const QJsonObject root = doc.object();

    canvas_preset_names.clear();
    canvas_preset_states.clear();
    active_canvas_preset = -1;
    int active           = 0;
    if(root.contains(QStringLiteral("states")))
    {
        for(const QJsonValue& value : root.value(QStringLiteral("names")).toArray())
        {
            if(canvas_preset_names.size() >= CANVAS_PRESETS_MAX_COUNT)
            {
                break;
            }
            const QString name = value.toString();
            canvas_preset_names.append(IsReadablePresetName(name) ? PresetNameInUiLanguage(name) : DefaultPresetName());
        }
        for(const QJsonValue& value : root.value(QStringLiteral("states")).toArray())
        {
            if(canvas_preset_states.size() >= CANVAS_PRESETS_MAX_COUNT)
            {
                break;
            }
            canvas_preset_states.append(value.toString());
        }
        const QJsonValue stored = root.value(QStringLiteral("active"));
        active                  = stored.isDouble() ? stored.toInt() : 0;
    }
    else
    {
        canvas_preset_names  = QStringList{ DefaultPresetName() };
        canvas_preset_states = QStringList{ text };
    }
    if(canvas_preset_states.isEmpty())
    {
        return;
    }

    while(canvas_preset_names.size() < canvas_preset_states.size())
    {
        canvas_preset_names.append(NumberedPresetName(canvas_preset_names.size() + 1));
    }
    active_canvas_preset  = std::clamp(active, 0, static_cast<int>(canvas_preset_states.size()) - 1);
    pending_canvas_layout = canvas_preset_states[active_canvas_preset];
    SelectCanvasPresetInCombo(active_canvas_preset, true);

    if(canvas_widget != nullptr && canvas_widget->ControllerAt(0) != nullptr
       && canvas_widget->LoadLayout(pending_canvas_layout))
    {
        pending_canvas_layout.clear();
        bool on = canvas_widget->IsCanvasEnabled();
        if(screen_effect_running && !on)
        {
            canvas_widget->SetCanvasEnabled(true);
            on = true;
        }
        ShowLoadedCanvasState(on);
        RebuildCanvasDeviceList();
    }
}

void KervaniDashboard::AddCanvasPreset()
{
    if(canvas_widget == nullptr)
    {
        return;
    }
    const QString layout = canvas_widget->SaveLayout();
    if(active_canvas_preset >= 0 && active_canvas_preset < canvas_preset_states.size())
    {
        canvas_preset_states[active_canvas_preset] = layout;
    }
    canvas_preset_states.append(layout);
    const QString name = NumberedPresetName(canvas_preset_states.size());
    canvas_preset_names.append(name);
    active_canvas_preset = canvas_preset_states.size() - 1;
    if(canvas_preset_combo != nullptr)
    {
        canvas_combo_updating = true;
        {
            const QSignalBlocker blocker(canvas_preset_combo);
            canvas_preset_combo->addItem(name);
            canvas_preset_combo->setCurrentIndex(canvas_preset_combo->count() - 1);
        }
        canvas_combo_updating = false;
    }
    emit CanvasConfigChanged();
    emit StatusMessage(tr("已新增画布预设“%1”").arg(name));
}

void KervaniDashboard::DeleteCanvasPreset()
{
    if(canvas_widget == nullptr || active_canvas_preset < 0 || active_canvas_preset >= canvas_preset_states.size())
    {
        return;
    }
    if(canvas_preset_states.size() <= 1)
    {
        emit StatusMessage(tr("至少保留一个画布预设"));
        return;
    }
    const int     removed = active_canvas_preset;
    const QString name    = removed < canvas_preset_names.size() ? canvas_preset_names[removed] : QString();
    if(removed < canvas_preset_names.size())
    {
        canvas_preset_names.removeAt(removed);
    }
    canvas_preset_states.removeAt(removed);
    const int next = std::min(removed, static_cast<int>(canvas_preset_states.size()) - 1);
    if(canvas_preset_combo != nullptr)
    {
        canvas_combo_updating = true;
        {
            const QSignalBlocker blocker(canvas_preset_combo);
            canvas_preset_combo->removeItem(removed);
            canvas_preset_combo->setCurrentIndex(next);
        }
        canvas_combo_updating = false;
    }
    // Without an active preset the switch loads the next one as stored,
    // not over the layout of the preset just removed.
    active_canvas_preset = -1;
    SwitchCanvasPreset(next);
    emit StatusMessage(tr("已删除画布预设“%1”").arg(name));
}

void KervaniDashboard::SwitchCanvasPreset(int index)
{
    if(canvas_combo_updating || canvas_widget == nullptr || index < 0 || index >= canvas_preset_states.size()
       || index == active_canvas_preset)
    {
        return;
    }
    if(pending_canvas_layout.isEmpty() && active_canvas_preset >= 0 && active_canvas_preset < canvas_preset_states.size())
    {
        canvas_preset_states[active_canvas_preset] = canvas_widget->SaveLayout();
    }
    active_canvas_preset = index;
    // A layout waiting for its devices is now the new preset's.
    if(!pending_canvas_layout.isEmpty())
    {
        pending_canvas_layout = canvas_preset_states[index];
    }
    if(!canvas_widget->LoadLayout(canvas_preset_states[index]))
    {
        return;
    }
    ShowLoadedCanvasState(canvas_widget->IsCanvasEnabled());
    RebuildCanvasDeviceList();
    emit CanvasConfigChanged();
    emit StatusMessage(tr("已切换到画布预设“%1”")
                           .arg(index < canvas_preset_names.size() ? canvas_preset_names[index] : QString()));
}

// After a layout was loaded: the switch, the panel, the window and the output
// follow the layout's own on/off state.
void KervaniDashboard::ShowLoadedCanvasState(bool on)
{
    SetCanvasSwitchState(on);
    if(canvas_panel != nullptr)
    {
        canvas_panel->setVisible(on);
    }
    UpdateCanvasPanelVisibility();
    emit CanvasEnabledChanged(on);
    if(on)
    {
        StartCanvasOutput();
    }
    else if(canvas_timer != nullptr)
    {
        canvas_timer->stop();
    }
}

void KervaniDashboard::SetCanvasSwitchState(bool on)
{
    if(canvas_toggle_button == nullptr)
    {
        return;
    }
    const QSignalBlocker blocker(canvas_toggle_button);
    canvas_toggle_button->setChecked(on);
    canvas_toggle_button->setText(on ? tr("关闭灯效画布") : tr("启用灯效画布"));
}
