#pragma once

#include <initializer_list>

#include <QHash>
#include <QString>
#include <QStringList>

class QTranslator;

// Installs the translator of the language chosen in the settings files, the
// one of the configuration directory in use first. Called once by the
// start-up routine, after the application object exists.
void                    InstallKervaniTranslator(const QString& config_dir = QString());
// Replaces the installed translator with the one for a language code.
void                    InstallDictionaryTranslator(const QString& language);
// Takes the installed translator away: texts show their source again.
void                    RemoveDictionaryTranslator();
// Qt's own translator that the Chinese language installed beside the
// dictionary (the standard dialog buttons), or null.
const QTranslator*      InstalledQtTranslator();

// The settings files the installer reads, in the order it reads them.
QStringList             KervaniLanguageCandidates(const QString& config_dir = QString());
// The language of the first candidate whose section "Kervani" holds one; "zh" otherwise.
QString                 FindKervaniLanguage(const QStringList& candidates);

QHash<QString, QString> LoadChineseTranslation();
QHash<QString, QString> LoadEnglishDictionary();
// Dictionary parsers over the resources' contents.
QHash<QString, QString> ParseTranslationSource(const QByteArray& ts);
QHash<QString, QString> ParseDictionaryText(const QByteArray& tsv);

bool                    IsEnglishUi();
// The English form of a front-end text while English is installed, else the text.
QString                 TranslateUiText(const QString& text);
// A name the front end made itself from `source` (a text with the
// placeholders %1 and at most %2, like "灯效组 %1"), written in Chinese or in
// English, comes back in the installed language; any other name comes back
// as it is. The first `text_placeholders` placeholders match any text, the
// others decimal numbers only, so a name the user typed stays as typed.
QString                 DefaultNameInUiLanguage(const QString& name, const QString& source, int text_placeholders = 0);
// Picks the number's form in a text whose English holds "{one|many}" after
// a placeholder: "%1 {device|devices}". Each choice follows the nearest
// placeholder before it; `numbers` gives by placeholder (index 0 is %1) the
// count it stands for, -1 for one that is no count. Chinese has one form
// and no choices, so its texts come back as they are.
QString                 PluralForms(const QString& text, std::initializer_list<qlonglong> numbers);
// The line under the mascot's name: its English name under the Chinese
// one, its role where the name already reads in English.
QString                 MascotSubtitle();
