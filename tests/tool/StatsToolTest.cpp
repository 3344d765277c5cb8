// dvg stats on recordings whose totals can be worked out by hand.
#include "common/ShellRun.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using ToolRun = ShellOutcome;

// stderr joins stdout: the messages are part of what the user sees.
ToolRun Dvg(const std::string& args) {
    return RunShell(std::string("LC_ALL=C ") + DVG_TOOL + " " + args + " 2>&1");
}

class Stats : public TestFolderTest {
protected:
    // Frames at the given times of day (seconds), each with speed byte A8 and engine speed
    // byte A4; injection time 3 ms (A1 = 24); the frames numbered in suspect are suspect frames.
    std::string Recorded(const std::vector<std::array<int, 3>>& timeSpeedRpm,
                         const std::vector<int>& suspect = {}, const char* name = "trip.dvg") {
        Recording r;
        for (const auto& [seconds, speed, rpm] : timeSpeedRpm) {
            Frame f;
            f.FrameTime = static_cast<DateTime>(seconds) * 1000;
            f.Analog[1] = 24;
            f.Analog[4] = static_cast<uint8_t>(rpm);
            f.Analog[8] = static_cast<uint8_t>(speed);
            r.Frames.push_back(f);
        }
        for (int n : suspect)
            r.Frames[static_cast<size_t>(n - 1)].Suspect = true;
        r.Reasons = {"test"};
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        EXPECT_TRUE(WriteRecording(out, r));
        return path.string();
    }
};

// The cells after the first of the row whose first cell is name, joined by ';' (quoted cells
// unquoted, RFC 4180); separator is the table's.
std::string Row(const std::string& csv, const std::string& name, char separator = ',') {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted && c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
            rows.back().back() += csv[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == separator)
            rows.back().emplace_back();
        else if (!quoted && c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')
            rows.emplace_back(1), ++i;
        else
            rows.back().back() += c;
    }
    for (const auto& row : rows) {
        if (row.front() != name)
            continue;
        std::string rest;
        for (size_t k = 1; k < row.size(); ++k)
            rest += (k > 1 ? ";" : "") + row[k];
        return rest;
    }
    return "(missing)";
}

TEST_F(Stats, CsvTotalsOfADriveWithAPauseAndMidnight) {
    // 23:59:50 to 00:00:10 at 72 km/h (0.4 km in 20 s), then a pause of a minute, then 10 s at
    // 36 km/h (0.1 km); the engine runs at 800 rpm (byte 32) except in the last frame.
    const std::string file =
        Recorded({{86390, 72, 32}, {0, 72, 32}, {10, 72, 32}, {70, 36, 32}, {80, 36, 0}});
    // For programs: ',' and '.' whatever the decimal separator, numbers at full precision.
    const ToolRun r = Dvg("stats --csv --decimal-separator , " + file);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.starts_with("Величина,Значение\r\n")) << r.out;
    EXPECT_EQ(Row(r.out, "Начало"), "23:59:50");
    EXPECT_EQ(Row(r.out, "Конец"), "0:01:20");
    EXPECT_EQ(Row(r.out, "Длительность, с"), "90");
    EXPECT_EQ(Row(r.out, "Учтённое время, с"), "30");
    EXPECT_EQ(Row(r.out, "Перерывов дольше 10 с"), "1");
    EXPECT_EQ(Row(r.out, "Пробег, км"), "0.5");
    EXPECT_EQ(Row(r.out, "Время в движении, с"), "30");
    EXPECT_EQ(Row(r.out, "Средняя скорость (пробег / время в движении), км/ч"), "60");
    EXPECT_EQ(Row(r.out, "Максимальная скорость, км/ч"), "72");
    EXPECT_EQ(Row(r.out, "Двигатель работал, с"), "30");
    EXPECT_EQ(Row(r.out, "Время идёт назад, пропущено, с"), "0");
    EXPECT_EQ(Row(r.out, "Параметр"), "Единица;Мин.;Сред.;Макс.");
    EXPECT_EQ(Row(r.out, "8.А  Скорость"), "км/ч;36;57.6;72"); // mean over the five frames

    // For a spreadsheet: a byte-order mark, ';' and the decimal separator.
    const ToolRun sheet = Dvg("stats --csv --spreadsheet --decimal-separator , " + file);
    ASSERT_EQ(sheet.status, 0) << sheet.out;
    EXPECT_TRUE(sheet.out.starts_with("\xEF\xBB\xBFВеличина;Значение\r\n")) << sheet.out;
    EXPECT_EQ(Row(sheet.out, "Пробег, км", ';'), "0,5");
    EXPECT_EQ(Row(sheet.out, "8.А  Скорость", ';'), "км/ч;36;57,6;72");
    EXPECT_EQ(Dvg("stats --spreadsheet " + file).status, 2) << "only with --csv";
}

