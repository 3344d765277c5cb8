#include "files/ValuesExportCsv.h"

#include "numbers/FixedText.h"

CsvDialect ProgramCsv() {
    return {};
}

CsvDialect SpreadsheetCsv() {
    return {';', DecimalSeparator(), true};
}

CsvTable::CsvTable(CsvDialect dialect) : dialect_(std::move(dialect)) {
    if (dialect_.byteOrderMark)
        out_ = "\xEF\xBB\xBF";
}

void CsvTable::Next() {
    if (rowStarted_)
        out_.push_back(dialect_.separator);
    rowStarted_ = true;
}

void CsvTable::Text(std::string_view cell) {
    Next();
    if (cell.find_first_of(std::string{dialect_.separator, '"', '\r', '\n'}) == std::string_view::npos) {
        out_.append(cell);
        return;
    }
    out_.push_back('"');
    for (char c : cell) {
        if (c == '"')
            out_.push_back('"');
        out_.push_back(c);
    }
    out_.push_back('"');
}

void CsvTable::Number(long double value) {
    // A decimal separator that is the cell separator (a user's choice) is quoted like any text.
    Text(FullPrecisionText(value, dialect_.decimal));
}

void CsvTable::Whole(long long value) {
    Next();
    out_.append(std::to_string(value));
}

void CsvTable::Empty() {
    Next();
}

void CsvTable::EndRow() {
    out_.append("\r\n");
    rowStarted_ = false;
}

std::string FullPrecisionText(long double value, const std::string& decimal) {
    // Nine decimals hold every decoded value exactly (the finest step is 5/256 V, eight decimals)
    // and round away the last bits of the extended-precision products (0.6515 × 255).
    std::string text = FixedText(value, 18, 9, decimal);
    const size_t point = text.rfind(decimal);
    if (point != std::string::npos && text.find_first_not_of("0123456789-", 0) == point) {
        while (text.ends_with('0'))
            text.pop_back();
        if (text.size() == point + decimal.size())
            text.resize(point);
    }
    if (text == "-0")
        text = "0";
    return text;
}
