/*
 * Parses JSON text twice: the program's parser decides whether it is accepted, then Qt builds the
 * document.
 */
#include "KervaniJson.h"

#include <string>
#include <string_view>

#include "JsonText.h"

QJsonDocument ParseKervaniJson(const QByteArray& text)
{
    if(ParseJsonText(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).is_discarded())
    {
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(text);
}

QJsonDocument ReadKervaniJsonFile(const std::filesystem::path& path, std::uintmax_t max_bytes, FileRead& result)
{
    std::string text;
    std::string error;
    result = ReadRegularFile(path, max_bytes, text, error);
    // The null document also stands for malformed text; result tells a failed read from that.
    if(result != FileRead::Read)
    {
        return QJsonDocument();
    }
    return ParseKervaniJson(QByteArray::fromStdString(text));
}
