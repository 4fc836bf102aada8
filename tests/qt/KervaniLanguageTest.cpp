/*
 * Checks how the interface language is found in the configuration files, how the dictionaries are
 * parsed and installed, and how translated texts get their plural forms and made names. Two
 * further cases scan whole sets of texts: one the spelling of the English ones, the other whether
 * each text found in the sources has an English entry. The installed dictionary is shared by the
 * whole process, so a case that depends on a language installs it first, and what it leaves is
 * cleared when the test ends.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "KervaniLanguage.h"
#include "QtTestApp.h"
#include "TempConfigDir.h"

namespace
{

// The dictionary is process-wide: a test that installs one would translate the
// texts of every window test after it in the same process. Each test ends
// without one, as each test begins in a process of its own.
class DictionaryReset : public ::testing::EmptyTestEventListener
{
    // This runs after the fixture's TearDown, which installs the Chinese dictionary, so the
    // removal has the last word.
    void OnTestEnd(const ::testing::TestInfo&) override { RemoveDictionaryTranslator(); }
};

// The initializer runs before main, so the listener is in place for the first test, and it serves
// every test in the binary. GoogleTest takes ownership of the listener.
[[maybe_unused]] const bool dictionary_reset = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DictionaryReset());
    return true;
}();

// The C string literal as the program holds it (the escapes the sources use).
std::string Unescaped(const std::string& literal)
{
    std::string out;
    for(std::size_t i = 0; i < literal.size(); i++)
    {
        // A backslash at the very end has nothing to escape and is kept. Otherwise the pair
        // becomes one character: \n and \t become control characters, and any other, such as \" or
        // \\, just loses its backslash.
        if(literal[i] != '\\' || i + 1 == literal.size())
        {
            out += literal[i];
            continue;
        }
        char next = literal[++i];
        out += next == 'n' ? '\n' : (next == 't' ? '\t' : next);
    }
    return out;
}

// Adjacent literals ("a" "b") joined, each unescaped.
std::string JoinedLiterals(const std::string& sequence)
{
    // The pattern steps over escaped quotes, so they do not end a literal: "ab" "c\"d" gives ab
    // and c"d, joined to abc"d.
    static const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
    std::string             text;
    for(std::sregex_iterator it(sequence.begin(), sequence.end(), piece), end; it != end; ++it)
    {
        text += Unescaped((*it)[1].str());
    }
    return text;
}

// Every text the front end's sources hand to translation, with the file it is in.
std::map<std::string, std::string> TranslatedSourceTexts()
{
    // One literal or several adjacent ones.
    static const std::string literals = R"re(("(?:[^"\\]|\\.)*"(?:\s*"(?:[^"\\]|\\.)*")*))re";
    // The first half takes calls whose text comes first and captures it as group 1. The second
    // half skips a leading context literal and captures the text after it as group 2. Only
    // literals are found: a call given a variable does not match. The source is read as plain
    // text, so a call inside a comment counts too.
    static const std::regex  calls(R"re((?:\btr|QT_TR_NOOP|TranslateUiText\(\s*QStringLiteral)\(\s*)re" + literals +
                                   R"re(|(?:\btranslate|QT_TRANSLATE_NOOP)\(\s*"[^"]*"\s*,\s*)re" + literals);
    std::map<std::string, std::string> texts;
    std::filesystem::path root = std::filesystem::path(LUMIVEX_SOURCE_DIR) / "qt" / "KervaniRGB";
    for(const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        std::string ext = entry.path().extension().string();
        if(!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
        {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        std::string   source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for(std::sregex_iterator it(source.begin(), source.end(), calls), end; it != end; ++it)
        {
            std::string sequence = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            // emplace keeps the first entry, so a text used in several files is reported with just
            // one of them.
            texts.emplace(JoinedLiterals(sequence), entry.path().filename().string());
        }
    }
    return texts;
}

class KervaniLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }
    void TearDown() override { InstallDictionaryTranslator(QStringLiteral("zh")); }

    QString Path(const std::string& name) { return QString::fromStdString(dir.File(name).string()); }

    TempConfigDir dir;
};

TEST_F(KervaniLanguageTest, DictionaryLines)
{
    QByteArray tsv = "# comment\tignored\r\n"
                     "\tleading tab\r\n"
                     "no tab here\r\n"
                     "\r\n"
                     "\xe5\xbc\x80\ton\r\n"
                     "a\\nb\tline\\nbreak\r\n"
                     "three\tfields\tjoined\r\n"
                     "dup\tfirst\r\n"
                     "dup\tsecond\r\n";
    QHash<QString, QString> d = ParseDictionaryText(tsv);
    // Nine lines leave four entries: the comment, the line with an empty key, the one without a
    // tab and the blank one are dropped, and the two "dup" lines share a key. Only the first tab
    // separates, so "three" keeps the second one in its value.
    EXPECT_EQ(d.size(), 4);
    EXPECT_EQ(d.value(QStringLiteral("开")), "on");
    EXPECT_EQ(d.value(QStringLiteral("a\nb")), "line\nbreak");
    EXPECT_EQ(d.value(QStringLiteral("three")), "fields\tjoined");
    EXPECT_EQ(d.value(QStringLiteral("dup")), "second");
    EXPECT_FALSE(d.contains(QStringLiteral("# comment")));
}

TEST_F(KervaniLanguageTest, TranslationSourceMessages)
{
    QByteArray ts = R"(<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="zh_CN">
<context><name>A</name>
<message><location filename="a.cpp" line="1"/><source>Devices</source><translation>设备</translation></message>
<message><source>Pending</source><translation type="unfinished">待定</translation></message>
<message><source>Empty</source><translation></translation></message>
<message><source></source><translation>无源</translation></message>
</context>
<context><name>B</name>
<message><source>Devices</source><translation>装置</translation></message>
</context>
</TS>)";
    QHash<QString, QString> d = ParseTranslationSource(ts);
    // Unfinished and empty translations and empty sources are dropped. Contexts are not kept
    // apart, so the "Devices" of context B replaces that of A.
    EXPECT_EQ(d.size(), 1);
    EXPECT_EQ(d.value(QStringLiteral("Devices")), QStringLiteral("装置"));

    // A broken document keeps what was read before the error.
    QHash<QString, QString> partial =
        ParseTranslationSource("<TS><context><message><source>X</source><translation>Y</translation></message><oops");
    EXPECT_EQ(partial.value(QStringLiteral("X")), "Y");
}

TEST_F(KervaniLanguageTest, CandidateScan)
{
    dir.WriteFile("a.json", R"({"Kervani": {"layout": "legacy"}})");
    dir.WriteFile("b.json", R"({"Kervani": {"language": "en"}})");
    dir.WriteFile("c.json", R"({"Kervani": {"language": 7}})");
    dir.WriteFile("bad.json", "{not json");
    dir.WriteFile("array.json", R"([1, 2])");
    EXPECT_EQ(FindKervaniLanguage({Path("missing.json"), Path("bad.json"), Path("array.json"), Path("a.json"), Path("b.json")}),
              "en");
    // A language that is no string ends the search with the default; it does not pass on to
    // b.json, as a file without the setting does.
    EXPECT_EQ(FindKervaniLanguage({Path("c.json"), Path("b.json")}), "zh");
    EXPECT_EQ(FindKervaniLanguage({Path("a.json")}), "zh");
    EXPECT_EQ(KervaniLanguageCandidates().size(), 4);

    // A FIFO is never opened for reading; nesting past the limit does not parse.
    ASSERT_EQ(::mkfifo(Path("fifo.json").toUtf8().constData(), 0600), 0);
    // The file names "de", so getting "en" from b.json shows that the whole file was dropped.
    dir.WriteFile("deep.json", R"({"Kervani": {"language": "de"}, "x": )" + std::string(1000, '[') + std::string(1000, ']') + "}");
    EXPECT_EQ(FindKervaniLanguage({Path("fifo.json"), Path("deep.json"), Path("b.json")}), "en");
}

// The language chosen in the window lands in the configuration directory in
// use; the installer reads that file ahead of the usual places.
TEST_F(KervaniLanguageTest, ConfigurationDirectoryInUseComesFirst)
{
    const QString config_dir = QString::fromStdString(dir.Path().string());
    QStringList   candidates = KervaniLanguageCandidates(config_dir);
    ASSERT_EQ(candidates.size(), 5);
    EXPECT_EQ(candidates.front(), Path("Lumivex.json"));
    EXPECT_EQ(candidates.mid(1), KervaniLanguageCandidates());

    const struct
    {
        const char* file;
        bool        english;
    } cases[] = { { R"({"Kervani": {"language": "en"}})", true }, { R"({"Kervani": {"language": "zh"}})", false } };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        dir.WriteFile("Lumivex.json", c.file);
        // The file is read anew on each call, and the second round shows that a later install
        // replaces the earlier language.
        InstallKervaniTranslator(config_dir);
        EXPECT_EQ(IsEnglishUi(), c.english);
    }
}

TEST_F(KervaniLanguageTest, InstalledLanguage)
{
    const QString english_key = QStringLiteral("重新扫描设备");
    const struct
    {
        const char* code;
        // The code is trimmed and its case ignored. Anything but English, even an unknown or empty
        // code, gives Chinese.
        bool        english;
    } cases[] = {{"  EN ", true}, {"en", true}, {"fr", false}, {"", false}, {"zh", false}};
    for(const auto& c : cases)
    {
        InstallDictionaryTranslator(QString::fromLatin1(c.code));
        EXPECT_EQ(IsEnglishUi(), c.english) << c.code;
        if(c.english)
        {
            EXPECT_EQ(TranslateUiText(english_key), "Rescan devices");
            // The context "Any" is made up: dictionary entries apply whatever context a caller
            // names.
            EXPECT_EQ(QCoreApplication::translate("Any", english_key.toUtf8().constData()), "Rescan devices");
            EXPECT_EQ(TranslateUiText(QStringLiteral("no such text")), "no such text");
        }
        else
        {
            EXPECT_EQ(TranslateUiText(english_key), english_key);
            EXPECT_EQ(QCoreApplication::translate("LumivexDialog", "Devices"), QStringLiteral("设备"));
        }
        // Qt's own texts come with the Chinese dictionary (Debian's qt6-translations-l10n).
        const QTranslator* qt = InstalledQtTranslator();
        ASSERT_EQ(qt != nullptr, !c.english) << c.code;
        if(qt != nullptr)
        {
            EXPECT_EQ(qt->translate("QPlatformTheme", "OK"), QStringLiteral("确定")) << c.code;
            EXPECT_EQ(qt->translate("QPlatformTheme", "Cancel"), QStringLiteral("取消")) << c.code;
            QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定")) << c.code;
            EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消")) << c.code;
        }
    }
    // The last case was Chinese, so a Qt translator is installed at this point and the null below
    // shows its removal.
    RemoveDictionaryTranslator();
    EXPECT_EQ(InstalledQtTranslator(), nullptr) << "taken away with the dictionary";
}

// A made name is recognised in either language by its words and numbers
// only; whatever else the user typed is left alone.
TEST_F(KervaniLanguageTest, MadeNamesInTheInstalledLanguage)
{
    const struct
    {
        const char* language;
        const char* name;
        const char* source;
        // How many of the leading placeholders stand for free text; the rest take only numbers.
        // With 0, "灯效组 %1" matches 12 but not A. With 1, "%1 · 组%2" takes any text that is not
        // empty, then a number.
        int         text_placeholders;
        // The free text is copied as typed. In "Bar %2 · 组3" the typed %2 survives, where chained
        // arg() calls would have put the 3 into it. In "A · Group 1 · Group 2" the text reaches up
        // to the last separator, so only the final group is translated.
        const char* expected;
    } cases[] = {
        { "en", "灯效组 12", "灯效组 %1", 0, "Effect group 12" },
        { "en", "Effect group 3", "灯效组 %1", 0, "Effect group 3" },
        { "zh", "Effect group 3", "灯效组 %1", 0, "灯效组 3" },
        { "en", "灯效组 A", "灯效组 %1", 0, "灯效组 A" },
        { "zh", "Effect group ", "灯效组 %1", 0, "Effect group " },
        { "zh", "My effect group 3", "灯效组 %1", 0, "My effect group 3" },
        { "en", "默认画布", "默认画布", 0, "Default canvas" },
        { "zh", "Default canvas", "默认画布", 0, "默认画布" },
        { "zh", "default canvas", "默认画布", 0, "default canvas" },
        { "zh", "Canvas party", "画布 %1", 0, "Canvas party" },
        { "en", "Bar %2 · 组3", "%1 · 组%2", 1, "Bar %2 · Group 3" },
        { "zh", "A · Group 1 · Group 2", "%1 · 组%2", 1, "A · Group 1 · 组2" },
        { "zh", " · Group 2", "%1 · 组%2", 1, " · Group 2" },
        { "en", "Strip", "%1 · 组%2", 1, "Strip" },
    };
    for(const auto& c : cases)
    {
        InstallDictionaryTranslator(QString::fromLatin1(c.language));
        EXPECT_EQ(DefaultNameInUiLanguage(QString::fromUtf8(c.name), QString::fromUtf8(c.source), c.text_placeholders),
                  QString::fromUtf8(c.expected))
            << c.language << " " << c.name;
    }
    InstallDictionaryTranslator(QStringLiteral("zh"));
}

TEST_F(KervaniLanguageTest, ResourcesCoverTheirKeys)
{
    QHash<QString, QString> english = LoadEnglishDictionary();
    EXPECT_GT(english.size(), 100);
    // The braces hold the singular and the plural form, from which PluralForms picks.
    EXPECT_EQ(english.value(QStringLiteral("%1 · %2 个区域 · %3 颗 LED")), "%1 · %2 {zone|zones} · %3 {LED|LEDs}");
    EXPECT_EQ(english.value(QStringLiteral("单色常亮")), "Solid color");
    EXPECT_GT(LoadChineseTranslation().size(), 50);
}

// English counts read in the singular for one and in the plural otherwise;
// each choice follows the placeholder before it; Chinese texts stay as they are.
TEST_F(KervaniLanguageTest, PluralFormsFollowTheirCounts)
{
    const QString header = QStringLiteral("%1 {device|devices} · %2 {zone|zones} · %3 {LED|LEDs}");
    const struct
    {
        QString                          text;
        // The first count belongs to %1, the second to %2 and so on; -1 marks a placeholder that
        // holds no count.
        std::initializer_list<qlonglong> counts;
        // A choice looks back to the nearest placeholder: in the "Applied" text that is %1 with
        // count 1, hence "device", though %2 stands earlier. Two choices after one placeholder
        // share its count. Zero, a missing count or no placeholder at all gives the second form.
        const char*                      shown;
    } cases[] = {
        { header, { 1, 1, 64 }, "%1 device · %2 zone · %3 LEDs" },
        { header, { 7, 2, 1 }, "%1 devices · %2 zones · %3 LED" },
        { header, { 0, 0, 0 }, "%1 devices · %2 zones · %3 LEDs" },
        { QStringLiteral("Applied \"%2\" to %1 {device|devices}"), { 1, -1 }, "Applied \"%2\" to %1 device" },
        { QStringLiteral("%1 · %2 {LED|LEDs}"), { -1, 1 }, "%1 · %2 LED" },
        { QStringLiteral("%1 {device is|devices are} off and {was|were} skipped"), { 1 }, "%1 device is off and was skipped" },
        { QStringLiteral("%1 {device|devices}"), {}, "%1 devices" },
        { QStringLiteral("{a|b} before any count"), { 1 }, "b before any count" },
        { QStringLiteral("%1 台设备 · %2 个区域"), { 1, 1 }, "%1 台设备 · %2 个区域" },
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(PluralForms(c.text, c.counts), QString::fromUtf8(c.shown)) << c.text.toStdString();
    }
    InstallDictionaryTranslator(QStringLiteral("en"));
    // PluralForms leaves the placeholders in place, so it has to run after the translation and
    // before arg() fills in the numbers.
    EXPECT_EQ(PluralForms(TranslateUiText(QStringLiteral("%1 台设备 · %2 个区域 · %3 颗 LED")), { 1, 1, 64 }).arg(1).arg(1).arg(64),
              "1 device · 1 zone · 64 LEDs");
    EXPECT_EQ(MascotSubtitle(), "Mascot") << "the name above reads Lumi already";
    InstallDictionaryTranslator(QStringLiteral("zh"));
    EXPECT_EQ(MascotSubtitle(), "Lumi");
}

// The English texts are written in one spelling, the American one of
// "Color": the dictionary's English and the English sources of the pages the
// window embeds.
TEST_F(KervaniLanguageTest, EnglishTextsKeepOneSpelling)
{
    // Each stem matches anywhere inside a word. The word boundary after the "analys" endings keeps
    // "analysis" out, and only the doubled l of "cancelled" and "cancelling" counts.
    static const QRegularExpression british(
        QStringLiteral("\\b\\w*(minimis|maximis|centre|licence|colour|behaviour|favourite|grey|initialis|customis|synchronis|"
                       "optimis|recognis|organis|analys(e|ed|es|ing)\\b|cancel(led|ling)|dialogue)\\w*"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList english = LoadEnglishDictionary().values();
    english.append(LoadChineseTranslation().keys());
    // With empty lists the loop would pass without checking a single text.
    ASSERT_GT(english.size(), 150);
    for(const QString& text : english)
    {
        const QRegularExpressionMatch found = british.match(text);
        EXPECT_FALSE(found.hasMatch()) << "\"" << found.captured(0).toStdString() << "\" in \"" << text.toStdString() << "\"";
    }
    // These two lines test the pattern itself: American forms pass, and a capital letter does not
    // hide a British one.
    EXPECT_FALSE(british.match(QStringLiteral("Color, center, license, canceled, minimize")).hasMatch());
    EXPECT_TRUE(british.match(QStringLiteral("Minimised")).hasMatch());
}

TEST_F(KervaniLanguageTest, EveryTranslatedTextHasAnEnglishEntry)
{
    std::map<std::string, std::string> texts = TranslatedSourceTexts();
    // The scan itself: the effect labels and the device types are among them.
    ASSERT_GT(texts.size(), 100u);
    EXPECT_TRUE(texts.count("高级音乐灯效") && texts.count("机箱") && texts.count("未知"));

    QHash<QString, QString> english = LoadEnglishDictionary();
    for(const auto& [text, file] : texts)
    {
        // The scanned text has its escapes resolved, so it equals the key looked up at run time. A
        // failed expectation does not stop the loop, so one run lists all the missing entries.
        EXPECT_TRUE(english.contains(QString::fromStdString(text))) << "no English for \"" << text << "\" (" << file << ")";
    }
}

} // namespace
