/*
 * Finds the interface language in the settings files, loads the matching dictionary from the
 * resources and installs it as a Qt translator. InstallDictionaryTranslator() sets the state the
 * later lookups rely on: the installed translators, the English flag and the English dictionary.
 * TranslateUiText() and MascotSubtitle() follow that flag, while DefaultNameInUiLanguage() needs
 * the English dictionary under Chinese too and loads it on demand. The parsers turn resource bytes
 * into a hash from source text to translation.
 */
#include "KervaniLanguage.h"

#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>
#include <QXmlStreamReader>

#include "KervaniJson.h"
#include "LogManager.h"

namespace
{

const char* const TRANSLATION_RESOURCE = ":/i18n/Lumivex_zh_CN.ts";
const char* const DICTIONARY_RESOURCE  = ":/kervani/en.tsv";

// A translator keyed by the source text alone: contexts, disambiguations and
// plural numbers are ignored.
class DictionaryTranslator : public QTranslator
{
public:
    DictionaryTranslator(QHash<QString, QString> dictionary, QObject* parent)
        : QTranslator(parent), entries(std::move(dictionary))
    {
    }
    ~DictionaryTranslator() override = default;

    QString translate(const char* context, const char* source_text, const char* disambiguation, int n) const override
    {
        if(source_text == nullptr)
        {
            return QString();
        }
        auto it = entries.constFind(QString::fromUtf8(source_text));
        // A null string tells Qt that this translator does not know the text, so it asks the next
        // one and finally shows the source.
        return it == entries.constEnd() ? QString() : it.value();
    }

