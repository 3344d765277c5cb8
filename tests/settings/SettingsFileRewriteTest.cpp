// Writing the settings over a file that holds more than the program's keys: comments, sections
// and keys of other programs or versions stay where they are; only the program's keys change.
#include "settings/SettingsFile.h"

#include "common/TestFolder.h"
#include "textio/Cp1251.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Everything not set here keeps its default, so the rewrite meets both changed and unchanged
// values. The expected text below depends on these numbers: KHH=2, LowCP=0, Grafik3=7, 1X=10,
// 1Y=20, 9X=300 and 9Y=200.
SettingsFileContent Values() {
    SettingsFileContent c;
    c.Values.IdleValveUnit = 2;
    c.Values.ReduceCpuLoad = false;
    c.Values.GraphChannels[2] = 7;
    c.CarModel = "Марк II, 1996";
    c.Place(PlacedWindow::Main) = {10, 20};
    c.Place(PlacedWindow::Settings) = {300, 200};
    return c;
}

// The lines of the program's own sections as a fresh file holds them, from key to key.
std::string Keys(const std::string& fresh, const std::string& from, const std::string& to) {
    // The result runs from the start of from up to, but not including, to. The search for to
    // begins at a, so an earlier occurrence is passed over, and an empty to means the rest of the
    // text. If from is absent, substr throws and the test fails.
    const size_t a = fresh.find(from);
    const size_t b = to.empty() ? fresh.size() : fresh.find(to, a);
    return fresh.substr(a, b - a);
}

TEST(SettingsRewrite, ForeignLinesStayInOrderAndOwnKeysChangeInPlace) {
    // The old text has LF line ends, a lower-case version key with spaces around "=", FormPos keys
    // out of the usual order, no Koment section and a second [param] differing only in case.
    const std::string before = Utf8ToCp1251("; настройки Dvigatron, правлено вручную\n"
                                            "\n"
                                            "[Main]\n"
                                            "version = 1234\n"
                                            "[Param]\n"
                                            "KHH=1\n"
                                            "; a comment among the keys\n"
                                            "NewFeature=5\n"
                                            "LowCP=1\n"
                                            "\n"
                                            "[Другое]\n"
                                            "Привет=мир\n"
                                            "[FormPos]\n"
                                            "9Y=5\n"
                                            "1X=1\n"
                                            "[param]\n"
                                            "KHH=9\n");
    // The second argument is the old file's text, whose lines are merged with the new values.
    // Without it the result is a file made from nothing, which serves here as the source of the
    // expected lines.
    const std::string after = SettingsFileText(Values(), before);
    const std::string fresh = SettingsFileText(Values());
    // Param's keys that were missing follow the section's last key, in the file's order.
    std::string missingParam;
    // These are Param's 23 keys less KHH and LowCP, which the old text already holds.
    for (const char* key :
         {"Vozduh",  "Temperature", "DZ",      "Standart", "Adapter", "DTR",     "col1",
          "col2",    "col3",        "col4",    "col5",     "col6",    "Grafik1", "Grafik2",
          "Grafik3", "Grafik4",     "Grafik5", "Grafik6",  "PrFors",  "KolFors", "ChastFors"}) {
        // The line break in front and the "=" behind make the search match a whole key name.
        // Adding 2 steps over the CR LF, so at points to the key itself.
        const size_t at = fresh.find(std::string("\r\n") + key + "=") + 2;
        // The line is copied with its own CR LF: for "Vozduh=1" the break is found at at + 8, and
        // 8 + 2 gives the 10 characters to take.
        missingParam += fresh.substr(at, fresh.find("\r\n", at) + 2 - at);
    }
    std::string missingPos;
    // FormPos has 16 keys, and the old text holds 1X and 9Y, which leaves these 14.
    for (const char* key :
         {"1Y", "3X", "3Y", "4X", "4Y", "5X", "5Y", "6X", "6Y", "7X", "7Y", "8X", "8Y", "9X"}) {
        const size_t at = fresh.find(std::string("\r\n") + key + "=") + 2;
        missingPos += fresh.substr(at, fresh.find("\r\n", at) + 2 - at);
    }
    // Rewritten keys take the program's own spelling, so "version = 1234" becomes "Version=7090".
    // The missing Param keys go in before the blank line that ends the section, and 9Y stays ahead
    // of 1X. Koment, absent from the old text, is added whole at the very end.
    const std::string expected = Utf8ToCp1251("; настройки Dvigatron, правлено вручную\r\n"
                                              "\r\n"
                                              "[Main]\r\n"
                                              "Version=7090\r\n"
                                              "[Param]\r\n"
                                              "KHH=2\r\n"
                                              "; a comment among the keys\r\n"
                                              "NewFeature=5\r\n"
                                              "LowCP=0\r\n") +
                                 missingParam +
                                 Utf8ToCp1251("\r\n"
                                              "[Другое]\r\n"
                                              "Привет=мир\r\n"
                                              "[FormPos]\r\n"
                                              "9Y=200\r\n"
                                              "1X=10\r\n") +
                                 missingPos +
                                 "[param]\r\n"
                                 "KHH=9\r\n" + // a later duplicate is never read, and stays
                                 Keys(fresh, "[Koment]", "[FormPos]");
    EXPECT_EQ(after, expected);

    // What is read back is what was written; the foreign lines read as nothing of the program's.
    const SettingsFileContent back = ReadSettingsText(after);
    // Comparing the texts covers all the written keys at once. It also shows that KHH came from
    // the first Param section (2) and not from the later [param] (9).
    EXPECT_EQ(SettingsFileText(back), fresh);
    // Written again over itself: nothing moves.
    EXPECT_EQ(SettingsFileText(Values(), after), after);
}

