/*
 * Builds the dashboard's grid of effect cards and keeps it in step with the current effect, the
 * view and the window width. RebuildEffectCards empties the grid, fills it with media cards, one
 * card per software effect or a placeholder text, and then fits the card heights. Clicks lead to
 * SelectEffectCard or OnMediaCardClicked, which update the effect and mode members before
 * refreshing the panels. Media cards survive a rebuild and are reused, while normal cards and
 * their button group are made anew.
 */
#include "KervaniEffectCards.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "KervaniDashboard.h"
#include "KervaniDashboardPreviews.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"

int EffectCardHeight(int viewport_height, int cards, int columns)
{
    if(columns <= 0)
    {
        return 120;
    }
    // Rounds the row count up: 13 cards in 5 columns give (13 + 4) / 5 = 3 rows. A 340 px viewport
    // then yields (340 - 24 + 8) / 3 = 108 px, the + 8 being there because n rows have only n - 1
    // gaps. With no cards the divisor is held at 1.
    const int rows   = (std::max(cards, 0) + columns - 1) / columns;
    const int height = (std::max(viewport_height, 160) - 8 * rows + 8) / std::max(rows, 1);
    return std::clamp(height, 82, 120);
}

bool IsMediaEffect(const QString& effect)
{
    return IsOneOf(effect, { "Music", "Video" });
}

EffectCard* KervaniDashboard::MakeEffectCard(const QString& key, const QString& label, const QString& description)
{
    auto* card        = new EffectCard(key, label, description, effect_card_content);
    card->light_theme = light_theme;
    return card;
}

