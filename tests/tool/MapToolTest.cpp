// dvg map on hand-built recordings whose cell means are known.
#include "common/ShellRun.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"
#include "tool/MapCommandPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The order of these fields is the order of the numbers in the braces below, not that of the
// Analog indexes. Values must lie in 0...255, as they are cast to a byte.
struct MapFrame {
    int rpm, air, injection, throttle, ignition; // raw bytes
    bool suspect = false;
};

class Map : public TestFolderTest {
protected:
    // Writes one frame per second from 10:00:00 and returns the file's path. A test that needs a
    // second recording gives it another name, otherwise the first is overwritten.
    std::string Recorded(const std::vector<MapFrame>& frames, const char* name = "drive.dvg") {
        Recording r;
        int second = 36000;
        for (const MapFrame& m : frames) {
            Frame f;
            f.FrameTime = static_cast<DateTime>(second++) * 1000;
            f.Analog[1] = static_cast<uint8_t>(m.injection);
            f.Analog[2] = static_cast<uint8_t>(m.ignition);
            f.Analog[4] = static_cast<uint8_t>(m.rpm);
            f.Analog[5] = static_cast<uint8_t>(m.air);
            f.Analog[7] = static_cast<uint8_t>(m.throttle);
            f.Suspect = m.suspect;
            r.Frames.push_back(f);
        }
        r.Reasons = {"test"};
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        EXPECT_TRUE(WriteRecording(out, r));
        return path.string();
    }

    // 800 and 900 rpm at 29.97 and 26.06 kPa, 1000 rpm and twice 2000 rpm at 30.62 kPa; a
    // suspect frame and one with the engine stopped, both far off, count nowhere.
    std::string Drive() {
        // By the expected tables a speed unit is 25 rpm, an injection unit 0.125 ms, a throttle
        // unit 0.5 degrees, and ignition is 0.47 * byte - 30: 100 gives 17 and 64 gives 0.08
        // degrees.
        return Recorded({{32, 46, 24, 10, 100},
                         {36, 40, 32, 11, 110},
                         {40, 47, 40, 30, 64},
                         {80, 47, 20, 0, 70},
                         {80, 47, 21, 1, 80},
                         {40, 46, 255, 200, 255, true},
                         {0, 150, 100, 200, 0}});
    }

    ShellOutcome Dvg(const std::string& args) {
        return RunShell(std::string("LC_ALL=C ") + DVG_TOOL + " " + args + " 2>&1");
    }
    // The same path serves every run of a test, so a check that no table was written has to come
    // before a successful run.
    std::string Out() const { return (dir_ / "map.csv").string(); }
};

TEST_F(Map, InjectionTimeOverEngineSpeedAndIntakeAir) {
    const ShellOutcome r = Dvg("map " + Drive() + " " + Out());
    ASSERT_EQ(r.status, 0) << r.out;
    // 3 and 4 ms in the cell 500 rpm x 20 kPa, 5 ms at 1000 x 30, 2.5 and 2.625 ms at 2000 x 30.
    EXPECT_EQ(Slurp(Out()),
              "\"Среднее: Время впрыска, мс (Воздух, kPa \\ Обороты, об/мин)\",500,1000,1500,2000\r\n"
              "20,3.5,,,\r\n"
              "30,,5,,2.5625\r\n"
              "\r\n"
              "\"Кадров (Воздух, kPa \\ Обороты, об/мин)\",500,1000,1500,2000\r\n"
              "20,2,0,0,0\r\n"
              "30,0,1,0,2\r\n");
}

