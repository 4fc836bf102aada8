#include "MNTKeyboardController.h"

#include <array>
#include <vector>

namespace
{
// Every row report starts with these characters and the row number; the
// keyboard has no report id of its own.
constexpr std::array<uint8_t, 5> ROW_TAG         = {'x', 'X', 'R', 'G', 'B'};
constexpr std::size_t            ROW_HEADER_SIZE = ROW_TAG.size() + 1;
}

MNTKeyboardController::MNTKeyboardController(hid_device* handle, const char* path, uint8_t columns)
    : dev(handle, path ? path : "", "MNTKeyboardController"), location(path ? path : ""), columns(columns)
{
}

std::string MNTKeyboardController::GetLocation() const
{
    return location;
}

uint8_t MNTKeyboardController::GetColumns() const
{
    return columns;
}

void MNTKeyboardController::SendColors(std::span<const uint8_t> rows)
{
    const std::size_t row_bytes = std::size_t{columns} * 3;
    if(rows.size() < row_bytes * ROWS)
    {
        return;
    }
    std::vector<uint8_t> report(ROW_HEADER_SIZE + row_bytes);
    std::copy(ROW_TAG.begin(), ROW_TAG.end(), report.begin());
    for(uint8_t row = 0; row < ROWS; row++)
    {
        report[ROW_TAG.size()] = row;
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row * row_bytes), row_bytes,
                    report.begin() + ROW_HEADER_SIZE);
        dev.Send(HidReportKind::Output, report, report.size());
    }
}
