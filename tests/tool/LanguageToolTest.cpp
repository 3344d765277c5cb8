// dvg in English and in imperial units: --lang and --units, their defaults (the settings file's
// choice, then the locale), and the files that keep their Russian texts in every language.
#include "common/ShellRun.h"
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

// Reads the file as raw bytes, line ends included. A file that cannot be opened gives an empty
// string and no error, so a comparison of two files also needs a check that one of them is not
// empty.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the built tool as a child process on a small recording with known values. SetUp writes
// trip.dvg into a folder of the test's own, Dvg() runs a command under a chosen locale, and
// TearDown deletes the folder with whatever the run left there.
class Language : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep apart tests that run at the same time. A folder
        // left by an earlier process with the same id is emptied before use.
        dir_ = fs::temp_directory_path() / ("dvg-language-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // 72 km/h for 20 s at 800 rpm and 3 ms, coolant byte 173 (36.7 °C), then standing 10 s later.
        Recording r;
        for (const auto& [seconds, speed] :
             std::vector<std::pair<int, int>>{{0, 72}, {10, 72}, {20, 72}, {30, 0}}) {
            Frame f;
            // Milliseconds since midnight: 36000 s is 10:00:00, so the frames run from 36,000,000
            // to 36,030,000.
            f.FrameTime = static_cast<DateTime>(36000 + seconds) * 1000;
            f.Analog[1] = 24;
            f.Analog[4] = 32;
            f.Analog[6] = 173;
            f.Analog[8] = static_cast<uint8_t>(speed);
            f.Flags11[5] = true;
            r.Frames.push_back(f);
        }
        r.Reasons = {"проверка"};
        std::ofstream out(dir_ / "trip.dvg", std::ios::binary);
        EXPECT_TRUE(WriteRecording(out, r));
        trip_ = (dir_ / "trip.dvg").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // env: the locale variables of the run; stderr joins stdout.
    ToolRun Dvg(const std::string& args, const std::string& env = "LC_ALL=C") const {
        // The three locale variables are cleared before env sets its own, so the language of the
        // machine running the tests cannot leak in. The arguments go to the shell unquoted: one
        // string can hold several options, but paths in it must be free of spaces.
        return RunShell("env -u LC_ALL -u LC_MESSAGES -u LANG " + env +
                        " DVIGATRON_DEV_DIR=" + dir_.string() + " " + DVG_TOOL + " " + args + " 2>&1");
    }
    // Each call overwrites the same s.ini, so a run has to finish before the next call. The
    // temporary stream closes at the end of its statement, which completes the file before its
    // path is returned.
    std::string Settings(const std::string& interfaceSection) const {
        const fs::path path = dir_ / "s.ini";
        std::ofstream(path, std::ios::binary)
            << "[Main]\r\nVersion=7090\r\n[Param]\r\nPrFors=55\r\nKolFors=4\r\n"
               "ChastFors=2\r\n"
            << interfaceSection;
        return path.string();
    }
    bool Has(const ToolRun& r, const std::string& text) const {
        return r.out.find(text) != std::string::npos;
    }

    fs::path dir_;
    std::string trip_;
};

TEST_F(Language, ShowInEnglishAndImperialUnits) {
    // Frames are numbered from 1 here, hence "1 / 4" below. 72 km/h is 44.74 mph, shown as 45, and
    // 36.72 °C is 98.096 °F, shown as 98.1.
    const ToolRun r = Dvg("show --lang en --units imperial --decimal-separator . --frame 1 " + trip_);
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* line :
         {"1.A  Injection:\t3.000 ms\n", "4.A  Engine speed:\t800 rpm\n", "6.A  Coolant(direct):\t98.1 °F\n",
          "8.A  Speed:\t45 mph\n", "11.5  Closed loop:\tOn\n", "Frame/Total:\t1 / 4\n"})
        EXPECT_TRUE(Has(r, line)) << line << "\n" << r.out;
    const ToolRun metric = Dvg("show --lang en --decimal-separator . --frame 1 " + trip_);
    EXPECT_TRUE(Has(metric, "8.A  Speed:\t72 km/h\n")) << metric.out;
    EXPECT_TRUE(Has(metric, "6.A  Coolant(direct):\t36.7 °C\n")) << metric.out;
    // Russian in imperial units: the same values, Russian words.
    const ToolRun russian = Dvg("show --units imperial --frame 1 " + trip_);
    EXPECT_TRUE(Has(russian, "8.А  Скорость:\t45 миль/ч\n")) << russian.out;
}