TEST_F(Map, IgnitionOverThrottleWithOwnStepsInASpreadsheet) {
    const ShellOutcome r =
        Dvg("--lang en --decimal-separator , map " + Drive() + " " + Out() +
            " --value ignition --load throttle --rpm-step 1000 --load-step 5 --spreadsheet");
    ASSERT_EQ(r.status, 0) << r.out;
    // Throttle 5 and 5.5 degrees below 1000 rpm: 17 and 21.7 degrees of advance; 15 degrees at
    // 1000 rpm: 0.08; 0 and 0.5 degrees at 2000 rpm: 2.9 and 7.6.
    EXPECT_EQ(Slurp(Out()),
              "\xEF\xBB\xBFMean: Ignition advance, deg (Throttle, deg \\ Engine speed, rpm);0;1000;2000\r\n"
              "0;;;5,25\r\n"
              "5;19,35;;\r\n"
              "10;;;\r\n"
              "15;;0,08;\r\n"
              "\r\n"
              "Frames (Throttle, deg \\ Engine speed, rpm);0;1000;2000\r\n"
              "0;0;0;2\r\n"
              "5;2;0;0\r\n"
              "10;0;0;0\r\n"
              "15;0;1;0\r\n");
}

// The picture: a PNG as large as its grid makes it, beside the same table; refused without Qt
// and under a name that does not say PNG.
TEST_F(Map, PictureOfTheGrid) {
    const std::string png = (dir_ / "map.png").string();
    const ShellOutcome r = Dvg("map " + Drive() + " " + Out() + " --png " + png);
#ifdef DVG_TOOL_DRAWS
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "") << "no Qt notices";
    const std::string file = Slurp(png);
    // A PNG opens with 8 signature bytes, then the header chunk's length and name, 4 bytes each.
    // Width and height follow at 16 and 20, so 24 bytes must be there before they are read.
    ASSERT_GT(file.size(), 24u);
    EXPECT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // Reads a big-endian 32-bit number. The casts to unsigned char keep bytes from 0x80 up from
    // turning negative and spoiling the sum.
    auto big = [&file](size_t at) {
        return (static_cast<unsigned char>(file[at]) << 24) |
               (static_cast<unsigned char>(file[at + 1]) << 16) |
               (static_cast<unsigned char>(file[at + 2]) << 8) | static_cast<unsigned char>(file[at + 3]);
    };
    EXPECT_EQ(big(16), kMapLeft + 4 * kMapCellWidth + kMapRight) << "four engine speed cells";
    EXPECT_EQ(big(20), kMapTop + 2 * kMapCellHeight + kMapBottom) << "two load cells";
    EXPECT_TRUE(fs::exists(Out()));
    const ShellOutcome jpeg = Dvg("map " + Drive() + " " + Out() + " --png " + (dir_ / "map.jpg").string());
    EXPECT_EQ(jpeg.status, 2) << jpeg.out;
#else
    // A build that cannot draw refuses the option as a bad call.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_FALSE(fs::exists(png));
#endif
}

TEST_F(Map, BadChoicesAndRecordingsWithoutAMap) {
    const std::string drive = Drive();
    // The shell splits each string into an option and its value. These runs come before any that
    // could succeed, so a table found afterwards would be from the refused call.
    for (const char* options : {"--value speed", "--load rpm", "--rpm-step 0", "--rpm-step x",
                                "--load-step -5", "--load-step 20000", "--load-step 0.001"}) {
        const ShellOutcome r = Dvg("map " + drive + " " + Out() + " " + options);
        EXPECT_EQ(r.status, 2) << options << "\n" << r.out;
        EXPECT_NE(r.out.find("Использование: dvg map"), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(Out())) << options;
    }
    // One frame has the engine stopped and the other is suspect, so both reasons for leaving a
    // frame out are needed to end up with none. This is status 1, not 2: the call is right but the
    // recording gives no map.
    const std::string stopped = Recorded({{0, 46, 24, 10, 100}, {40, 46, 24, 10, 100, true}}, "stopped.dvg");
    const ShellOutcome r = Dvg("map " + stopped + " " + Out());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "dvg: " + stopped + ": в записи нет кадров с работающим двигателем без сбоя\n");
    EXPECT_FALSE(fs::exists(Out()));
}

} // namespace
