// dvg export --values on recordings whose decoded values and time line are worked out by hand.
#include "common/ShellRun.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A row's cells, quoted ones (RFC 4180) unquoted.
std::vector<std::string> Cells(const std::string& row, char separator) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (size_t i = 0; i < row.size(); ++i) {
        const char c = row[i];
        if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"')
            cells.back() += row[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

// The table's rows without their CR LF.
std::vector<std::string> Rows(const std::string& table) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < table.size();) {
        const size_t end = table.find("\r\n", at);
        if (end == std::string::npos) {
            rows.push_back(table.substr(at) + "(no CR LF)");
            break;
        }
        rows.push_back(table.substr(at, end - at));
        at = end + 2;
    }
    return rows;
}

class ValuesExport : public TestFolderTest {
protected:
    // Seven frames: 23:59:58, 23:59:59, 00:00:01 (across midnight), 00:00:30 (a pause), then the
    // clock back to 00:00:20 and 00:00:25 (behind the latest time reached) and on to 00:00:35.
    // Frame 2 holds the bytes whose values show the full precision; frame 3 is suspect.
    std::string Recorded(const char* name = "drive.dvg") {
        Recording r;
        for (int seconds : {86398, 86399, 1, 30, 20, 25, 35}) {
            Frame f;
            f.FrameTime = static_cast<DateTime>(seconds) * 1000;
            r.Frames.push_back(f);
        }
        Frame& f = r.Frames[1];
        f.Analog = {0, 255, 64, 51, 36, 255, 0, 90, 100, 1, 255};
        f.Flags11[5] = true; // closed loop
        f.Flags12[7] = true; // diagnosis good
        r.Frames[2].Suspect = true;
        r.Reasons = {"test"};
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        EXPECT_TRUE(WriteRecording(out, r));
        return path.string();
    }

    ShellOutcome Dvg(const std::string& args) {
        return RunShell(std::string("LC_ALL=C ") + DVG_TOOL + " " + args + " 2>&1");
    }

    std::string Out(const char* name = "values.csv") { return (dir_ / name).string(); }
};

TEST_F(ValuesExport, ProgramDialectHoldsTheDecodedValuesAndTheTimeLine) {
    const std::string file = Recorded();
    const ShellOutcome r = Dvg("export --values " + file + " " + Out());
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string table = Slurp(Out());
    ASSERT_FALSE(table.starts_with("\xEF\xBB\xBF")) << "no byte-order mark for programs";
    const std::vector<std::string> rows = Rows(table);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], "Кадр,\"Время от начала, с\",Время суток,\"Время впрыска, мс\","
                       "\"Опережение зажигания, град\",\"Клапан ХХ, %\",\"Обороты, об/мин\",\"Воздух, kPa\","
                       "\"Температура ОЖ, град.С\",\"Дроссельная заслонка, град\",\"Скорость, км/ч\","
                       "\"Коррекция Л, В\",\"Коррекция Пр, В\",11.0 Переоб.посл.зап.,11.1 Холодный двиг.,"
                       "11.4 Детонация,11.5 Обратн.связь,11.6 Доп.обогащение,12.0 Стартер,"
                       "12.1 Дроссельная засл.,12.2 Кондиционер,12.3 Нейтраль,12.4 Смесь Левая,"
                       "12.5 Смесь Правая,12.7 Диагностика?,\"Расход топлива, л/ч\","
                       "\"Путевой расход, л/100\",Сбой");
    // Frame 2: 255 x 0.125 ms; 64 x 0.47 - 30 degrees; 51/255 of the valve; 36 x 25 rpm;
    // 255 x 0.6515 kPa (the main window shows 166.1); coolant byte 0 on the curve; 90 / 2
    // degrees; 100 km/h; 5/256 V and 255 x 5/256 V; bits 11.5 and 12.7; the fuel rate
    // 255 x 36 x 55 cm3/15 s x 4 injectors x 1 injection x 6.25e-6 l/h and its 100 km at 100 km/h.
    EXPECT_EQ(rows[2], "2,1,23:59:59,31.875,0.08,20,900,166.1325,-70,45,100,0.01953125,4.98046875,"
                       "0,0,0,1,0,0,0,0,0,0,0,1,12.6225,12.6225,0");
    // Elapsed: 0, 1, 3 across midnight, 32 after the pause, standing at 32 while the clock is
    // behind 00:00:30, then 37. The suspect frame has its mark and its values.
    const std::vector<std::string> elapsed = {"0", "1", "3", "32", "32", "32", "37"};
    const std::vector<std::string> times = {"23:59:58", "23:59:59", "0:00:01", "0:00:30",
                                            "0:00:20",  "0:00:25",  "0:00:35"};
    for (size_t i = 0; i < elapsed.size(); ++i) {
        const std::vector<std::string> cells = Cells(rows[i + 1], ',');
        ASSERT_EQ(cells.size(), 28u) << rows[i + 1];
        EXPECT_EQ(cells[0], std::to_string(i + 1));
        EXPECT_EQ(cells[1], elapsed[i]) << "frame " << i + 1;
        EXPECT_EQ(cells[2], times[i]);
        EXPECT_EQ(cells[27], i == 2 ? "1" : "0");
    }
    // A standing car: the economy's standstill figure.
    EXPECT_EQ(Cells(rows[1], ',')[26], "999");
}

