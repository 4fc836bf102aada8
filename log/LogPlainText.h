#pragma once

#include <string>

// The text of a Dialog-level message for a terminal: its markup dropped, a
// paragraph, heading or break ending a line, the common entities decoded.
std::string DialogPlainText(const std::string& markup);
