/*
 * Checks two pieces of the icon-and-text tabs: the font that draws the icons, and the label that
 * pairs an icon with a name. The font tests compare device type numbers with code points and then
 * ask the loaded font whether it can draw them. The label tests build labels without showing them
 * and read the child labels by object name. For the language test a small translator is installed,
 * changed and removed, and the event loop runs after each step so that the labels can react.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QTranslator>

#include "IconFont.h"
#include "QtTestApp.h"
#include "TabLabel.h"

namespace
{
// Answers one context and text with a fixed translation.
class OneTextTranslator : public QTranslator
{
public:
    QString translated;
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null QString tells Qt that there is no translation, so it tries the next translator
        // and finally the source text itself.
        return QLatin1String(context) == QLatin1String("LumivexDialog") && QLatin1String(source) == QLatin1String("General Settings")
                   ? translated
                   : QString();
    }
    // A QTranslator with no loaded data reports itself empty, and installTranslator then sends no
    // LanguageChange event, so the labels would not update.
    bool isEmpty() const override { return false; }
};

QLabel* NameLabel(TabLabel& label)
{
    return label.findChild<QLabel*>(QStringLiteral("name"));
}
}

TEST(IconFontTest, DeviceTypesMapToTheirGlyphs)
{
    // Type 21 and the larger values tried here, up to the largest 32-bit number, all give 0xF01A,
    // so an unexpected type still yields a drawable glyph.
    const struct
    {
        unsigned type;
        int glyph;
    } cases[] = {{0, 0xF010}, {1, 0xF005}, {2, 0xF009}, {3, 0xF003}, {4, 0xF00F}, {5, 0xF00D}, {6, 0xF012},
                 {7, 0xF013}, {8, 0xF00A}, {9, 0xF00B}, {10, 0xF008}, {11, 0xF001}, {12, 0xF014}, {13, 0xF01B},
                 {14, 0xF006}, {15, 0xF016}, {16, 0xF011}, {17, 0xF01C}, {18, 0xF00E}, {19, 0xF01D}, {20, 0xF01E},
                 {21, 0xF01A}, {22, 0xF01A}, {255, 0xF01A}, {0xFFFFFFFFu, 0xF01A}};
    for(const auto& c : cases)
    {
        EXPECT_EQ(IconFont::GetDeviceTypeGlyph(c.type), c.glyph) << c.type;
    }
    EXPECT_EQ(IconFont::GlyphText(0xF00D), QString(QChar(char16_t(0xF00D))));
}

// Every glyph of the table is drawn by the font in the resources.
TEST(IconFontTest, ResourceFontHoldsEveryGlyph)
{
    QtTestApp();
    const QFont font = IconFont::GetIconFont();
    // The strategy is a set of flags, so it is masked and other bits may be set as well.
    EXPECT_EQ(font.styleStrategy() & QFont::PreferAntialias, QFont::PreferAntialias);
    EXPECT_EQ(font.family(), QStringLiteral("Lumivex Icons"));
    QFontMetrics metrics(font);
    for(int code = 0xF001; code <= 0xF01E; code++)
    {
        // These two codes are left out of the check; none of the device types in the test above
        // maps to them.
        if(code == 0xF004 || code == 0xF017)
        {
            continue;
        }
        EXPECT_TRUE(metrics.inFontUcs4(uint(code))) << std::hex << code;
    }
    EXPECT_EQ(IconFont::GetIconFont(), font);
}

TEST(TabLabelTest, CompactModeShowsTheIconAlone)
{
    QtTestApp();
    TabLabel label(0xF015, "General Settings", "LumivexDialog", true);
    EXPECT_EQ(label.objectName(), QStringLiteral("TabLabel"));
    EXPECT_EQ(label.width(), 222);
    EXPECT_EQ(label.findChild<QLabel*>(QStringLiteral("icon"))->text(), IconFont::GlyphText(0xF015));
    EXPECT_EQ(label.findChild<QLabel*>(QStringLiteral("icon"))->font().pointSize(), 18);

    label.SetCompact(true);
    EXPECT_EQ(label.width(), 57);
    // The label is not shown in this test, so isVisible() would be false in both modes; isHidden()
    // tells whether the name was hidden explicitly.
    EXPECT_TRUE(NameLabel(label)->isHidden());
    EXPECT_EQ(label.toolTip(), QStringLiteral("General Settings"));

    label.SetCompact(false);
    EXPECT_EQ(label.width(), 222);
    EXPECT_FALSE(NameLabel(label)->isHidden());
}

// A page label follows the language; a device label keeps the device's name.
TEST(TabLabelTest, OnlyTranslatableLabelsFollowTheLanguage)
{
    QtTestApp();
    TabLabel page(0xF015, "General Settings", "LumivexDialog", true);
    TabLabel device(0xF00D, "General Settings", "LumivexDialog", false);

    OneTextTranslator translator;
    translator.translated = QStringLiteral("Allgemein");
    QCoreApplication::installTranslator(&translator);
    // Qt posts the language change to top-level widgets, so the new text appears once events are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(NameLabel(page)->text(), QStringLiteral("Allgemein"));
    EXPECT_EQ(page.toolTip(), QStringLiteral("Allgemein"));
    // This label has the same text and context as the page, so the translator would answer for it
    // too; only the last constructor argument keeps its name.
    EXPECT_EQ(NameLabel(device)->text(), QStringLiteral("General Settings"));

    translator.translated = QStringLiteral("Paramètres");
    // Changing the field notifies nobody; installing again sends a new language change. The label
    // must translate from its source text, as the translator does not know "Allgemein".
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::installTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(NameLabel(page)->text(), QStringLiteral("Paramètres"));

    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::processEvents();
    EXPECT_EQ(NameLabel(page)->text(), QStringLiteral("General Settings"));

    device.SetName("Desk Keyboard");
    EXPECT_EQ(NameLabel(device)->text(), QStringLiteral("Desk Keyboard"));
}