TEST_F(ValuesExport, SpreadsheetDialectAndEnglishImperialHeaders) {
    const std::string file = Recorded();
    ShellOutcome r = Dvg("--decimal-separator , export --values --spreadsheet " + file + " " + Out());
    ASSERT_EQ(r.status, 0) << r.out;
    std::string table = Slurp(Out());
    ASSERT_TRUE(table.starts_with("\xEF\xBB\xBF")) << "a byte-order mark for the spreadsheet";
    std::vector<std::string> rows = Rows(table.substr(3));
    EXPECT_TRUE(rows[0].starts_with("Кадр;Время от начала, с;Время суток;Время впрыска, мс;")) << rows[0];
    EXPECT_EQ(rows[2], "2;1;23:59:59;31,875;0,08;20;900;166,1325;-70;45;100;0,01953125;4,98046875;"
                       "0;0;0;1;0;0;0;0;0;0;0;1;12,6225;12,6225;0");

    r = Dvg("--lang en --units imperial export --values " + file + " " + Out("en.csv"));
    ASSERT_EQ(r.status, 0) << r.out;
    rows = Rows(Slurp(Out("en.csv")));
    const std::vector<std::string> header = Cells(rows[0], ',');
    ASSERT_EQ(header.size(), 28u);
    EXPECT_EQ(header[0], "Frame");
    EXPECT_EQ(header[6], "Engine speed, rpm");
    EXPECT_EQ(header[7], "Intake air, inHg");
    EXPECT_EQ(header[10], "Vehicle speed, mph");
    EXPECT_EQ(header[25], "Fuel rate, gal/h");
    const std::vector<std::string> second = Cells(rows[2], ',');
    // 166.1325 kPa / 3.386389 = 49.05889...; 100 / 1.609344 mph; -70 °C is -94 °F;
    // 12.6225 l/h / 3.785411784; 62.137 mph over 3.3345 gal/h.
    EXPECT_EQ(second[7], "49.058894297");
    EXPECT_EQ(second[8], "-94");
    EXPECT_EQ(second[10], "62.137119224");
    EXPECT_EQ(second[25], "3.334511731");
    EXPECT_EQ(second[26], "18.634548095");
}

TEST_F(ValuesExport, UsageAndWriteFailures) {
    const std::string file = Recorded();
    ShellOutcome r = Dvg("export --spreadsheet " + file + " " + Out());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("--spreadsheet - только вместе с --values"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(Out()));

    const std::string missing = (dir_ / "no-such-folder" / "values.csv").string();
    r = Dvg("export --values " + file + " " + missing);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Ошибка записи в файл."), std::string::npos) << r.out;

    // An old file stays as it was when the new one cannot be written: a read-only target.
    std::ofstream(Out("old.csv")) << "old";
    fs::permissions(Out("old.csv"), fs::perms::owner_read);
    r = Dvg("export --values " + file + " " + Out("old.csv"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(Slurp(Out("old.csv")), "old");
}

} // namespace
