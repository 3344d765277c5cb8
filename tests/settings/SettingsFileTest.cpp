/*
 * Checks how settings become the bytes of the settings file and come back, and how the interface
 * language follows from locale values. The SettingsText tests work on strings alone through
 * ReadSettingsText and SettingsFileText, while the SettingsFileTest fixture goes through real
 * files at path_ in a test folder. Sample and kWrittenText describe the same settings in two forms
 * and must be changed together. Param and FormPos are read only when the file carries the current
 * version, so text meant to exercise them starts with Version=7090.
 */
#include "settings/SettingsFile.h"

#include "common/TestFolder.h"
#include "textio/Cp1251.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Put takes UTF-8 and stores CP1251, but Bytes returns the file's bytes unconverted. Expected text
// with Cyrillic letters must therefore pass through Utf8ToCp1251 before it is compared.
class SettingsFileTest : public TestFolderTest {
protected:
    void SetUp() override { path_ = (dir_ / kSettingsFileName).string(); }

    void Put(const std::string& utf8Text) const {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the code under test opens it. Binary mode keeps the line ends as the test
        // gave them.
        std::ofstream(path_, std::ios::binary) << Utf8ToCp1251(utf8Text);
    }
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string path_;
};

// Used for missing and ignored files as well as for defaults that went through a write and a read.
// The checks are all EXPECT, so one run reports every field that differs.
void ExpectDefaults(const SettingsFileContent& c) {
    const Settings& s = c.Values;
    EXPECT_EQ(s.AirMeter, 1);
    EXPECT_EQ(s.CoolantSensor, 1);
    EXPECT_EQ(s.IdleValveUnit, 1);
    EXPECT_EQ(s.ThrottleUnit, 1);
    EXPECT_EQ(s.EnginePreset, 1);
    EXPECT_FALSE(s.InvertingCable);
    EXPECT_FALSE(s.DTR);
    EXPECT_TRUE(s.ReduceCpuLoad);
    for (int32_t col : {s.GraphColours[0], s.GraphColours[1], s.GraphColours[2], s.GraphColours[3],
                        s.GraphColours[4], s.GraphColours[5]}) {
        EXPECT_EQ(col, 0);
    }
    for (int32_t g : {s.GraphChannels[0], s.GraphChannels[1], s.GraphChannels[2], s.GraphChannels[3],
                      s.GraphChannels[4], s.GraphChannels[5]}) {
        EXPECT_EQ(g, -1);
    }
    EXPECT_EQ(s.InjectorFlow, 55);
    EXPECT_EQ(s.InjectorCount, 4);
    EXPECT_EQ(s.InjectionsPerCycle, 1);
    EXPECT_EQ(c.CarModel, "Моя машина");
    EXPECT_EQ(c.EngineType, "Железный");
    EXPECT_EQ(c.Transmission, "Гусеничный привод");
    for (size_t w = 0; w < kPlacedWindowCount; ++w) {
        EXPECT_EQ(c.Places[w].X, 0) << w;
        EXPECT_EQ(c.Places[w].Y, 0) << w;
    }
}

TEST_F(SettingsFileTest, FirstRunWithoutAFileGivesDefaultsAndCreatesNothing) {
    ExpectDefaults(ReadSettingsFile(path_));
    EXPECT_FALSE(fs::exists(path_));
}