TEST_F(Stats, FuelFollowsTheInjectorSettings) {
    // 2.112 l/h (24 x 32 x 55 x 4 x 2 x 6.25e-6) for 10 s per step, 360 steps: one hour, 2.11 l.
    std::vector<std::array<int, 3>> frames;
    for (int i = 0; i <= 360; ++i)
        frames.push_back({36000 + 10 * i, 0, 32});
    const std::string file = Recorded(frames);
    std::ofstream(dir_ / "s.ini", std::ios::binary) << "[Main]\r\nVersion=7090\r\n[Param]\r\nPrFors=55\r\n"
                                                       "KolFors=4\r\nChastFors=2\r\n";
    const ToolRun r =
        Dvg("stats --csv --decimal-separator , --settings " + (dir_ / "s.ini").string() + " " + file);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Row(r.out, "Расход топлива (приблизительно), л"), "2.112");
    EXPECT_EQ(Row(r.out, "Пробег, км"), "0");
}

TEST_F(Stats, TextFormForAPersonAndTheFaults) {
    const std::string one = Recorded({{32400, 255, 40}});
    ToolRun r = Dvg("stats " + one);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Кадров:\t1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Средняя скорость (пробег / время в движении):\tнет данных\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Максимальная скорость:\t255 км/ч\n"), std::string::npos) << r.out;

    const std::string back = Recorded({{100, 10, 32}, {90, 10, 32}, {91, 10, 32}});
    r = Dvg("stats " + back);
    EXPECT_NE(r.out.find("Время идёт назад, не учтено (кадры):\t2\n"
                         "Время идёт назад, пропущено:\t0:00:01\n"),
              std::string::npos)
        << r.out;
    // 100 s, back to 90 s, on to 91 s: nothing past 100 s, so no duration (it was 1 s, more than
    // the end minus the start).
    EXPECT_NE(r.out.find("Длительность:\t0:00:00\n"), std::string::npos) << r.out;

    EXPECT_EQ(Dvg("stats " + (dir_ / "missing.dvg").string()).status, 1);
    EXPECT_EQ(Dvg("stats --csv=1 " + one).status, 2);
    EXPECT_EQ(Dvg("stats").status, 2);
}

// Suspect frames, here with every byte far off, change no figure: the summary is that of the good
// frames alone, and says how many it left out.
TEST_F(Stats, SuspectFramesAreLeftOutAndCounted) {
    const std::string good = Recorded({{0, 36, 32}, {10, 36, 32}, {20, 72, 0}}, {}, "good.dvg");
    const std::string marked =
        Recorded({{0, 36, 32}, {5, 255, 255}, {10, 36, 32}, {15, 255, 255}, {20, 72, 0}, {99, 255, 255}},
                 {2, 4, 6}, "marked.dvg");
    for (const char* form : {"--csv ", ""}) {
        SCOPED_TRACE(form);
        const ToolRun plain = Dvg(std::string("stats ") + form + good);
        ToolRun r = Dvg(std::string("stats ") + form + marked);
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_EQ(plain.status, 0) << plain.out;
        if (*form) {
            EXPECT_EQ(Row(plain.out, "Сбойных кадров, не учтено"), "0");
            EXPECT_EQ(Row(r.out, "Сбойных кадров, не учтено"), "3");
            EXPECT_EQ(Row(r.out, "Кадров"), "3");
            const std::string row = "\r\n\"Сбойных кадров, не учтено\",";
            r.out.replace(r.out.find(row) + row.size(), 1, "0");
        } else {
            EXPECT_EQ(plain.out.find("Сбойных"), std::string::npos) << plain.out;
            const std::string row = "Сбойных кадров, не учтено:\t3\n";
            ASSERT_NE(r.out.find(row), std::string::npos) << r.out;
            EXPECT_NE(r.out.find("Кадров:\t3\n" + row), std::string::npos) << r.out;
            r.out.erase(r.out.find(row), row.size());
        }
        EXPECT_EQ(r.out, plain.out) << "every other figure as without the suspect frames";
    }

    const std::string all = Recorded({{0, 36, 32}, {10, 36, 32}}, {1, 2}, "all.dvg");
    const ToolRun r = Dvg("stats " + all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "dvg: " + all + ": все кадры записи сбойные (2), считать нечего\n");
}

} // namespace