// Safe to call from a card's own click handler, and a nested call returns at once because
// effect_cards_rebuilding stays set until the fitting at the end is done.
void KervaniDashboard::RebuildEffectCards()
{
    if(effect_card_grid == nullptr || effect_cards_rebuilding)
    {
        return;
    }
    effect_cards_rebuilding = true;

    if(effect_card_buttons != nullptr)
    {
        // A QButtonGroup does not own its buttons, so deleting it leaves the cards alive for the
        // loop below. The null pointer also tells FitEffectCardHeights that no normal cards are
        // shown.
        effect_card_buttons->blockSignals(true);
        delete effect_card_buttons;
        effect_card_buttons = nullptr;
    }
    // A card may be the sender of the click that led here: leave its
    // deletion to the event loop.
    while(QLayoutItem* item = effect_card_grid->takeAt(0))
    {
        QWidget* widget = item->widget();
        // takeAt hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
        if(widget == nullptr)
        {
            continue;
        }
        widget->hide();
        // The media cards are only hidden, since their member pointers are used again by the next
        // advanced view.
        if(widget != music_card && widget != temperature_card && widget != video_card)
        {
            widget->deleteLater();
        }
    }
    // QGridLayout keeps its row count after its items are taken out, so rows of an earlier, taller
    // grid would still claim space through their stretch.
    for(int row = 0; row < effect_card_grid->rowCount(); row++)
    {
        effect_card_grid->setRowStretch(row, 0);
    }

    effect_card_columns = EffectCardColumnsForWidth(width());
    // Five is the largest column count EffectCardColumnsForWidth returns. Going from 5 to 3
    // columns must set columns 3 and 4 back to 0, or they would stay as empty space.
    for(int column = 0; column < 5; column++)
    {
        effect_card_grid->setColumnStretch(column, column < effect_card_columns ? 1 : 0);
    }

    auto placeholder = [this](const QString& text) {
        QLabel* label = new QLabel(text, effect_card_content);
        label->setObjectName(QStringLiteral("muted"));
        label->setAlignment(Qt::AlignCenter);
        effect_card_grid->addWidget(label, 0, 0, 1, effect_card_columns);
    };

    if(advanced_view)
    {
        struct Special
        {
            // Address of the member pointer, so that the loop below can store a newly made card in
            // the member itself.
            EffectCard** card;
            const char*  key;
            QString      label;
            QString      description;
        };
        const Special specials[] = {
            { &music_card, "Music", tr("音乐律动"), tr("跟随声音实时变化") },
            { &temperature_card, "Temperature", tr("温度灯效"), tr("CPU 温度变色") },
            { &video_card, "Video", tr("视频画面"), tr("屏幕颜色同步") },
        };
        for(const Special& special : specials)
        {
            if(*special.card == nullptr)
            {
                EffectCard* card = MakeEffectCard(QString::fromLatin1(special.key), special.label, special.description);
                // Connected only when the card is made; connecting on each rebuild would run the
                // handler several times per click.
                connect(card, &QPushButton::clicked, this, [this, card]() { OnMediaCardClicked(card); });
                *special.card = card;
            }
            (*special.card)->light_theme = light_theme;
            (*special.card)->setChecked(IsOneOf(current_effect, { special.key }));
        }
        music_card->show();
        video_card->show();
        // Temperature is kept out of the grid, but the card must exist because OnMediaCardClicked
        // does nothing until all three pointers are set.
        temperature_card->hide();
        if(IsOneOf(current_effect, { "Temperature" }))
        {
            music_card->setChecked(false);
            video_card->setChecked(false);
            temperature_card->setChecked(true);
        }
        else
        {
            // A running screen effect marks Video even while video_mode is false; otherwise Music
            // is the marked card, whatever normal effect is current.
            const bool video = video_mode || screen_effect_running;
            music_card->setChecked(!video);
            video_card->setChecked(video);
        }
        effect_card_grid->addWidget(music_card, 0, 0);
        effect_card_grid->addWidget(video_card, 0, 1);
        effect_card_grid->setRowStretch(0, 1);
        effect_card_grid->activate();
    }
    else if(focused_controller != nullptr)
    {
        const std::vector<EffectDisplayText>& list = SoftwareEffectList();
        const bool known = std::any_of(list.begin(), list.end(), [this](const EffectDisplayText& entry) {
            return entry.name.compare(current_effect, Qt::CaseInsensitive) == 0;
        });
        // An effect name that is not in the list falls back to the first entry. The three special
        // names are exempt because they have no entry to match.
        if(!list.empty() && !known && !IsOneOf(current_effect, { "Video", "Music", "Temperature" }))
        {
            current_effect = list.front().name;
        }

        effect_card_buttons = new QButtonGroup(this);
        effect_card_buttons->setExclusive(true);
        const int columns = std::max(effect_card_columns, 1);
        bool      checked = false;
        for(std::size_t i = 0; i < list.size(); i++)
        {
            const EffectDisplayText& entry = list[i];
            EffectCard*              card  = MakeEffectCard(entry.name, entry.label, entry.description);
            // The button id is the list index, which is why button(0) below is the card of
            // list.front().
            effect_card_buttons->addButton(card, static_cast<int>(i));
            if(entry.name == current_effect)
            {
                card->setChecked(true);
                checked = true;
            }
            // The lambda copies entry, so the click does not depend on the list still being there.
            connect(card, &QPushButton::clicked, this,
                    [this, entry]() { SelectEffectCard(entry.name, entry.label, entry.description); });
            // Fills row by row: with 5 columns, index 7 lands in row 1, column 2.
            effect_card_grid->addWidget(card, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
            card->show();
        }
        if(list.empty())
        {
            placeholder(tr("该设备没有可用的灯效模式"));
        }
        // Temperature has no normal card but stays the current effect, as the
        // name check above keeps it: a restored Temperature is not lost.
        else if(!checked && !IsOneOf(current_effect, { "Music", "Video", "Temperature" }))
        {
            current_effect = list.front().name;
            // setChecked does not emit clicked, so SelectEffectCard does not run and the header
            // and label are refreshed by hand.
            effect_card_buttons->button(0)->setChecked(true);
            UpdateDeviceHeader();
            UpdateCurrentEffectLabel();
        }
        for(int row = 0; row < effect_card_grid->rowCount(); row++)
        {
            effect_card_grid->setRowStretch(row, 1);
        }
        effect_card_grid->activate();
        UpdateCurrentEffectLabel();
        UpdateSpeedRowVisibility(current_effect);
    }
    else
    {
        placeholder(tr("选择左侧设备后显示灯效"));
    }

    FitEffectCardArea();
    effect_cards_rebuilding = false;
}

// Only the key is used. The effect is also stored in normal_view_effect, and the colour members
// are set before the calls that refresh the wheel, list and labels.
void KervaniDashboard::SelectEffectCard(const QString& key, const QString&, const QString&)
{
    current_effect     = key;
    normal_view_effect = key;
    const bool custom  = IsOneOf(key, { "Static" }) && !last_custom_colors.empty();
    current_colors     = EffectStartColors(key, std::max(EffectColorCount(), 1), last_custom_colors);
    // For Static with stored custom colours the last custom colour is current; other cases take
    // the first start colour, or white when there is none.
    if(custom && last_custom_color.isValid())
    {
        current_color = last_custom_color;
    }
    else
    {
        current_color = current_colors.empty() ? QColor(255, 255, 255) : current_colors.front();
    }
    selected_color_index = 0;
    ShowCurrentColorOnWheel();

    // ShowColorAreaForEffect clears music_mode and video_mode.
    ShowColorAreaForEffect();
    UpdateDeviceHeader();
    RebuildColorList();
    UpdateColorInfo();
    UpdateCurrentEffectLabel();
    UpdateSpeedRowVisibility(key);
    ShowSelectionSyncState();
}

// Derives the mode flags from current_effect. Music and Video force the advanced view; for another
// effect video_mode is left as it was and decides the view.
void KervaniDashboard::ShowPanelForCurrentEffect()
{
    bool advanced = video_mode;
    if(current_effect.compare(QLatin1String("Music"), Qt::CaseInsensitive) == 0)
    {
        music_mode = true;
        video_mode = false;
        advanced   = true;
    }
    else if(current_effect.compare(QLatin1String("Video"), Qt::CaseInsensitive) == 0)
    {
        music_mode = false;
        video_mode = true;
        advanced   = true;
    }
    else
    {
        music_mode = false;
    }
    // SetEffectView ends by rebuilding the cards.
    SetEffectView(advanced, false);
}

void KervaniDashboard::OnMediaCardClicked(EffectCard* card)
{
    if(music_card == nullptr || temperature_card == nullptr || video_card == nullptr)
    {
        return;
    }
    // The media cards are in no button group, so exclusivity is kept here. This also checks the
    // clicked card again if the click had just toggled it off.
    for(EffectCard* each : { music_card, temperature_card, video_card })
    {
        each->setChecked(each == card);
    }
    if(card == music_card)
    {
        video_mode           = false;
        advanced_view_effect = QStringLiteral("Music");
        ShowMusicPanel();
    }
    else if(card == video_card)
    {
        video_mode           = true;
        advanced_view_effect = QStringLiteral("Video");
        ShowVideoPanel();
    }
    else
    {
        music_mode         = false;
        video_mode         = false;
        current_effect     = QStringLiteral("Temperature");
        normal_view_effect = current_effect;
        ShowColorAreaForEffect();
        UpdateDeviceHeader();
        UpdateCurrentEffectLabel();
        RebuildColorList();
        UpdateColorInfo();
        // The rebuild ends by fitting the card area.
        RebuildEffectCards();
        ShowSelectionSyncState();
    }
}

void KervaniDashboard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Qt can deliver a resize before the grid has been built.
    if(effect_card_grid == nullptr)
    {
        return;
    }
    // Widening from 1180 to 1230 px stays at 4 columns and only refits, while reaching 1240 px
    // gives 5 and needs the cards placed anew.
    if(EffectCardColumnsForWidth(width()) == effect_card_columns)
    {
        FitEffectCardArea();
    }
    else
    {
        RebuildEffectCards();
    }
}

void KervaniDashboard::FitEffectCardArea()
{
    auto fit = [this]() {
        if(effect_card_scroll == nullptr || center_scroll == nullptr || center_panel == nullptr)
        {
            return;
        }
        center_panel->resize(center_scroll->viewport()->size());
        FitEffectCardHeights();
        effect_card_scroll->verticalScrollBar()->setValue(0);
    };
    fit();
    // Runs once more after pending events, when the layouts have settled and the viewport has its
    // final size. With this as context the call is dropped if the dashboard is destroyed first.
    QTimer::singleShot(0, this, fit);
}

void KervaniDashboard::FitEffectCardHeights()
{
    // Without a button group, as in the advanced view, the cards keep their height.
    if(effect_card_buttons == nullptr || effect_card_scroll == nullptr || effect_card_columns <= 0)
    {
        return;
    }
    const QList<QAbstractButton*> cards = effect_card_buttons->buttons();
    const int height = EffectCardHeight(effect_card_scroll->viewport()->height(), static_cast<int>(cards.size()),
                                        effect_card_columns);
    for(QAbstractButton* card : cards)
    {
        card->setFixedHeight(height);
    }
}