// Key order and spelling are part of what is tested, so a new key in the writer needs a line here
// at the same place. The text is UTF-8 and is converted before comparison. Colours are written in
// decimal: 255, 65280 and 16711680 each fill a different byte of the number.
const char* const kWrittenText = "[Main]\r\n"
                                 "Version=7090\r\n"
                                 "[Param]\r\n"
                                 "Vozduh=2\r\n"
                                 "Temperature=2\r\n"
                                 "KHH=2\r\n"
                                 "DZ=2\r\n"
                                 "Standart=3\r\n"
                                 "Adapter=1\r\n"
                                 "DTR=1\r\n"
                                 "LowCP=0\r\n"
                                 "col1=255\r\n"
                                 "col2=65280\r\n"
                                 "col3=16711680\r\n"
                                 "col4=4\r\n"
                                 "col5=5\r\n"
                                 "col6=6\r\n"
                                 "Grafik1=0\r\n"
                                 "Grafik2=1\r\n"
                                 "Grafik3=-1\r\n"
                                 "Grafik4=21\r\n"
                                 "Grafik5=4\r\n"
                                 "Grafik6=-1\r\n"
                                 "PrFors=230\r\n"
                                 "KolFors=6\r\n"
                                 "ChastFors=2\r\n"
                                 "[Koment]\r\n"
                                 "Marka=Тойота Королла 1992\r\n"
                                 "DVS=4A-FE\r\n"
                                 "Transm=\r\n"
                                 "[FormPos]\r\n"
                                 "1X=10\r\n"
                                 "1Y=20\r\n"
                                 "3X=30\r\n"
                                 "3Y=40\r\n"
                                 "4X=0\r\n"
                                 "4Y=0\r\n"
                                 "5X=0\r\n"
                                 "5Y=0\r\n"
                                 "6X=-5\r\n"
                                 "6Y=0\r\n"
                                 "7X=0\r\n"
                                 "7Y=0\r\n"
                                 "8X=0\r\n"
                                 "8Y=0\r\n"
                                 "9X=1900\r\n"
                                 "9Y=1000\r\n";

// Fields left alone show that defaults are written too: GraphChannels[2] and [5] give Grafik3=-1
// and Grafik6=-1, and the four windows without a place give zeros. The Comment window's X of -5
// covers a negative coordinate.
SettingsFileContent Sample() {
    SettingsFileContent c;
    Settings& s = c.Values;
    s.AirMeter = s.CoolantSensor = s.IdleValveUnit = s.ThrottleUnit = 2;
    s.EnginePreset = 3;
    s.InvertingCable = true;
    s.DTR = true;
    s.ReduceCpuLoad = false;
    s.GraphColours[0] = 255;
    s.GraphColours[1] = 65280;
    s.GraphColours[2] = 16711680;
    s.GraphColours[3] = 4;
    s.GraphColours[4] = 5;
    s.GraphColours[5] = 6;
    s.GraphChannels[0] = 0;
    s.GraphChannels[1] = 1;
    s.GraphChannels[3] = 21;
    s.GraphChannels[4] = 4;
    s.InjectorFlow = 230;
    s.InjectorCount = 6;
    s.InjectionsPerCycle = 2;
    c.CarModel = "Тойота Королла 1992";
    c.EngineType = "4A-FE";
    // An empty text is a value of its own: it is written as "Transm=" and must not turn into the
    // default when read back.
    c.Transmission = "";
    c.Place(PlacedWindow::Main) = {10, 20};
    c.Place(PlacedWindow::Graph) = {30, 40};
    c.Place(PlacedWindow::Comment) = {-5, 0};
    c.Place(PlacedWindow::Settings) = {1900, 1000};
    return c;
}

TEST_F(SettingsFileTest, WrittenFileIsExactlyTheFixedKeyOrderInCp1251WithCrLf) {
    ASSERT_TRUE(WriteSettingsFile(path_, Sample()));
    // No file exists at path_ beforehand, so there are no old lines to merge, and the file must
    // equal the text that SettingsFileText builds from the settings alone.
    EXPECT_EQ(Bytes(), Utf8ToCp1251(kWrittenText));
    EXPECT_EQ(SettingsFileText(Sample()), Utf8ToCp1251(kWrittenText));
}

TEST_F(SettingsFileTest, WrittenFileReadsBackTheSame) {
    ASSERT_TRUE(WriteSettingsFile(path_, Sample()));
    const SettingsFileContent back = ReadSettingsFile(path_);
    EXPECT_EQ(SettingsFileText(back), SettingsFileText(Sample()));
    EXPECT_FALSE(back.Values.ReduceCpuLoad); // switched off in one run, off in the next
    EXPECT_EQ(back.Transmission, "");
}

