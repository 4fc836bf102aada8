#pragma once

#include <cstdint>
#include <filesystem>

#include <QByteArray>
#include <QJsonDocument>

#include "AtomicFile.h"

// JSON of the front end's files and replies goes through the program's one
// parser first, so its nesting limit holds here too. A malformed text gives a
// null document.
QJsonDocument ParseKervaniJson(const QByteArray& text);

// Reads a file of the configuration directory the way the core does (regular
// files only, at most max_bytes); result says what was found.
QJsonDocument ReadKervaniJsonFile(const std::filesystem::path& path, std::uintmax_t max_bytes, FileRead& result);
