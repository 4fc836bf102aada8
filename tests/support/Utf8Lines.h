#pragma once

#include <string>
#include <vector>

#include <QStringList>

// Text rows as UTF-8, so a failing comparison prints the texts themselves.
inline std::vector<std::string> Utf8Lines(const QStringList& rows)
{
    std::vector<std::string> lines;
    for(const QString& row : rows)
    {
        lines.push_back(row.toStdString());
    }
    return lines;
}