TEST_F(SettingsFileTest, DefaultsWrittenAndReadBack) {
    // The three default texts are Cyrillic, so this also takes them through CP1251 and back.
    ASSERT_TRUE(WriteSettingsFile(path_, SettingsFileContent{}));
    ExpectDefaults(ReadSettingsFile(path_));
}

TEST_F(SettingsFileTest, OtherVersionLosesParamAndFormPosInTheFileButKeepsKoment) {
    Put("; written by an older program\r\n"
        "[Main]\r\nVersion=1\r\n"
        "[Param]\r\nKHH=2\r\nVozduh=3\r\n"
        "[Koment]\r\nMarka=Старая\r\n"
        "[FormPos]\r\n1X=100\r\n"
        "[Other]\r\nkey=value\r\n");
    // The read itself changes the file: with Version=1 it cuts Param and FormPos, headings
    // included. The values come out as defaults, so KHH=2 and Vozduh=3 both read as 1. The version
    // line is left at 1, since only a write puts the current number there.
    const SettingsFileContent c = ReadSettingsFile(path_);
    EXPECT_EQ(c.Values.IdleValveUnit, 1);
    EXPECT_EQ(c.Values.AirMeter, 1);
    EXPECT_EQ(c.Place(PlacedWindow::Main).X, 0);
    EXPECT_EQ(c.CarModel, "Старая");
    EXPECT_EQ(Bytes(), Utf8ToCp1251("; written by an older program\r\n"
                                    "[Main]\r\nVersion=1\r\n"
                                    "[Koment]\r\nMarka=Старая\r\n"
                                    "[Other]\r\nkey=value\r\n"));
}

TEST_F(SettingsFileTest, MissingVersionCountsAsAnotherVersion) {
    Put("[Param]\nKHH=2\n[Koment]\nDVS=V8\n");
    const SettingsFileContent c = ReadSettingsFile(path_);
    EXPECT_EQ(c.Values.IdleValveUnit, 1);
    EXPECT_EQ(c.EngineType, "V8");
    // Cutting Param rewrites the file, and the rewrite turns the LF line ends of the kept lines
    // into CR LF.
    EXPECT_EQ(Bytes(), "[Koment]\r\nDVS=V8\r\n");
}

TEST_F(SettingsFileTest, MatchingVersionLeavesTheFileAlone) {
    // The LF line ends are deliberate: any rewrite would turn them into CR LF, so unchanged bytes
    // prove that the read wrote nothing.
    const std::string text = "[Main]\nVersion=7090\n[Param]\nKHH=2\n";
    Put(text);
    EXPECT_EQ(ReadSettingsFile(path_).Values.IdleValveUnit, 2);
    EXPECT_EQ(Bytes(), text);
}

TEST(SettingsText, ValueRules) {
    // The default of this setting is 1, so an expected 1 means the text was refused. 0X1f is 1 *
    // 16 + 15 = 31. 0xFFFFFFFF fills all 32 bits and reads as -1, while 0x100000000 needs a 33rd
    // bit and is refused, as is decimal 2147483648, one above the int32_t maximum. The minimum is
    // spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the minus
    // applies.
    struct Case {
        const char* line;
        int32_t khh;
    } const cases[] = {
        {"KHH=2", 2},
        {"KHH=0x2", 2},
        {"KHH=0X1f", 31},
        {"KHH=abc", 1},
        {"KHH=", 1},
        {"KHH=-7", -7},
        {"KHH=+7", 7},
        {"KHH=0x", 1}, // not longer than two characters: not hexadecimal, not decimal
        {"KHH=0xG", 1},
        {"KHH=2x", 1},
        {"KHH=1.5", 1},
        {"KHH=2147483647", 2147483647},
        {"KHH=-2147483648", -2147483647 - 1},
        {"KHH=2147483648", 1},
        {"KHH=0xFFFFFFFF", -1},
        {"KHH=0x100000000", 1},
        {"KHH=$10", 1},
        {"KHH = 2 ", 2},  // the profile functions trim around key and value
        {"KHH=\"2\"", 2}, // and drop enclosing quotes
        {"khh=2", 2},     // names ignore case
        {"KHH=- 2", 1},
    };
    for (const Case& c : cases) {
        // Without the current version the whole Param section would be ignored and each case would
        // yield 1, whatever its line says.
        const std::string text = std::string("[Main]\r\nVersion=7090\r\n[Param]\r\n") + c.line + "\r\n";
        EXPECT_EQ(ReadSettingsText(text).Values.IdleValveUnit, c.khh) << c.line;
    }
}

