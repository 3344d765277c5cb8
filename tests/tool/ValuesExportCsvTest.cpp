// The decoded tables' cells: quoting and the full-precision number text.
#include "files/ValuesExportCsv.h"

#include <gtest/gtest.h>

namespace {

// Each case writes its cell, then an empty cell, then the row end, so the expected row is the
// cell, one separator and CR LF. The same header text is quoted under a comma and left bare under
// a semicolon: what needs quoting depends on the table's own separator.
TEST(CsvTable, QuotesOnlyWhatNeedsIt) {
    const struct {
        const char* cell;
        char separator;
        const char* written;
    } cases[] = {
        {"Кадр", ',', "Кадр"},
        {"Обороты, об/мин", ',', "\"Обороты, об/мин\""},
        {"Обороты, об/мин", ';', "Обороты, об/мин"},
        {"a;b", ';', "\"a;b\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\r\nlines", ';', "\"two\r\nlines\""},
        {"", ',', ""},
    };
    for (const auto& c : cases) {
        CsvTable table({c.separator, ".", false});
        table.Text(c.cell);
        table.Empty();
        table.EndRow();
        EXPECT_EQ(table.Result(), std::string(c.written) + c.separator + "\r\n") << c.cell;
    }
}

TEST(CsvTable, ByteOrderMarkOnlyForTheSpreadsheet) {
    CsvTable program(ProgramCsv());
    program.Whole(1);
    program.Number(2.5L);
    program.EndRow();
    EXPECT_EQ(program.Result(), "1,2.5\r\n");
    CsvTable sheet({';', ",", true});
    sheet.Whole(1);
    sheet.Number(2.5L);
    sheet.EndRow();
    // The literal is split after \xBF because a hex escape takes in every hex digit that follows,
    // so the cell's 1 would become part of the escape.
    EXPECT_EQ(sheet.Result(), "\xEF\xBB\xBF"
                              "1;2,5\r\n");
    // A decimal separator that is the cell separator keeps the number in one cell.
    CsvTable odd({',', ",", false});
    odd.Number(2.5L);
    odd.EndRow();
    EXPECT_EQ(odd.Result(), "\"2,5\"\r\n");
}

// The text is rounded to nine decimals and drops trailing zeros: 100 / 1.609344 = 62.1371192237...
// gives 62.137119224, while 30 stays 30. At nine decimals -1e-12 is zero, so its sign must go too.
// The separator may be longer than one byte, as the two-byte case shows.
TEST(CsvTable, FullPrecisionNumbers) {
    const struct {
        long double value;
        const char* decimal;
        const char* text;
    } cases[] = {
        {255 * 0.6515L, ".", "166.1325"}, // the main window shows 166.1
        {5.0L / 256, ",", "0,01953125"},
        {255 * 5.0L / 256, ".", "4.98046875"},
        {30, ".", "30"},
        {0.47L * 1 - 30, ".", "-29.53"},
        {-1e-12L, ".", "0"}, // never "-0"
        {1.5L, "\xD9\xAB",
         "1\xD9\xAB"
         "5"},
        {100 / 1.609344L, ".", "62.137119224"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullPrecisionText(c.value, c.decimal), c.text) << c.text;
}

} // namespace