TEST_F(Language, StatsInImperialUnits) {
    // The distance is 400 m in the first 20 s plus 100 m while slowing down, 0.5 km in 30 s or 60
    // km/h. The mean speed is (72 + 72 + 72 + 0) / 4 = 54 km/h, 33.554 mph.
    const std::string settings = Settings("");
    const ToolRun r = Dvg("stats --csv --lang en --units imperial --decimal-separator . --settings " +
                          settings + " " + trip_);
    ASSERT_EQ(r.status, 0) << r.out;
    // 0.5 km (the last 10 s slow down to a stop) is 0.310685596 miles; 60 km/h average 37.282271534 mph;
    // 72 km/h top 44.738725841 mph; 2.112 l/h for 30 s is 0.0176 l, 0.004649428 US gallons; the speed's
    // mean three quarters of the top.
    for (const char* row :
         {"\"Distance, mi\",0.310685596\r\n",
          "\"Average speed (distance / driving time), mph\",37.282271534\r\n",
          "\"Top speed, mph\",44.738725841\r\n", "\"Fuel used (approximate), gal\",0.004649428\r\n",
          "8.A  Speed,mph,0,33.554044381,44.738725841\r\n",
          "6.A  Coolant(direct),°F,98.096,98.096,98.096\r\n"})
        EXPECT_TRUE(Has(r, row)) << row << "\n" << r.out;
    // The text form rounds what the CSV gives in full: 0.310685596 becomes 0.31 and 44.738725841
    // becomes 45.
    const ToolRun text = Dvg("stats --lang en --units imperial --decimal-separator . " + trip_);
    EXPECT_TRUE(Has(text, "Distance:\t0.31 mi\n")) << text.out;
    EXPECT_TRUE(Has(text, "Top speed:\t45 mph\n")) << text.out;
}

TEST_F(Language, DefaultsComeFromTheSettingsFileThenTheLocale) {
    struct Case {
        std::string env;
        std::string interfaceSection;
        std::string options;
        const char* speedLine;
    };
    // Options win over the file and the file over the locale; within the locale LC_ALL wins over
    // LANG, so German there hides the English in LANG and Russian remains. The last row takes the
    // units from the file and the language from the option, so the two are settled independently.
    const Case cases[] = {
        {"LC_ALL=C", "", "", "8.А  Скорость:\t72 км/ч\n"},
        {"LANG=en_US.UTF-8", "", "", "8.A  Speed:\t72 km/h\n"},
        {"LC_ALL=de_DE.UTF-8 LANG=en_US.UTF-8", "", "", "8.А  Скорость:\t72 км/ч\n"},
        {"LANG=en_US.UTF-8", "[Interface]\r\nLanguage=ru\r\n", "", "8.А  Скорость:\t72 км/ч\n"},
        {"LC_ALL=C", "[Interface]\r\nLanguage=en\r\nUnits=imperial\r\n", "", "8.A  Speed:\t45 mph\n"},
        {"LC_ALL=C", "[Interface]\r\nLanguage=en\r\nUnits=imperial\r\n", "--lang ru --units metric",
         "8.А  Скорость:\t72 км/ч\n"},
        {"LC_ALL=C", "[Interface]\r\nUnits=imperial\r\n", "--lang=en", "8.A  Speed:\t45 mph\n"},
    };
    for (const Case& c : cases) {
        const std::string settings = Settings(c.interfaceSection);
        const ToolRun r = Dvg("show --frame 1 --settings " + settings + " " + c.options + " " + trip_, c.env);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(Has(r, c.speedLine)) << c.env << " / " << c.interfaceSection << " / " << c.options << "\n"
                                         << r.out;
    }
}