// A number other than 0 is true, negative and hexadecimal ones included. Text that is not a number
// gives the setting's own default, which is why "abc" is false for Adapter but true for LowCP.
TEST(SettingsText, Booleans) {
    auto read = [](const std::string& lines) {
        return ReadSettingsText("[Main]\nVersion=7090\n[Param]\n" + lines).Values;
    };
    EXPECT_TRUE(read("Adapter=5\n").InvertingCable);
    EXPECT_FALSE(read("Adapter=abc\n").InvertingCable);
    EXPECT_FALSE(read("Adapter=0\n").InvertingCable);
    EXPECT_TRUE(read("Adapter=-1\n").InvertingCable);
    EXPECT_TRUE(read("DTR=0x10\n").DTR);
    EXPECT_TRUE(read("LowCP=abc\n").ReduceCpuLoad);
    EXPECT_FALSE(read("LowCP=0\n").ReduceCpuLoad);
    EXPECT_TRUE(read("").ReduceCpuLoad);
}

TEST(SettingsText, EmptyStringValueIsKept) {
    // A key that is present with nothing or only spaces after "=" gives an empty text. Only a key
    // that is absent, here Transm, falls back to the default. Koment needs no matching version,
    // but the line is given anyway.
    const auto c = ReadSettingsText("[Main]\nVersion=7090\n[Koment]\nMarka=\nDVS=   \n");
    EXPECT_EQ(c.CarModel, "");
    EXPECT_EQ(c.EngineType, "");
    EXPECT_EQ(c.Transmission, "Гусеничный привод");
}

TEST(SettingsText, ProfileLayoutQuirks) {
    const std::string text = "KHH=2\r\n"    // before any section: not a value
                             "[ main ]\r\n" // the section name is trimmed and matched in any case
                             "VERSION=7090\r\n"
                             "[PARAM]\r\n"
                             "; KHH=2\r\n" // a comment
                             "DZ\r\n"      // no "=": not a value
                             "Vozduh=4\r\n"
                             "vozduh=5\r\n" // a later duplicate key is never seen
                             "\tDZ\t=\t2\t\r\n"
                             "[param]\r\n" // a later duplicate section neither
                             "KHH=2\r\n"
                             "[Koment]\n"  // LF alone
                             "Marka=a=b\n" // only the first "=" separates
                             "DVS='x'\n"
                             "Transm=\"unclosed\n";
    const auto c = ReadSettingsText(text);
    // None of the three KHH=2 lines counts: one stands before any section, one is a comment and
    // one is in the repeated section. The default 1 remains.
    EXPECT_EQ(c.Values.IdleValveUnit, 1);
    EXPECT_EQ(c.Values.AirMeter, 4);
    // The bare "DZ" line does not use up the key, so the later line with "=" is still the first
    // real one, and the tabs around its key and value are trimmed.
    EXPECT_EQ(c.Values.ThrottleUnit, 2);
    EXPECT_EQ(c.CarModel, "a=b");
    // Single quotes are dropped like double ones, but only as an enclosing pair. The next check
    // shows an opening quote without its partner staying in the value.
    EXPECT_EQ(c.EngineType, "x");
    EXPECT_EQ(c.Transmission, "\"unclosed");
}