TEST(SettingsRewrite, OwnFileWrittenOverGivesTheFreshFile) {
    const std::string fresh = SettingsFileText(Values());
    EXPECT_EQ(SettingsFileText(Values(), fresh), fresh);
    SettingsFileContent other = Values();
    other.Values.IdleValveUnit = 1;
    other.Place(PlacedWindow::About) = {-3, 4};
    // All keys exist already, so replacing values in place must give the same bytes as writing the
    // changed settings from nothing.
    EXPECT_EQ(SettingsFileText(other, fresh), SettingsFileText(other));
    EXPECT_EQ(SettingsFileText(other, ""), SettingsFileText(other)) << "an empty file";
}

// Put stores its bytes unchanged, so a test with Cyrillic text converts it to CP1251 first. Both
// helpers open the file in binary mode, which keeps CR LF from being translated.
class SettingsRewriteOnDisk : public TestFolderTest {
protected:
    void SetUp() override { path_ = (dir_ / kSettingsFileName).string(); }
    void Put(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string Bytes() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path_;
};

TEST_F(SettingsRewriteOnDisk, ExitWriteKeepsAForeignSectionAndComments) {
    Put(Utf8ToCp1251("; comment line\r\n[Main]\r\nVersion=7090\r\n[Plugin]\r\nPath=C:\\Программы\r\n"));
    ASSERT_TRUE(WriteSettingsFile(path_, Values()));
    const std::string bytes = Bytes();
    // A search with rfind from position 0 can match only at the start, so the result 0 means
    // "begins with". The missing Param section must open directly after the last line of Plugin.
    EXPECT_EQ(bytes.rfind(Utf8ToCp1251("; comment line\r\n[Main]\r\nVersion=7090\r\n[Plugin]\r\n"
                                       "Path=C:\\Программы\r\n[Param]\r\n"),
                          0),
              0u)
        << bytes;
    EXPECT_EQ(ReadSettingsFile(path_).Values.IdleValveUnit, 2);
    EXPECT_EQ(ReadSettingsFile(path_).CarModel, "Марк II, 1996");
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    // The check above finds only doubled LFs. This loop also catches a single bare LF at the end
    // of a line.
    for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
        ASSERT_EQ(bytes[i - 1], '\r') << "CR LF everywhere";
    size_t entries = 0;
    // The folder held only the settings file before the write, so a second entry would be
    // something the write left behind.
    for (const auto& e : fs::directory_iterator(dir_)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file left beside it";
}

TEST_F(SettingsRewriteOnDisk, AnotherVersionsSectionsComeBackAtTheEnd) {
    Put("[Main]\r\nVersion=1\r\n[Param]\r\nKHH=2\r\n[Koment]\r\nDVS=V8\r\n[Other]\r\nkey=value\r\n");
    const SettingsFileContent read = ReadSettingsFile(path_); // drops Param and FormPos
    EXPECT_EQ(read.Values.IdleValveUnit, 1);
    // By now the file on disk has lost Param and FormPos, so the write has to add them anew,
    // behind Other. Koment kept its place and only gains its missing keys after DVS.
    ASSERT_TRUE(WriteSettingsFile(path_, read));
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes.rfind("[Main]\r\nVersion=7090\r\n[Koment]\r\nDVS=V8\r\nMarka=", 0), 0u) << bytes;
    const size_t other = bytes.find("[Other]\r\nkey=value\r\n");
    ASSERT_NE(other, std::string::npos);
    EXPECT_LT(other, bytes.find("[Param]\r\n"));
    EXPECT_LT(bytes.find("[Param]\r\n"), bytes.find("[FormPos]\r\n"));
    EXPECT_EQ(ReadSettingsFile(path_).EngineType, "V8");
}

} // namespace