TEST_F(Language, MessagesAndHelp) {
    // Status 2 stands for a bad call. The whole output is compared, so an additional line in
    // either language would fail the test.
    ToolRun r = Dvg("nosuch --lang en");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "dvg: unknown command: nosuch\nMore: dvg --help\n");
    r = Dvg("nosuch", "LANG=en_GB.UTF-8");
    EXPECT_EQ(r.out, "dvg: unknown command: nosuch\nMore: dvg --help\n");
    r = Dvg("nosuch");
    EXPECT_EQ(r.out, "dvg: неизвестная команда: nosuch\nПодробнее: dvg --help\n");
    // Messages about the command line speak the language that comes after them on it, too.
    r = Dvg("show --frame 9 " + trip_ + " --lang en");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(
        Has(r, "dvg show: the file has no frame 9, frames in all: 4\nUsage: dvg show FILE.dvg [--frame N]\n"))
        << r.out;
    // The language itself is what is wrong here, so the message falls back to the default under
    // LC_ALL=C, Russian.
    r = Dvg("show --lang de " + trip_);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r, "--lang: нужно ru или en, а не de")) << r.out;
    r = Dvg("show --lang en --units cubits " + trip_);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r, "--units: metric or imperial is needed, not cubits")) << r.out;
    r = Dvg("--help --lang en");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Has(r, "Usage: dvg COMMAND [ARGUMENTS] [OPTIONS]\n")) << r.out;
    EXPECT_TRUE(Has(r, "  --lang ru|en ")) << r.out;
    EXPECT_TRUE(Has(r, "  dvg check FILE.dvg\n      check a file: ")) << r.out;
    // The English help must not keep the Russian usage heading anywhere.
    EXPECT_EQ(r.out.find("Использование"), std::string::npos) << r.out;
    r = Dvg("check --lang en " + trip_);
    EXPECT_TRUE(Has(r, "Frames:\t4\nSuspect frames:\t0\n")) << r.out;
}

// The table export and the recording file are read by other programs: their texts and layout are
// the same in every language and unit system.
TEST_F(Language, FilesKeepTheirRussianTexts) {
    ASSERT_EQ(Dvg("export " + trip_ + " " + (dir_ / "ru.csv").string()).status, 0);
    // English is asked for both by option and by locale, so neither way may reach the exported
    // table.
    ASSERT_EQ(Dvg("export --lang en --units imperial " + trip_ + " " + (dir_ / "en.csv").string(),
                  "LANG=en_US.UTF-8")
                  .status,
              0);
    // Two missing files would both read as empty and compare equal, so this check has to accompany
    // the next one.
    EXPECT_FALSE(Slurp(dir_ / "ru.csv").empty());
    EXPECT_EQ(Slurp(dir_ / "en.csv"), Slurp(dir_ / "ru.csv"));

    const std::string out = (dir_ / "rec.dvg").string();
    // The console messages of this run follow --lang, while the reason stored in the recording
    // stays Russian; the checks below cover both sides.
    const ToolRun r = Dvg("record --lang en --units imperial --port SIM --frames 2 " + out,
                          "LC_ALL=C DVIGATRON_SIM_TIME=virtual");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r, "dvg record: reading port SIM, Ctrl-C stops and saves\n")) << r.out;
    EXPECT_TRUE(Has(r, "Data in: " + out + ", frames: 2\n")) << r.out;
    std::ifstream in(out, std::ios::binary);
    const RecordingReadResult read = ReadRecording(in);
    ASSERT_EQ(read.Status, RecordingReadStatus::Ok) << read.Message;
    // Stops the test before Reasons[0] is read from an empty list.
    ASSERT_EQ(read.Value.Reasons.size(), 1u);
    EXPECT_EQ(read.Value.Reasons[0], "dvg record, порт SIM");
}

} // namespace