TEST(SettingsText, StrayCarriageReturnIsWhiteSpace) {
    // Each "\r\r\n" leaves one CR at the end of the value. If it were not trimmed, "7090" would no
    // longer match the version and Param would be lost along with KHH.
    const auto c =
        ReadSettingsText("[Main]\r\nVersion=7090\r\r\n[Param]\r\nKHH=2\r\r\n[Koment]\r\nDVS=V6\r\r\n");
    EXPECT_EQ(c.Values.IdleValveUnit, 2);
    EXPECT_EQ(c.EngineType, "V6");
}

TEST(SettingsText, ValuesAreCutAt2047Characters) {
    const std::string longValue(3000, 'x');
    // There is no version line here, and Koment is read all the same.
    const auto c = ReadSettingsText("[Koment]\r\nMarka=" + longValue + "\r\n");
    EXPECT_EQ(c.CarModel, std::string(2047, 'x'));
    // Characters of the file, not bytes of UTF-8: a Cyrillic text keeps 2047 letters.
    const auto cyr = ReadSettingsText("[Koment]\r\nDVS=" + std::string(3000, '\xC6') + "\r\n");
    // Each 0xC6 byte is one CP1251 letter that takes two bytes in UTF-8, so 2047 letters come back
    // as 4094 bytes.
    EXPECT_EQ(cyr.EngineType.size(), 2047u * 2);
}

TEST(SettingsText, WindowPositions) {
    // Apart from window 1, each window has only one of its two keys. The other coordinate must
    // stay 0 on its own, without discarding the one that was given.
    const auto c = ReadSettingsText("[Main]\nVersion=7090\n[FormPos]\n1X=11\n1Y=12\n3X=31\n4Y=42\n5X=51\n"
                                    "6Y=62\n7X=71\n8Y=82\n9Y=92\n2X=5\n");
    // Places are indexed without a gap although the key numbers skip 2: index 0 is 1X and 1Y,
    // index 1 is 3X and 3Y, and index 7 is 9X and 9Y.
    const std::array<WindowPos, kPlacedWindowCount> expected = {WindowPos{11, 12}, {31, 0}, {0, 42}, {51, 0},
                                                                {0, 62},           {71, 0}, {0, 82}, {0, 92}};
    for (size_t w = 0; w < kPlacedWindowCount; ++w) {
        EXPECT_EQ(c.Places[w].X, expected[w].X) << w; // there is no window 2: its 2X is no one's
        EXPECT_EQ(c.Places[w].Y, expected[w].Y) << w;
    }
    EXPECT_EQ(c.Place(PlacedWindow::CableTest).Y, 82);
}

TEST(SettingsText, LineBreaksInACommentFieldCannotAddKeys) {
    SettingsFileContent c;
    // Written as it stands, this text would put a heading and a key on lines of their own. The
    // writer turns CR and LF into one space each, hence the two spaces at each break below. The
    // check of CarModel is the telling one, because Param is written ahead of Koment and a second
    // Param section is not read anyway.
    c.CarModel = "a\r\n[Param]\r\nKHH=2";
    const auto back = ReadSettingsText(SettingsFileText(c));
    EXPECT_EQ(back.Values.IdleValveUnit, 1);
    EXPECT_EQ(back.CarModel, "a  [Param]  KHH=2");
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFile) {
    Put("[Main]\r\nVersion=7090\r\n");
    const std::string before = Bytes();
    // Two targets that cannot be written, whoever runs the test: one in a folder that does not
    // exist, which the writer does not create, and one whose name is already taken by a folder.
    EXPECT_FALSE(WriteSettingsFile((dir_ / "missing" / kSettingsFileName).string(), Sample()));
    fs::create_directories(dir_ / "asdir" / kSettingsFileName);
    EXPECT_FALSE(WriteSettingsFile((dir_ / "asdir" / kSettingsFileName).string(), Sample()));
    EXPECT_EQ(Bytes(), before);
}

} // namespace

