#pragma once
// The two text-table dialects of the tool's decoded tables (dvg export --values, dvg stats --csv,
// dvg map): one for programs and one for a spreadsheet. Main thread (the decimal separator of
// the spreadsheet dialect is the tool's, see numbers/FixedText.h).
//
// For programs: UTF-8 without a byte-order mark, ',' between cells, '.' as the decimal point,
// RFC 4180 quoting (a cell holding the separator, a quote or a line break is put in quotes, its
// quotes doubled), CR LF after each row. pandas.read_csv and Python's csv module read it with
// their defaults and give numbers for the numeric columns.
//
// For a spreadsheet: the tool's decimal separator (the locale's, or --decimal-separator), ';'
// between cells, the same quoting, and a UTF-8 byte-order mark, by which LibreOffice Calc and
// Excel know the text is UTF-8 and read the Cyrillic headers.
#include <string>
#include <string_view>

struct CsvDialect {
    char separator = ',';
    std::string decimal = ".";
    bool byteOrderMark = false;
};

CsvDialect ProgramCsv();
CsvDialect SpreadsheetCsv();

// A table being written in a dialect: cells of a row, then EndRow().
class CsvTable {
public:
    explicit CsvTable(CsvDialect dialect);

    void Text(std::string_view cell);
    // A number at the decoding's full precision: up to nine decimals, trailing zeros dropped
    // (166.1325, 0.125, 30), never "-0".
    void Number(long double value);
    void Whole(long long value);
    void Empty();
    void EndRow();

    const std::string& Result() const { return out_; }

private:
    void Next();

    CsvDialect dialect_;
    std::string out_;
    bool rowStarted_ = false;
};

// The number's text as CsvTable::Number writes it, with the given decimal separator.
std::string FullPrecisionText(long double value, const std::string& decimal);