    // The base class looks at its own loaded catalogue, which stays unused here. Qt announces a
    // language change only for a translator that is not empty, so the answer has to come from the
    // hash.
    bool isEmpty() const override { return entries.isEmpty(); }
    int  Size() const { return static_cast<int>(entries.size()); }

private:
    QHash<QString, QString> entries;
};

// The application object owns the translator. QPointer turns null when it is destroyed, so
// RemoveDictionaryTranslator() cannot delete it a second time.
QPointer<DictionaryTranslator> installed_translator;
// Qt's own texts (the standard buttons "OK", "Cancel") in Chinese.
QPointer<QTranslator>          installed_qt_translator;
bool                           english_ui = false;
// Filled at the first need and kept when the translator is removed, so a switch back to English
// does not parse the resource again.
QHash<QString, QString>        english_dictionary;

// A file that cannot be read, is no JSON object or lacks the key leaves found false, and the
// search goes on. A key that is present but not a string counts as found and gives "zh", which
// ends the search.
QString LanguageFromFile(const QString& path, bool& found)
{
    found = false;
    FileRead      read     = FileRead::Missing;
    QJsonDocument document = ReadKervaniJsonFile(QFile::encodeName(path).toStdString(), MAX_CONFIG_FILE_BYTES, read);
    if(!document.isObject())
    {
        return QString();
    }
    QJsonObject section = document.object().value(QStringLiteral("Kervani")).toObject();
    if(!section.contains(QStringLiteral("language")))
    {
        return QString();
    }
    found = true;
    return section.value(QStringLiteral("language")).toString(QStringLiteral("zh"));
}

// An entry takes one line in the dictionary, so a line break inside a text is written there as a
// backslash and an n.
QString ReplaceEscapedBreaks(QString text)
{
    return text.replace(QLatin1String("\\n"), QLatin1String("\n"));
}

QByteArray ReadResource(const char* path, const char* missing_message)
{
    QFile file(QString::fromLatin1(path));
    if(!file.open(QIODevice::ReadOnly | QIODevice::Text))
    {
        LOG_WARNING("%s", missing_message);
        return QByteArray();
    }
    return file.readAll();
}

// The English dictionary whatever language is installed: a name stored in
// English must be recognised under Chinese too.
const QHash<QString, QString>& EnglishDictionary()
{
    // Empty doubles as "not loaded yet", so after a failed load the next call tries again.
    if(english_dictionary.isEmpty())
    {
        english_dictionary = LoadEnglishDictionary();
    }
    return english_dictionary;
}

// Matches `name` against one written form of a name text; on a match the
// placeholders' values by number (index 0 is %1).
bool MatchNameForm(const QString& form, const QString& name, int text_placeholders, QStringList& values)
{
    static const QRegularExpression placeholder(QStringLiteral("%([1-2])"));
    // The form becomes an anchored pattern: its literal parts are escaped and each placeholder
    // turns into a group. With no text placeholders "灯效组 %1" matches "灯效组 3" and yields "3", but
    // does not match "灯效组 abc".
    QString                         pattern = QStringLiteral("^");
    QList<int>                      numbers;
    qsizetype                       last = 0;
    for(QRegularExpressionMatchIterator it = placeholder.globalMatch(form); it.hasNext();)
    {
        const QRegularExpressionMatch match  = it.next();
        const int                     number = match.captured(1).toInt();
        pattern += QRegularExpression::escape(form.mid(last, match.capturedStart() - last));
        // A text group is greedy: with two text placeholders, "%1 - %2" splits "A - B - C" into "A
        // - B" and "C".
        pattern += number <= text_placeholders ? QStringLiteral("(.+)") : QStringLiteral("([0-9]+)");
        numbers.append(number);
        last = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(form.mid(last)) + QStringLiteral("$");
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(name);
    if(!match.hasMatch())
    {
        return false;
    }
    // Two entries whatever the form holds, so the caller may read both. They are filled by
    // placeholder number and not by position, because a translation may put %2 before %1.
    values = QStringList(2);
    for(qsizetype i = 0; i < numbers.size(); i++)
    {
        values[numbers[i] - 1] = match.captured(static_cast<int>(i) + 1);
    }
    return true;
}

} // namespace

QStringList KervaniLanguageCandidates(const QString& config_dir)
{
    QString     app_data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QStringList candidates;
    // The settings file the window writes, where the language is chosen.
    if(!config_dir.isEmpty())
    {
        candidates.append(config_dir + QStringLiteral("/Lumivex.json"));
    }
    // The order decides: FindKervaniLanguage() stops at the first file that names a language, so a
    // later one counts only if those before it name none.
    candidates.append(QCoreApplication::applicationDirPath() + QStringLiteral("/config/Lumivex.json"));
    candidates.append(app_data + QStringLiteral("/Lumivex.json"));
    candidates.append(app_data + QStringLiteral("/Lumivex/Lumivex.json"));
    // The per-user configuration directory, where the roaming profile sits on other systems.
    QString config_home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if(!config_home.isEmpty())
    {
        candidates.append(config_home + QStringLiteral("/Lumivex/Lumivex.json"));
    }
    return candidates;
}

QString FindKervaniLanguage(const QStringList& candidates)
{
    for(const QString& path : candidates)
    {
        bool    found    = false;
        QString language = LanguageFromFile(path, found);
        if(found)
        {
            return language;
        }
    }
    return QStringLiteral("zh");
}

void InstallKervaniTranslator(const QString& config_dir)
{
    InstallDictionaryTranslator(FindKervaniLanguage(KervaniLanguageCandidates(config_dir)));
}

void RemoveDictionaryTranslator()
{
    if(installed_translator)
    {
        QCoreApplication::removeTranslator(installed_translator);
        delete installed_translator;
    }
    if(installed_qt_translator)
    {
        QCoreApplication::removeTranslator(installed_qt_translator);
        delete installed_qt_translator;
    }
    english_ui = false;
}

const QTranslator* InstalledQtTranslator()
{
    return installed_qt_translator.data();
}

void InstallDictionaryTranslator(const QString& language)
{
    // Comes first, because it also resets english_ui, which is set again below, and because it
    // keeps a second translator from piling up on the old one.
    RemoveDictionaryTranslator();
    QString code = language.trimmed().toLower();
    // The code is trimmed and lowercased, so " EN " selects English. Any other code, an unknown
    // one included, takes the Chinese branch.
    english_ui   = (code == QLatin1String("en"));

    QHash<QString, QString> dictionary;
    if(english_ui)
    {
        if(english_dictionary.isEmpty())
        {
            english_dictionary = LoadEnglishDictionary();
        }
        dictionary = english_dictionary;
    }
    else
    {
        dictionary = LoadChineseTranslation();
    }
    if(!english_ui)
    {
        // Installed first, so the front end's own dictionary wins where both know a text.
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        auto*         qt     = new QTranslator(QCoreApplication::instance());
        if(qt->load(QStringLiteral("qtbase_zh_CN"), folder))
        {
            installed_qt_translator = qt;
            QCoreApplication::installTranslator(qt);
        }
        else
        {
            LOG_WARNING("[Language] Qt's Chinese texts not found in %s: its buttons read in English",
                        folder.toUtf8().constData());
            // It was not installed and would otherwise live on until the application object is
            // destroyed.
            delete qt;
        }
    }
    auto* translator     = new DictionaryTranslator(std::move(dictionary), QCoreApplication::instance());
    installed_translator = translator;
    // Qt asks the translator installed last before the earlier ones.
    QCoreApplication::installTranslator(translator);
    LOG_INFO("[Language] installed=%s entries=%d", code.toUtf8().constData(), translator->Size());
}

// Each message element is collected from its start and stored at its end, if it has both texts and
// is not marked unfinished. Contexts are not part of the key: when two messages share a source,
// the later one wins. On malformed XML the loop ends and the messages stored so far are returned.
QHash<QString, QString> ParseTranslationSource(const QByteArray& ts)
{
    QHash<QString, QString> result;
    QXmlStreamReader        xml(ts);
    QString                 source;
    QString                 translation;
    bool                    unfinished = false;
    while(!xml.atEnd() && !xml.hasError())
    {
        QXmlStreamReader::TokenType token = xml.readNext();
        if(token == QXmlStreamReader::StartElement)
        {
            if(xml.name() == QLatin1String("message"))
            {
                source.clear();
                translation.clear();
                unfinished = false;
            }
            else if(xml.name() == QLatin1String("source"))
            {
                // Reads on past the closing tag, so the loop meets the end of the message and not
                // the end of this element.
                source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            else if(xml.name() == QLatin1String("translation"))
            {
                unfinished  = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
        else if(token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("message"))
        {
            if(!source.isEmpty() && !translation.isEmpty() && !unfinished)
            {
                result.insert(source, translation);
            }
        }
    }
    return result;
}

QHash<QString, QString> ParseDictionaryText(const QByteArray& tsv)
{
    QHash<QString, QString> result;
    for(const QByteArray& raw : tsv.split('\n'))
    {
        QString line = QString::fromUtf8(raw);
        line.remove(QLatin1Char('\r'));
        line.remove(QLatin1Char('\n'));
        if(line.isEmpty() || line.startsWith(QLatin1Char('#')))
        {
            continue;
        }
        qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Skips a line without a tab (-1) and one with an empty key (0). Only the first tab
        // separates, so further tabs stay in the translation.
        if(tab <= 0)
        {
            continue;
        }
        result.insert(ReplaceEscapedBreaks(line.left(tab)), ReplaceEscapedBreaks(line.mid(tab + 1)));
    }
    return result;
}

QHash<QString, QString> LoadChineseTranslation()
{
    QByteArray ts = ReadResource(TRANSLATION_RESOURCE, "[Language] Lumivex Chinese translation resource missing");
    return ts.isEmpty() ? QHash<QString, QString>() : ParseTranslationSource(ts);
}

QHash<QString, QString> LoadEnglishDictionary()
{
    QByteArray tsv = ReadResource(DICTIONARY_RESOURCE, "[Language] English dictionary resource missing");
    return tsv.isEmpty() ? QHash<QString, QString>() : ParseDictionaryText(tsv);
}

bool IsEnglishUi()
{
    return english_ui;
}

QString TranslateUiText(const QString& text)
{
    if(english_ui)
    {
        auto it = english_dictionary.constFind(text);
        if(it != english_dictionary.constEnd())
        {
            return it.value();
        }
    }
    return text;
}

QString DefaultNameInUiLanguage(const QString& name, const QString& source, int text_placeholders)
{
    // Taken from the dictionary itself, since TranslateUiText() would give the Chinese source
    // while Chinese is installed.
    const QString english = EnglishDictionary().value(source);
    QStringList   values;
    // Both written forms are tried, so a name stored under one language is recognised under the
    // other. If the English form were "Group %1", the name "Group 3" would yield "3" here and come
    // back as "灯效组 3" under Chinese.
    if(!MatchNameForm(source, name, text_placeholders, values)
       && (english.isEmpty() || !MatchNameForm(english, name, text_placeholders, values)))
    {
        return name;
    }
    const QString form = TranslateUiText(source);
    if(!form.contains(QLatin1String("%1")))
    {
        return form;
    }
    // The two-value arg() fills both places in one pass, so a "%2" inside the first value is not
    // replaced by the second.
    return form.contains(QLatin1String("%2")) ? form.arg(values[0], values[1]) : form.arg(values[0]);
}

QString PluralForms(const QString& text, std::initializer_list<qlonglong> numbers)
{
    // A choice has exactly one bar and no nested braces; other text in braces stays as it is.
    static const QRegularExpression choice(QStringLiteral("\\{([^{}|]*)\\|([^{}|]*)\\}"));
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    const std::vector<qlonglong> counts(numbers);
    QString                      result;
    qsizetype                    last = 0;
    for(QRegularExpressionMatchIterator it = choice.globalMatch(text); it.hasNext();)
    {
        const QRegularExpressionMatch match = it.next();
        // The placeholder nearest before the choice.
        qsizetype index = -1;
        // The last match before the choice remains in index. For "%1 {zone|zones} on %2
        // {device|devices}" and the numbers 2 and 1 the result is "%1 zones on %2 device". The
        // placeholders stay in the text, so this has to run before arg() fills them.
        for(QRegularExpressionMatchIterator p = placeholder.globalMatch(text.left(match.capturedStart())); p.hasNext();)
        {
            index = p.next().captured(1).toInt() - 1;
        }
        // A choice with no placeholder before it, or with one beyond the given numbers, takes the
        // second form.
        const bool one = index >= 0 && static_cast<std::size_t>(index) < counts.size() && counts[index] == 1;
        result += text.mid(last, match.capturedStart() - last) + match.captured(one ? 1 : 2);
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

QString MascotSubtitle()
{
    return english_ui ? TranslateUiText(QStringLiteral("吉祥物")) : QStringLiteral("Lumi");
}
