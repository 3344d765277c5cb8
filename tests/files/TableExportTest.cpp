#include "files/TableExport.h"
#include "common/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr DateTime kSecond = 1000;

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Export(const Recording& r) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteTableExport(out, r));
    return out.str();
}

// The recording behind fixtures/table-two-frames.csv.
Recording TwoFrames() {
    Recording r;
    Frame zero;
    zero.FrameTime = 20'000 * kMsPerDay + (9 * 3600 + 5 * 60 + 7) * kSecond + 999;
    Frame f;
    const uint8_t analog[] = {24, 65, 255, 36, 200, 173, 199, 50, 128, 255};
    for (int i = 1; i <= 10; ++i)
        f.Analog[i] = analog[i - 1];
    for (int i = 1; i <= 12; ++i)
        f.Ident[i] = i % 2 == 1;
    f.Flags11[0] = f.Flags11[5] = true;
    f.Flags12[7] = true;
    f.TailBit = true;
    f.FrameTime = (14 * 3600 + 3 * 60 + 27) * kSecond;
    r.Frames = {zero, f};
    for (int row = 1; row <= 28; ++row)
        r.Samples[0].push_back("строка " + std::to_string(row));
    r.Samples[1] = {"0,000 мс.", "-30,0 град."};
    r.Description = {"Холостой ход; прогретый", "вторая строка"};
    // neither the reasons, the one-line fields nor the marks go into the table
    r.Reasons = {"не экспортируется"};
    r.CarModel = "Корона";
    r.Marks[0] = "2";
    return r;
}

TEST(TableExport, MatchesTheFixtureByteForByte) {
    EXPECT_EQ(Export(TwoFrames()), Slurp(DVG_FILES_FIXTURES "/table-two-frames.csv"));
}

// A recording with suspect frames gets one more column, "Сбой", after "Время"; every other byte
// is the table without it, so the first 30 cells stay where spreadsheets expect them.
TEST(TableExport, SuspectFramesGetAColumnOfTheirOwnAfterTheTime) {
    Recording r = TwoFrames();
    r.Frames[1].Suspect = true;
    const std::string plain = Slurp(DVG_FILES_FIXTURES "/table-two-frames.csv");
    // Lines 2, 3 and 4: the header and the two frames.
    std::string expected = plain;
    size_t end = expected.find("\r\n");
    for (const char* cell : {";\xD1\xE1\xEE\xE9", ";0", ";1"}) { // ";Сбой" in Windows-1251
        end = expected.find("\r\n", end + 2);
        expected.insert(end, cell);
        end += std::string(cell).size();
    }
    EXPECT_EQ(Export(r), expected);
    EXPECT_EQ(Export(TwoFrames()), plain) << "no column without suspect frames";
}

TEST(TableExport, EmptyDescriptionEndsAfterTheThirdSampleBlock) {
    Recording r = TwoFrames();
    r.Description.clear();
    r.Samples = {};
    const std::string bytes = Export(r);
    const std::string sample3 = "\xCE\xF2\xF1\xF7\xB8\xF2\xB9"
                                "3\r\n"; // "Отсчёт№3" in Windows-1251
    size_t at = bytes.find(sample3);
    ASSERT_NE(at, std::string::npos);
    // title, 28 empty rows, the closing empty line, and nothing more
    std::string expected = sample3;
    for (int i = 0; i < 29; ++i)
        expected += "\r\n";
    EXPECT_EQ(bytes.substr(at), expected);
}

TEST(TableExport, FrameCountStandsInTheSeventhCell) {
    Recording r;
    r.Frames.resize(125);
    const std::string bytes = Export(r);
    const std::string title = "\xC7\xE0\xEF\xE8\xF1\xFC \xF1 Dvigatron;;;;;;125 \xEA\xE0\xE4\xF0\xEE\xE2\r\n";
    EXPECT_EQ(bytes.substr(0, title.size()), title);
    size_t lines = 0;
    for (size_t p = 0; (p = bytes.find("\r\n", p)) != std::string::npos; p += 2)
        ++lines;
    EXPECT_EQ(lines, 2u + 125u + 1u + 3u * 30u);
}

TEST(TableExport, AtomicFileWrite) {
    const TestFolder folder;
    const auto& dir = folder.path;
    const auto path = (dir / "run.csv").string();
    ASSERT_TRUE(SaveTableExport(path, TwoFrames()));
    EXPECT_EQ(Slurp(path), Export(TwoFrames()));
    EXPECT_FALSE(SaveTableExport((dir / "absent" / "run.csv").string(), TwoFrames()));
    EXPECT_EQ(Slurp(path), Export(TwoFrames()));
}

} // namespace