namespace {

// A valid file of another settings version, padded with spaces to size bytes: read, it would
// lose its Param section in the file.
std::string PaddedOldFile(size_t size) {
    // The spaces follow the last line break and so form a line of their own, leaving Marka as
    // "Padded". The text is 59 bytes long, and a smaller size would cut keys off instead of
    // padding.
    std::string text = "[Main]\r\nVersion=1\r\n[Param]\r\nKHH=2\r\n[Koment]\r\nMarka=Padded\r\n";
    text.resize(size, ' ');
    return text;
}

} // namespace

TEST_F(SettingsFileTest, OversizedOrSpecialFilesCountAsMissingAndStayUntouched) {
    // The readable flag tells whether the file's content must arrive or be ignored. The FIFO needs
    // care in the reader: a plain blocking open for reading waits until a writer appears, so the
    // test would hang rather than fail.
    struct Case {
        const char* what;
        std::function<void()> make;
        bool readable;
    } cases[] = {
        {"just at the bound", [&] { Put(PaddedOldFile(kMaxSettingsFileBytes)); }, true},
        {"one byte over", [&] { Put(PaddedOldFile(kMaxSettingsFileBytes + 1)); }, false},
        {"huge and sparse",
         [&] {
             Put(PaddedOldFile(100));
             // 300u << 20 is 314572800 bytes. Growing a file this way fills it with zeros, which a
             // file system with sparse files does not store, so the case is cheap to set up.
             fs::resize_file(path_, 300u << 20);
         },
         false},
#ifndef _WIN32 // FIFOs are POSIX by nature
        {"a FIFO without writer", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); }, false},
#endif
        {"a folder", [&] { fs::create_directories(path_); }, false},
    };
    for (const Case& c : cases) {
        // The case before may have left a file, a FIFO or a folder under this name, and remove_all
        // handles each of them.
        fs::remove_all(path_);
        c.make();
        const auto before = fs::symlink_status(path_);
        // Only a regular file has a size to ask for; file_size would throw for the folder or the
        // FIFO. The type comes from symlink_status, which does not open the file and so cannot
        // block.
        const uintmax_t size = fs::is_regular_file(before) ? fs::file_size(path_) : 0;
        const SettingsFileContent content = ReadSettingsFile(path_);
        if (c.readable) {
            EXPECT_EQ(content.CarModel, "Padded") << c.what;
            EXPECT_LT(fs::file_size(path_), size) << c.what << ": Param is cut from the file";
        } else {
            ExpectDefaults(content);
            // An ignored file must neither be replaced nor removed, so the FIFO is still a FIFO
            // and the folder still a folder.
            EXPECT_EQ(fs::symlink_status(path_).type(), before.type()) << c.what;
            if (fs::is_regular_file(before)) {
                EXPECT_EQ(fs::file_size(path_), size) << c.what << ": never rewritten";
            }
        }
    }
}

TEST_F(SettingsFileTest, FailedWriteSaysWhy) {
    // The result converts to bool for success and also carries the reason as Russian text. A
    // missing parent folder is a failure with a predictable reason.
    const FileWriteResult r = WriteSettingsFile((dir_ / "missing" / kSettingsFileName).string(), Sample());
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason, "Нет такого файла или папки.");
}

// A file with LF line ends just under the reader's bound would grow past it when rewritten in
// CR LF, and the next start would ignore it and lose every setting: the foreign lines go instead
// and the program's own keys are kept. A file that stays within the bound keeps them.
TEST_F(SettingsFileTest, ARewriteNeverGrowsTheFilePastTheReadersBound) {
    std::string foreign = "[Other]\n";
    // Lines are added until fewer than 64 bytes are left or just used up. A line is at most 14
    // bytes long, so the last one cannot pass the bound. Each short line gains one byte when its
    // LF becomes CR LF, far more in total than the room that is left.
    for (int i = 0; foreign.size() < kMaxSettingsFileBytes - 64; ++i)
        foreign += "K" + std::to_string(i) + "=1\n";
    Put(foreign);
    // Were the file already too large, it would count as missing and the rest would test something
    // else, so this stops the test.
    ASSERT_LE(fs::file_size(path_), kMaxSettingsFileBytes);
    bool dropped = false;
    // The write succeeds even when foreign lines are given up; the third argument is the only sign
    // of it, separate from the result.
    ASSERT_TRUE(WriteSettingsFile(path_, Sample(), &dropped));
    EXPECT_TRUE(dropped);
    EXPECT_LE(fs::file_size(path_), kMaxSettingsFileBytes);
    EXPECT_EQ(SettingsFileText(ReadSettingsFile(path_)), SettingsFileText(Sample()))
        << "the settings survive";

    Put("[Other]\nKey=1\n");
    // dropped is still true from the write before, so the check below also shows that the writer
    // clears the flag when it keeps the lines.
    ASSERT_TRUE(WriteSettingsFile(path_, Sample(), &dropped));
    EXPECT_FALSE(dropped);
    EXPECT_NE(Bytes().find("Key=1"), std::string::npos);
}

// The interface section exists only once the user chose; older copies ignore it and a newer
// value that this copy does not know falls back to the locale rule.
TEST(SettingsText, InterfaceChoicesAreWrittenOnlyOnceChosen) {
    SettingsFileContent c;
    // Both choices are optional and start unset, which must leave out the heading as well as the
    // keys.
    EXPECT_EQ(SettingsFileText(c).find("[Interface]"), std::string::npos);
    c.ChosenLanguage = InterfaceLanguage::English;
    c.ChosenUnits = UnitSystem::Imperial;
    const std::string text = SettingsFileText(c);
    EXPECT_NE(text.find("[Interface]\r\nLanguage=en\r\nUnits=imperial\r\n"), std::string::npos);
    const SettingsFileContent back = ReadSettingsText(text);
    EXPECT_EQ(back.ChosenLanguage, InterfaceLanguage::English);
    EXPECT_EQ(back.ChosenUnits, UnitSystem::Imperial);

    // An unknown word reads as "not chosen" and not as one of the known values, so has_value is
    // what tells the two apart.
    const SettingsFileContent unknown = ReadSettingsText("[Interface]\r\nLanguage=de\r\nUnits=furlongs\r\n");
    EXPECT_FALSE(unknown.ChosenLanguage.has_value());
    EXPECT_FALSE(unknown.ChosenUnits.has_value());
}

// The three values are tried in the order of the arguments, and the first that is neither null nor
// empty decides alone: "ru_RU.UTF-8" in the first place wins over English in the other two.
// English needs a value starting with "en"; other languages, "C" and no value at all give Russian.
// The lone "e" is shorter than the two letters needed.
TEST(SettingsText, LanguageForLocale) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        InterfaceLanguage expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, InterfaceLanguage::Russian},
        {nullptr, nullptr, "en_US.UTF-8", InterfaceLanguage::English},
        {nullptr, nullptr, "ru_RU.UTF-8", InterfaceLanguage::Russian},
        {nullptr, nullptr, "de_DE.UTF-8", InterfaceLanguage::Russian},
        {nullptr, nullptr, "C.UTF-8", InterfaceLanguage::Russian},
        {"", "en_GB.UTF-8", "ru_RU.UTF-8", InterfaceLanguage::English}, // empty counts as unset
        {"ru_RU.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", InterfaceLanguage::Russian},
        {nullptr, nullptr, "e", InterfaceLanguage::Russian},
    };
    for (const Case& c : cases) {
        // Streaming a null char pointer is undefined, so unset values are shown as "-" in the
        // failure message.
        EXPECT_EQ(LanguageForLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}
