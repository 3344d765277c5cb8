/*
 * Checks the recording file format from both sides: what the writer puts out byte by byte, and how
 * the reader treats good, old, truncated and damaged input. Most tests build a Recording or a list
 * of lines, pass it through the in-memory helpers Write and Read, and compare status, error line
 * and values; the last group does the same with real files. Lines are numbered from 1 in error
 * messages but from 0 in the vectors, so an expected line is the changed index plus one. A
 * recording reaches a FrameStore only through ApplyRecording after a complete read, and tests of
 * refused files check that the store stays as it was.
 */
#include "files/RecordingFile.h"

#include "common/TestFolder.h"
#include "files/RecordingTarget.h"
#include "files/RecoveryCopy.h"
#include "textio/Cp1251.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Times are counted in milliseconds, so a second is 1000 units.
constexpr DateTime kSecond = 1000;
constexpr DateTime kHour = 3600 * kSecond;

// Gives milliseconds since midnight with no date part, which is just what the reader can recover
// from a time line: 9:05:07 is 32,707,000.
DateTime TimeOfDay(int h, int m, int s) {
    return h * kHour + m * 60 * kSecond + s * kSecond;
}

// Fills a frame from a seed by fixed formulas, so a test can build the same frame again as its
// expected value. Seed 1 gives 48 in the first analog byte and 147 in the tenth; larger seeds wrap
// at 256. Analog bytes and identifier bits are numbered from 1, so element 0 keeps its default.
Frame MakeFrame(int seed) {
    Frame f;
    for (int i = 1; i <= 10; ++i)
        f.Analog[i] = static_cast<uint8_t>(seed * 37 + i * 11);
    for (int i = 1; i <= 12; ++i)
        f.Ident[i] = ((seed + i) % 3) == 0;
    for (int k = 0; k < 8; ++k) {
        f.Flags11[k] = ((seed + k) % 2) == 0;
        f.Flags12[k] = ((seed * 3 + k) % 5) == 0;
    }
    f.TailBit = seed % 2 == 1;
    return f;
}

// Three frames with a date part and a fraction of a second on their times, samples of 28 rows as
// the sample buttons leave them, marks and a full comment.
Recording ThreeFrames() {
    Recording r;
    for (int i = 0; i < 3; ++i) {
        Frame f = MakeFrame(i + 1);
        // 2026-12-21 plus 14:03:27.640 + i seconds
        f.FrameTime = 20'443 * kMsPerDay + TimeOfDay(14, 3, 27 + i) + 640;
        r.Frames.push_back(f);
    }
    r.Frames[0].Ident[12] = true;
    r.Frames[1].Ident[12] = false;
    for (int c = 0; c < 3; ++c)
        for (int row = 1; row <= 28; ++row)
            r.Samples[c].push_back("Отсчёт " + std::to_string(c + 1) + " строка " + std::to_string(row));
    r.Marks = {"1", "0", "3", "0", "0", "2", "0", "0", "0", "0"};
    // The empty line in the middle has to survive: the list is stored with a count, so an empty
    // text does not end it.
    r.Description = {"Холостой ход, прогретый", "", "второй абзац"};
    r.Reasons = {"Плавают обороты"};
    r.CarModel = "Корона, 1994";
    r.EngineType = "4S-FE (1.8 литра), рядный, 4 цилиндра.";
    r.Transmission = "АКПП 241Е, передний привод";
    return r;
}

// Returns the exact bytes of the file. The check on the result is not fatal, since a function that
// returns a value cannot use the fatal form.
std::string Write(const Recording& r) {
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(WriteRecording(out, r));
    return out.str();
}

// Uses the reader's default bound on line length; tests of that bound call ReadRecording
// themselves with a smaller one.
RecordingReadResult Read(const std::string& bytes) {
    std::istringstream in(bytes, std::ios::binary);
    return ReadRecording(in);
}

// Splits on CR LF alone, so a bare LF stays inside its line and spoils later comparisons. Text
// after the last line end is not returned but fails the check, because start then stops short of
// the size.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p; (p = bytes.find("\r\n", start)) != std::string::npos; start = p + 2)
        lines.push_back(bytes.substr(start, p - start));
    EXPECT_EQ(start, bytes.size()) << "every line ends in CR LF";
    return lines;
}

// Ends the last line too, so splitting the result gives back the same list, provided that no line
// contains CR LF itself.
std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// A file of n frames, all bytes and bits zero, at 9:05:07, and nothing after the frames.
std::vector<std::string> BareFile(int n, const std::string& header = kRecordingHeader) {
    // The fixed size gives the indexes used throughout: frame block f, from 0, starts at 2 + 41 *
    // f and holds ten analog lines at +0, the carried bit at +10, twelve identifier bits at +11,
    // two groups of eight flags at +23 and +31, the tail bit at +39 and the time at +40. One frame
    // makes 43 lines, two make 84.
    std::vector<std::string> lines{header, std::to_string(n)};
    for (int f = 0; f < n; ++f) {
        for (int i = 0; i < 40; ++i)
            lines.push_back("0");
        lines.push_back("9:05:07");
    }
    return lines;
}

// Fills all slots, also those above FrameCount, so that a load which changes or forgets a slot
// beyond its own frames shows up. The store lives on the heap because it holds kMaxFrames frames,
// much for a stack.
std::unique_ptr<FrameStore> FilledStore() {
    auto store = std::make_unique<FrameStore>();
    for (int n = 1; n <= kMaxFrames; ++n) {
        (*store)[n] = MakeFrame(n);
        (*store)[n].FrameTime = n * kSecond;
    }
    store->FrameCount = 500;
    store->NextFrame = 501;
    return store;
}

// Compares every slot and both counters, not just the frames in use, so it catches a load that was
// refused after it had already begun to write.
bool SameStore(const FrameStore& a, const FrameStore& b) {
    if (a.FrameCount != b.FrameCount || a.NextFrame != b.NextFrame)
        return false;
    for (int n = 1; n <= kMaxFrames; ++n)
        if (!(a[n] == b[n]))
            return false;
    return true;
}

// Follows a recording through the writer, the reader and the store. Some losses are part of the
// format and are built into the expected values: the date, the fraction of a second, and sample
// rows past the 25th.
TEST(RecordingFile, ThreeFramesRoundTrip) {
    const Recording original = ThreeFrames();
    RecordingReadResult res = Read(Write(original));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_EQ(res.HeaderVersion, 3);
    const Recording& r = res.Value;
    ASSERT_EQ(r.Frames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        Frame expected = original.Frames[i];
        // no date and no fraction of a second survive
        expected.FrameTime = TimeOfDay(14, 3, 27 + static_cast<int>(i));
        EXPECT_EQ(r.Frames[i], expected) << "frame " << i + 1;
    }
    for (int c = 0; c < 3; ++c) {
        // The file has 75 sample lines, 25 for each of the three columns, so rows 26 to 28 have no
        // place in it.
        std::vector<std::string> first25(original.Samples[c].begin(), original.Samples[c].begin() + 25);
        EXPECT_EQ(r.Samples[c], first25);
    }
    EXPECT_EQ(r.Marks, original.Marks);
    EXPECT_EQ(r.Description, original.Description);
    EXPECT_EQ(r.Reasons, original.Reasons);
    EXPECT_EQ(r.CarModel, original.CarModel);
    EXPECT_EQ(r.EngineType, original.EngineType);
    EXPECT_EQ(r.Transmission, original.Transmission);

    auto store = FilledStore();
    ASSERT_TRUE(ApplyRecording(*store, r));
    EXPECT_EQ(store->FrameCount, 3);
    EXPECT_EQ(store->NextFrame, 4);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ((*store)[n], r.Frames[static_cast<size_t>(n - 1)]);
    // slots above N: analog bytes zero, everything else as before the load
    Frame stale = MakeFrame(4);
    stale.FrameTime = 4 * kSecond;
    stale.Analog.fill(0);
    EXPECT_EQ((*store)[4], stale);
    for (int n = 4; n <= kMaxFrames; ++n)
        for (int i = 1; i <= 10; ++i)
            ASSERT_EQ((*store)[n].Analog[i], 0) << n;
}

// What the format cannot hold is lost in the first write; from then on nothing more may change.
// Opening and saving a file again must not alter a byte of it.
TEST(RecordingFile, SaveLoadSaveIsByteIdentical) {
    const std::string first = Write(ThreeFrames());
    RecordingReadResult res = Read(first);
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_EQ(Write(res.Value), first);
}

TEST(RecordingFile, LayoutOfOneFrame) {
    Recording r;
    Frame f;
    f.Analog[1] = 255;
    // Values at chosen places, with zeros around them, show a shifted or swapped line at once. 255
    // checks that bytes are written unsigned.
    f.Analog[4] = 36;
    // Bit 12 is set in this very frame, yet the carry line of its block is 0, because no frame
    // precedes it.
    f.Ident[1] = f.Ident[12] = true;
    f.Flags11[0] = f.Flags12[7] = true;
    f.TailBit = true;
    f.FrameTime = TimeOfDay(9, 5, 7);
    r.Frames.push_back(f);
    // Sample lines go row by row across the three columns, so the first row of the second column
    // is the second of the 75 lines. A writer going column by column would put it at the 26th.
    r.Samples[1] = {"А"};
    r.Reasons = {""};
    r.CarModel = "Корона";

    std::vector<std::string> expected{kRecordingHeader,
                                      "1",
                                      "255",
                                      "0",
                                      "0",
                                      "36",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0", // identifier bit 12 of the frame before the first
                                      "1",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "1",
                                      "1",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "1",
                                      "1",
                                      "9:05:07"};
    expected.push_back("");
    expected.push_back("\xC0"); // "А" in Windows-1251
    for (int i = 2; i < 75; ++i)
        expected.push_back("");
    // No marks were set in this recording, yet the ten lines have to be there: the reader finds
    // what follows by position.
    for (int m = 0; m < 10; ++m)
        expected.push_back("0");
    // Both comment lists store their number of lines minus one, so -1 stands for no line and 0 for
    // one line, which here is empty. An empty list and a list of one empty text thus remain
    // distinct.
    expected.push_back("-1"); // empty description
    expected.push_back("0");  // reasons: one empty line
    expected.push_back("");
    expected.push_back("\xCA\xEE\xF0\xEE\xED\xE0"); // "Корона"
    expected.push_back("");
    expected.push_back("");
    EXPECT_EQ(Write(r), JoinCrLf(expected));
}

TEST(RecordingFile, IdentifierLineCarriesPrecedingFramesLastBit) {
    Recording r = ThreeFrames();
    r.Frames[0].Ident[12] = true;
    r.Frames[1].Ident[12] = false;
    std::vector<std::string> lines = SplitCrLf(Write(r));
    // Two head lines, the blocks before this frame, then the eleventh line of the block: for frame
    // 2 that is index 2 + 41 + 10 = 53.
    auto identLine = [&](int frame) { return lines[2 + (frame - 1) * kFrameBlockLines + 10]; };
    EXPECT_EQ(identLine(1), "0");
    EXPECT_EQ(identLine(2), "1");
    // This is bit 12 of frame 2. The bit of frame 3 itself is set, as (3 + 12) % 3 is 0, so a
    // writer that used the frame's own bit would give 1 here.
    EXPECT_EQ(identLine(3), "0");
}

// A number outside a byte is not an error but is reduced modulo 256: 300 gives 300 - 256 = 44, and
// -300 gives -300 + 512 = 212. Blanks around the number, a plus sign and leading zeros are
// accepted. Far too many digits still read, with 255 as the result.
TEST(RecordingFile, AnalogLinesKeepTheirLowByte) {
    struct Case {
        const char* line;
        uint8_t value;
    } cases[] = {{"300", 44}, {"255", 255},  {"256", 0},
                 {"-1", 255}, {"-300", 212}, {" 7 ", 7},
                 {"+12", 12}, {"007", 7},    {"99999999999999999999999", 255}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = BareFile(1);
        lines[2] = c.line;
        RecordingReadResult res = Read(JoinCrLf(lines));
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << c.line << ": " << res.Message;
        EXPECT_EQ(res.Value.Frames[0].Analog[1], c.value) << c.line;
    }
}

// The line is compared as text with exactly "1", so a blank or a leading zero makes the bit false,
// although an analog line would accept both. No text other than an empty line refuses the file
// here.
TEST(RecordingFile, BitLineIsSetOnlyByOne) {
    struct Case {
        const char* line;
        bool set;
    } cases[] = {{"1", true}, {"2", false}, {"0", false}, {"01", false}, {" 1", false}, {"да", false}};
    for (const Case& c : cases) {
        std::vector<std::string> lines = BareFile(1);
        lines[2 + 11] = c.line; // identifier bit 1
        lines[2 + 23] = c.line; // Flags11 bit 0
        lines[2 + 39] = c.line; // tail bit
        RecordingReadResult res = Read(JoinCrLf(lines));
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << c.line << ": " << res.Message;
        EXPECT_EQ(res.Value.Frames[0].Ident[1], c.set) << c.line;
        EXPECT_EQ(res.Value.Frames[0].Flags11[0], c.set) << c.line;
        EXPECT_EQ(res.Value.Frames[0].TailBit, c.set) << c.line;
    }
}

// A file may end right after its last frame. The missing parts get defaults: 25 empty rows in each
// sample column, "0" for the marks, empty comment lists and one-line fields without a value.
TEST(RecordingFile, OldFileEndingAfterItsFramesLoads) {
    for (const char* header : {"File for Dvigatron 1.0.0.1", "File for Dvigatron 1.0.0.2"}) {
        RecordingReadResult res = Read(JoinCrLf(BareFile(2, header)));
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
        // Character 25 of the header is its last digit, which the reader reports as the version.
        EXPECT_EQ(res.HeaderVersion, header[25] - '0');
        const Recording& r = res.Value;
        ASSERT_EQ(r.Frames.size(), 2u);
        EXPECT_EQ(r.Frames[1].FrameTime, TimeOfDay(9, 5, 7));
        for (const auto& column : r.Samples)
            EXPECT_EQ(column, std::vector<std::string>(25));
        for (const auto& mark : r.Marks)
            EXPECT_EQ(mark, "0");
        EXPECT_TRUE(r.Description.empty());
        EXPECT_TRUE(r.Reasons.empty());
        EXPECT_FALSE(r.CarModel.has_value());
        EXPECT_FALSE(r.EngineType.has_value());
        EXPECT_FALSE(r.Transmission.has_value());
    }
}

// Inside the frames a missing line is an error, but after them the file may stop at any point.
// What is there is kept and the rest takes its default.
TEST(RecordingFile, TruncatedTailLoadsWhatItHas) {
    std::vector<std::string> lines = BareFile(1);
    // Index 4 is the second row of the second column, since each row takes three lines: 4 = 1 * 3
    // + 1.
    for (int i = 0; i < 75; ++i)
        lines.push_back(i == 4 ? "x" : "");
    lines.push_back("5");
    lines.push_back(""); // mark 2 empty: "0"
    lines.push_back("7");
    // marks 4..10 missing, then nothing more
    RecordingReadResult res = Read(JoinCrLf(lines));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_EQ(res.Value.Samples[1][1], "x");
    EXPECT_EQ(res.Value.Marks,
              (std::array<std::string, 10>{"5", "0", "7", "0", "0", "0", "0", "0", "0", "0"}));

    // a description count far beyond the file: only the lines present, no wild allocation
    lines.resize(lines.size() - 3);
    for (int m = 0; m < 10; ++m)
        lines.push_back("0");
    // The count promises 2,000,000,001 lines and the file has one. The reader must grow its list
    // by the lines it finds and not reserve space from the count.
    lines.push_back("2000000000");
    lines.push_back("одна строка");
    res = Read(Utf8ToCp1251(JoinCrLf(lines)));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_EQ(res.Value.Description, std::vector<std::string>{"одна строка"});
    EXPECT_TRUE(res.Value.Reasons.empty());
}

// A field without a value and a field with an empty text both become an empty line, and both are
// read back as having no value. A caller can therefore keep the text already in its window and not
// clear it.
TEST(RecordingFile, EmptyOneLineFieldsKeepTheWindowsText) {
    Recording r = ThreeFrames();
    r.CarModel.reset();
    r.EngineType = "";
    RecordingReadResult res = Read(Write(r));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_FALSE(res.Value.CarModel.has_value());
    EXPECT_FALSE(res.Value.EngineType.has_value());
    EXPECT_EQ(res.Value.Transmission, r.Transmission);
}

TEST(RecordingFile, NegativeCountOtherThanMinusOneGivesEmptyList) {
    std::vector<std::string> lines = BareFile(1);
    for (int i = 0; i < 75 + 10; ++i)
        lines.push_back("");
    // A count below -1 takes no lines, just as -1 does. The next line is then the count of the
    // reasons; had the reader skipped or consumed a line here, the reason would not be found.
    lines.push_back("-5");
    lines.push_back("0");
    lines.push_back("причина");
    RecordingReadResult res = Read(Utf8ToCp1251(JoinCrLf(lines)));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_TRUE(res.Value.Description.empty());
    EXPECT_EQ(res.Value.Reasons, std::vector<std::string>{"причина"});
}

TEST(RecordingFile, LineFeedAloneReadsLikeCrLf) {
    const std::string crlf = Write(ThreeFrames());
    std::string lf;
    // Removing every CR is harmless here because the writer leaves none inside a line.
    for (char c : crlf)
        if (c != '\r')
            lf.push_back(c);
    RecordingReadResult a = Read(crlf), b = Read(lf);
    ASSERT_EQ(b.Status, RecordingReadStatus::Ok) << b.Message;
    // Comparing the written bytes covers all fields at once, including marks, samples and texts.
    EXPECT_EQ(Write(a.Value), Write(b.Value));
}

// A round trip alone would also succeed if writer and reader both left the text in UTF-8. Only the
// raw bytes show that other programs reading Windows-1251 get the right letters.
TEST(RecordingFile, TextsAreWindows1251) {
    const std::string bytes = Write(ThreeFrames());
    EXPECT_NE(bytes.find("\xCA\xEE\xF0\xEE\xED\xE0, 1994\r\n"), std::string::npos); // Корона, 1994
    EXPECT_NE(bytes.find("\xCF\xEB\xE0\xE2\xE0\xFE\xF2 \xEE\xE1\xEE\xF0\xEE\xF2\xFB\r\n"),
              std::string::npos); // Плавают обороты
    EXPECT_EQ(bytes.find("Корона"), std::string::npos) << "no UTF-8 left in the file";
}

// The file finds its parts by counting lines, so a line break written out inside a text would
// shift everything after it. In a comment list the break makes a further line, which is counted;
// in a sample or a one-line field each CR or LF becomes a space.
TEST(RecordingFile, LineBreaksInsideTextsKeepTheLayout) {
    Recording r = ThreeFrames();
    r.Description = {"первая\r\nвторая", "третья\n"};
    r.Samples[0][0] = "a\nb";
    r.CarModel = "Корона\r\n1994";
    RecordingReadResult res = Read(Write(r));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    // Two texts come back as four lines: the first splits in two, and the line end at the close of
    // the second leaves an empty one after it.
    EXPECT_EQ(res.Value.Description, (std::vector<std::string>{"первая", "вторая", "третья", ""}));
    EXPECT_EQ(res.Value.Reasons, r.Reasons);
    EXPECT_EQ(res.Value.Samples[0][0], "a b");
    // CR LF is two characters and so becomes two spaces.
    EXPECT_EQ(res.Value.CarModel, "Корона  1994");
    EXPECT_EQ(res.Value.EngineType, r.EngineType);
}

// The first line has to match a known header exactly. A later version number, a trailing space or
// another case is enough to make the file foreign, and so is an empty file. Foreign is told apart
// from damaged, as there is no line to point at.
TEST(RecordingFile, ForeignHeadersAreRefused) {
    for (const char* bytes : {"File for Dvigatron 1.0.0.4\r\n1\r\n", "File for Dvigatron 1.0.0.3 \r\n1\r\n",
                              "file for dvigatron 1.0.0.3\r\n", "", "\r\n", "Кадр;1:A;2:A\r\n"}) {
        RecordingReadResult res = Read(bytes);
        EXPECT_EQ(res.Status, RecordingReadStatus::NotThisProgram) << bytes;
        EXPECT_EQ(res.Message, kNotThisProgramText);
    }
}

TEST(RecordingFile, DamagedFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int line;
        const char* message;
    };
    // The helpers take the lines by value, so each case changes its own copy and the base file
    // stays good for the next.
    auto with = [](std::vector<std::string> lines, size_t at, std::string text) {
        lines[at] = std::move(text);
        return lines;
    };
    auto cut = [](std::vector<std::string> lines, size_t size) {
        lines.resize(size);
        return lines;
    };
    auto tail = [](std::vector<std::string> lines, std::vector<std::string> more) {
        for (int i = 0; i < 75; ++i)
            lines.push_back("");
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    const std::vector<std::string> two = BareFile(2);
    const std::vector<Case> cases = {
        {"count 0", with(two, 1, "0"), 2, "число кадров должно быть от 1 до 2000"},
        {"count 2001", with(two, 1, "2001"), 2, "число кадров должно быть от 1 до 2000"},
        {"count -3", with(two, 1, "-3"), 2, "число кадров должно быть от 1 до 2000"},
        {"huge count", with(two, 1, "99999999999999999999"), 2, "число кадров должно быть от 1 до 2000"},
        {"count not a number", with(two, 1, "два"), 2, "ожидалось число"},
        {"count missing", cut(two, 1), 2, "файл кончается внутри кадров"},
        {"count empty", with(two, 1, ""), 2, "ожидалось число"},
        {"analog not a number", with(two, 2 + 41 + 4, "12a"), 48, "ожидалось число"},
        {"analog empty", with(two, 2 + 3, ""), 6, "пустая строка внутри кадров"},
        {"bit line empty", with(two, 2 + 41 + 20, ""), 64, "пустая строка внутри кадров"},
        {"identifier carry line empty", with(two, 2 + 10, ""), 13, "пустая строка внутри кадров"},
        {"time unreadable", with(two, 2 + 40, "9.05.07"), 43, "ожидалось время (Ч:мм:сс)"},
        {"time not a time", with(two, 2 + 41 + 40, "завтра"), 84, "ожидалось время (Ч:мм:сс)"},
        {"time empty", with(two, 2 + 40, ""), 43, "пустая строка внутри кадров"},
        // Other readers take a lone CR for a line end, and our writer would not keep it.
        {"a lone CR inside a frame line", with(two, 2 + 41 + 3, "1\r2"), 47, "символ CR внутри строки"},
        {"a lone CR inside a mark", tail(two, {"0\r.3"}), 2 + 82 + 75 + 1, "символ CR внутри строки"},
        {"end inside second frame", cut(two, 2 + 41 + 17), 61, "файл кончается внутри кадров"},
        {"fewer frames than counted", with(two, 1, "3"), 85, "файл кончается внутри кадров"},
        {"description count not a number", tail(two, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "x"}),
         2 + 82 + 75 + 11, "ожидалось число"},
        {"reasons count not a number",
         tail(two, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "-1", "один"}), 2 + 82 + 75 + 12,
         "ожидалось число"},
        // A huge description count over empty lines: refused at its 100001st line, not read on.
        {"description of more than 100000 lines",
         tail(two,
              [] {
                  std::vector<std::string> more(10, "0");
                  more.push_back("999999999");
                  more.resize(more.size() + 100'005);
                  return more;
              }()),
         2 + 82 + 75 + 11 + 100'001, "слишком длинный комментарий: больше 100000 строк или 8 МБ"},
        {"reasons of more than 8 MB",
         tail(two,
              [] {
                  std::vector<std::string> more(10, "0");
                  more.push_back("-1");
                  more.push_back("30");
                  // Each line is within the bound on line length; it is their sum that is too
                  // large. Twenty lines make 8,000,000 bytes and pass, the 21st brings 8,400,000
                  // and is refused.
                  more.resize(more.size() + 31, std::string(400'000, 'x'));
                  return more;
              }()),
         2 + 82 + 75 + 12 + 21, "слишком длинный комментарий: больше 100000 строк или 8 МБ"},
    };
    for (const Case& c : cases) {
        auto store = FilledStore();
        // A full copy taken before the read, to compare against afterwards.
        auto before = std::make_unique<FrameStore>(*store);
        RecordingReadResult res = Read(Utf8ToCp1251(JoinCrLf(c.lines)));
        // the caller's rule: only a complete read reaches the store
        if (res.Status == RecordingReadStatus::Ok)
            ApplyRecording(*store, res.Value);
        EXPECT_EQ(res.Status, RecordingReadStatus::Damaged) << c.name;
        EXPECT_EQ(res.ErrorLine, c.line) << c.name;
        EXPECT_EQ(res.Message, "Повреждённый файл: строка " + std::to_string(c.line) + ": " + c.message)
            << c.name;
        // Holds for damage in the marks or comments too, when all frames had already been read: a
        // refused file hands over no part of its frames.
        EXPECT_TRUE(res.Value.Frames.empty()) << c.name;
        EXPECT_TRUE(SameStore(*store, *before)) << c.name;
    }
}

// Times written on machines with other long time formats: 12-hour forms in Latin or Russian
// letters (the file's code page), two hour digits, a leading space. Each reads into the same
// time of day, and the file written back uses the program's own form.
TEST(RecordingFile, TimesOfOtherLongTimeFormatsLoad) {
    struct Case {
        const char* line; // UTF-8; the file holds it in Windows-1251
        DateTime time;
        const char* written;
    };
    // In the 12-hour forms the hour 12 is the special one: with ДП it means hour 0, with PM it
    // stays 12. For the other hours PM adds 12, so 9 becomes 21.
    const Case cases[] = {
        {"9:05:07 AM", TimeOfDay(9, 5, 7), "9:05:07"},    {"09:05:07 PM", TimeOfDay(21, 5, 7), "21:05:07"},
        {"9:05:07 ДП", TimeOfDay(9, 5, 7), "9:05:07"},    {"9:05:07 ПП", TimeOfDay(21, 5, 7), "21:05:07"},
        {"12:00:01 ДП", TimeOfDay(0, 0, 1), "0:00:01"},   {"12:00:01 PM", TimeOfDay(12, 0, 1), "12:00:01"},
        {"09:05:07", TimeOfDay(9, 5, 7), "9:05:07"},      {" 9:05:07", TimeOfDay(9, 5, 7), "9:05:07"},
        {" 9:05:07 PM", TimeOfDay(21, 5, 7), "21:05:07"}, {"14:03:27", TimeOfDay(14, 3, 27), "14:03:27"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = BareFile(2);
        lines[2 + 41 + 40] = c.line; // the second frame's time
        RecordingReadResult res = Read(Utf8ToCp1251(JoinCrLf(lines)));
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << c.line << ": " << res.Message;
        EXPECT_EQ(res.Value.Frames[1].FrameTime, c.time) << c.line;
        // The first frame keeps the usual form, which shows that two forms can stand in one file
        // and that each line is read on its own.
        EXPECT_EQ(res.Value.Frames[0].FrameTime, TimeOfDay(9, 5, 7)) << c.line;
        EXPECT_EQ(SplitCrLf(Write(res.Value))[2 + 41 + 40], c.written) << c.line;
    }
}

// The ten mark lines are button captions: read as text, an empty line "0", anything else kept
// as it stands and written back unchanged; a mark that is no number never refuses the file.
TEST(RecordingFile, MarksAreReadAsText) {
    std::vector<std::string> lines = BareFile(3);
    for (int i = 0; i < 75; ++i)
        lines.push_back("");
    // One mark for each way a number reader could go wrong: text, an empty line, a leading blank,
    // trailing letters, too many digits, a sign and a hexadecimal form.
    for (const char* mark : {"2", "пятый", "", " 3", "0", "12a", "99999999999999999999", "-4", "0x10", "0"})
        lines.push_back(mark);
    RecordingReadResult res = Read(Utf8ToCp1251(JoinCrLf(lines)));
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    const std::array<std::string, 10> expected{"2",  "пятый", "0", " 3", "0", "12a", "99999999999999999999",
                                               "-4", "0x10",  "0"};
    EXPECT_EQ(res.Value.Marks, expected);
    const std::vector<std::string> written = SplitCrLf(Write(res.Value));
    // Index of the first mark: two head lines, three blocks of 41 lines and 75 sample lines make
    // 200.
    const size_t first = 2 + 3 * 41 + 75;
    EXPECT_EQ(Cp1251ToUtf8(written[first + 1]), "пятый");
    EXPECT_EQ(written[first + 2], "0") << "an empty line was read as \"0\"";
    EXPECT_EQ(written[first + 3], " 3");
    EXPECT_EQ(written[first + 6], "99999999999999999999");
}

TEST(RecordingFile, OverlongLinesAreRefusedWithTheirLine) {
    const std::vector<std::string> bare = BareFile(1);        // lines 1..43
    // One byte over the bound and one exactly at it, so a comparison that is off by one fails in
    // one of the cases.
    const std::string longLine(101, 'x'), fullLine(100, 'y'); // bound 100 below
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        RecordingReadStatus status;
        int line;
    } cases[] = {
        {"in a frame block",
         [&] {
             auto l = bare;
             l[4] = longLine;
             return l;
         }(),
         RecordingReadStatus::Damaged, 5},
        {"the count line",
         [&] {
             auto l = bare;
             l[1] = longLine;
             return l;
         }(),
         RecordingReadStatus::Damaged, 2},
        {"a sample row",
         [&] {
             auto l = bare;
             l.push_back(longLine);
             return l;
         }(),
         RecordingReadStatus::Damaged, 44},
        {"the description",
         [&] {
             auto l = bare;
             l.resize(43 + 75 + 10, "");
             l.push_back("0");
             l.push_back(longLine);
             return l;
         }(),
         RecordingReadStatus::Damaged, 130},
        {"a line just at the bound",
         [&] {
             auto l = bare;
             l.push_back(fullLine);
             return l;
         }(),
         RecordingReadStatus::Ok, 0},
        {"a foreign first line", {longLine, "1"}, RecordingReadStatus::NotThisProgram, 0},
    };
    for (const Case& c : cases) {
        std::istringstream in(JoinCrLf(c.lines), std::ios::binary);
        // A bound of 100 bytes in place of the default keeps the cases small. An overlong first
        // line still counts as a foreign file, not as damage, because nothing has shown yet that
        // the file belongs to this program.
        const RecordingReadResult r = ReadRecording(in, 100);
        EXPECT_EQ(r.Status, c.status) << c.what << ": " << r.Message;
        EXPECT_EQ(r.ErrorLine, c.line) << c.what;
        if (c.status == RecordingReadStatus::Damaged) {
            EXPECT_EQ(r.Message,
                      "Повреждённый файл: строка " + std::to_string(c.line) + ": строка длиннее 100 байт");
        }
    }
}

TEST(RecordingFile, TheDefaultLineBoundLeavesRoomForLongParagraphs) {
    auto lines = BareFile(1);
    lines.resize(43 + 75 + 10, "");
    lines.push_back("0");
    // The bound is inclusive: a line of exactly this many bytes is read, and the one byte added
    // below turns the same file into a damaged one.
    lines.push_back(std::string(kMaxRecordingLineBytes, 'a'));
    EXPECT_EQ(Read(JoinCrLf(lines)).Status, RecordingReadStatus::Ok);
    lines.back() += 'a';
    const RecordingReadResult r = Read(JoinCrLf(lines));
    EXPECT_EQ(r.Status, RecordingReadStatus::Damaged);
    EXPECT_EQ(r.ErrorLine, 130);
}

TEST(RecordingFile, ApplyRefusesImpossibleLengths) {
    auto store = FilledStore();
    auto before = std::make_unique<FrameStore>(*store);
    // A recording without frames is impossible as a file too, since the frame count starts at 1.
    // Applying it has to fail before the store is touched, and the same goes for one frame more
    // than the store can hold.
    Recording none;
    EXPECT_FALSE(ApplyRecording(*store, none));
    Recording tooMany;
    tooMany.Frames.resize(kMaxFrames + 1);
    EXPECT_FALSE(ApplyRecording(*store, tooMany));
    EXPECT_TRUE(SameStore(*store, *before));
    std::ostringstream out;
    EXPECT_FALSE(WriteRecording(out, none)) << "a file the reader refuses is never written";
}

TEST(RecordingFile, RecordingFromStoreTakesFramesUpToFrameCount) {
    auto store = FilledStore();
    // The slots above 3 still hold frames and NextFrame still points to 501. Only FrameCount may
    // decide how many frames go into the recording.
    store->FrameCount = 3;
    Recording attachments = ThreeFrames();
    // The attachments bring the texts, samples and marks; the frames have to come from the store.
    attachments.Frames.clear();
    Recording r = RecordingFromStore(*store, attachments);
    ASSERT_EQ(r.Frames.size(), 3u);
    EXPECT_EQ(r.Frames[2], (*store)[3]);
    EXPECT_EQ(r.Reasons, attachments.Reasons);
    EXPECT_EQ(r.Samples, attachments.Samples);
    EXPECT_EQ(r.CarModel, attachments.CarModel);
}

// Suspect frames: the list after the last line of the layout.

Recording WithSuspect(Recording r, std::initializer_list<int> numbers) {
    // Frame numbers count from 1 as in the file, hence the subtraction.
    for (int n : numbers)
        r.Frames[static_cast<size_t>(n - 1)].Suspect = true;
    return r;
}

// A reader that keeps to the recording file's layout and to nothing else, as other programs read
// the file: header, count, 41 lines a frame, 75 sample lines, 10 marks, the two counted lists, the
// three one-line fields. Returns how many lines it takes.
size_t LinesOfTheLayout(const std::vector<std::string>& lines) {
    size_t at = 0;
    // Moves past n lines and checks that they exist. Ending exactly at the size is allowed, which
    // is the normal case for a file without the list.
    auto take = [&](size_t n) {
        at += n;
        EXPECT_LE(at, lines.size());
    };
    take(1);
    // Read after the header has been passed, so the position is at the count line, which the next
    // step includes in its own 1.
    const size_t frames = std::stoul(lines.at(at));
    take(1 + kFrameBlockLines * frames + 75 + 10);
    for (int list = 0; list < 2; ++list) {
        const long count = std::stol(lines.at(at));
        // The stored count is one less than the number of lines, so -1 passes just the count line
        // itself and 2 passes it and three texts.
        take(1 + static_cast<size_t>(count + 1));
    }
    take(3);
    return at;
}

TEST(RecordingFile, SuspectFramesRoundTripInAListAfterTheLayout) {
    const Recording plain = ThreeFrames();
    const Recording marked = WithSuspect(ThreeFrames(), {1, 3});
    const std::string bytes = Write(marked);
    // The list is purely an addition at the end: keyword, number of suspect frames, then their
    // numbers in rising order. Unlike the counts of the comment lists, this one is the plain
    // number, 2 for two frames.
    EXPECT_EQ(bytes, Write(plain) + "Suspect frames v1\r\n2\r\n1\r\n3\r\n");

    // LF alone reads the same, and what is read is written back byte for byte.
    std::string lfOnly = bytes;
    for (size_t p; (p = lfOnly.find("\r\n")) != std::string::npos;)
        lfOnly.erase(p, 1);
    for (const std::string& file : {bytes, lfOnly}) {
        RecordingReadResult res = Read(file);
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
        ASSERT_EQ(res.Value.Frames.size(), 3u);
        // The comparison is with the plain recording after its own trip through the file, because
        // the original frames still hold the date and fraction that the file drops.
        RecordingReadResult unmarked = Read(Write(plain));
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(res.Value.Frames[i].Suspect, i != 1) << i;
            Frame f = res.Value.Frames[i];
            f.Suspect = false;
            EXPECT_EQ(f, unmarked.Value.Frames[i]) << "only the mark differs, frame " << i + 1;
        }
        EXPECT_EQ(res.Value.Transmission, plain.Transmission);
        EXPECT_EQ(Write(res.Value), bytes);

        auto store = FilledStore();
        // The marks have to reach the store as well, and a frame that is not in the list must end
        // up without one.
        ASSERT_TRUE(ApplyRecording(*store, res.Value));
        EXPECT_TRUE((*store)[1].Suspect);
        EXPECT_FALSE((*store)[2].Suspect);
        EXPECT_TRUE((*store)[3].Suspect);
    }
}

TEST(RecordingFile, AReaderKeepingToTheLayoutStopsBeforeTheSuspectList) {
    Recording bare = ThreeFrames();
    // The shortest form of the tail: a description count of -1 with no lines and empty one-line
    // fields. The keyword must not be taken for one of those fields.
    bare.Description.clear();
    bare.Reasons = {"одна"};
    bare.CarModel.reset();
    bare.Transmission.reset(); // the list follows an empty last line
    for (const Recording& r : {WithSuspect(ThreeFrames(), {2}), WithSuspect(bare, {1, 2, 3})}) {
        const std::vector<std::string> lines = SplitCrLf(Write(r));
        const size_t layout = LinesOfTheLayout(lines);
        // There must be something after the layout; otherwise the look at the next line would run
        // past the end.
        ASSERT_LT(layout, lines.size());
        EXPECT_EQ(lines[layout], kSuspectListKeyword);
        // What the layout holds is the whole recording but for the marks, as a reader of files
        // without the list reads it.
        const std::vector<std::string> head(lines.begin(), lines.begin() + static_cast<long>(layout));
        RecordingReadResult withoutList = Read(JoinCrLf(head));
        ASSERT_EQ(withoutList.Status, RecordingReadStatus::Ok) << withoutList.Message;
        Recording expected = Read(Write(r)).Value;
        for (Frame& f : expected.Frames)
            f.Suspect = false;
        // Frames compare with their marks, so the marks are cleared in the expected value first;
        // apart from them a reader without the list loses nothing.
        EXPECT_EQ(withoutList.Value.Frames, expected.Frames);
        EXPECT_EQ(withoutList.Value.Samples, expected.Samples);
        EXPECT_EQ(withoutList.Value.Marks, expected.Marks);
        EXPECT_EQ(withoutList.Value.Description, expected.Description);
        EXPECT_EQ(withoutList.Value.Reasons, expected.Reasons);
        EXPECT_EQ(withoutList.Value.Transmission, expected.Transmission);
    }
}

// Files without suspect frames stay as the program always wrote them, and older files, which
// never had the list, load without a suspect frame.
TEST(RecordingFile, WithoutSuspectFramesNothingIsAddedAndNothingIsSuspect) {
    const std::vector<std::string> lines = SplitCrLf(Write(ThreeFrames()));
    // Counting the lines of the layout uses up the whole file, so not even an empty list is added
    // when no frame is suspect.
    EXPECT_EQ(LinesOfTheLayout(lines), lines.size());
    for (const std::string& file :
         {Write(ThreeFrames()), JoinCrLf(BareFile(2, "File for Dvigatron 1.0.0.1")), JoinCrLf(BareFile(3))}) {
        RecordingReadResult res = Read(file);
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
        for (const Frame& f : res.Value.Frames)
            EXPECT_FALSE(f.Suspect);
    }
    // An empty list reads as none and is not written back.
    RecordingReadResult empty = Read(Write(ThreeFrames()) + "Suspect frames v1\r\n0\r\n");
    ASSERT_EQ(empty.Status, RecordingReadStatus::Ok) << empty.Message;
    EXPECT_EQ(Write(empty.Value), Write(ThreeFrames()));
}

// Whatever else stands after the layout was never read and still is not: a line that does not
// start the list is passed over, with everything after it.
TEST(RecordingFile, OtherLinesAfterTheLayoutArePassedOver) {
    // Only the first line after the layout can open the list. A proper list behind a note is
    // therefore ignored, and a blank before the keyword makes it an ordinary foreign line.
    for (const char* after :
         {"\r\n", "заметка\r\n", "заметка\r\nSuspect frames v1\r\n1\r\n1\r\n", " Suspect frames v1\r\n"}) {
        RecordingReadResult res = Read(Write(ThreeFrames()) + Utf8ToCp1251(after));
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << after;
        for (const Frame& f : res.Value.Frames)
            EXPECT_FALSE(f.Suspect) << after;
    }
}

TEST(RecordingFile, SuspectListsOutOfShapeAreRefusedWithTheirLine) {
    const std::string plain = Write(ThreeFrames());
    // Number of lines in the good file; the first added line has this number plus one, which is
    // what the line fields of the cases count from.
    const int last = static_cast<int>(SplitCrLf(plain).size()); // the transmission line
    const std::string count = "число сбойных кадров должно быть от 0 до 3";
    const std::string number = "ожидался номер сбойного кадра от 1 до 3, больше предыдущего";
    const std::string end = "файл кончается внутри списка сбойных кадров";
    const std::string after = "лишняя строка после списка сбойных кадров";
    struct Case {
        std::vector<std::string> list;
        int line; // counted from the line after the layout
        std::string message;
    };
    // A line that starts with the keyword but does not match it exactly is refused, not passed
    // over, or marks would be lost unseen. The numbers are strict as well: no sign, blank or
    // leading zero. They have to rise, so a repeated or smaller number is an error, and nothing
    // may follow the last one.
    const std::vector<Case> cases = {
        {{"Suspect frames v2", "1", "1"}, 1, "неизвестная версия списка сбойных кадров"},
        {{"Suspect frames"}, 1, "неизвестная версия списка сбойных кадров"},
        {{"Suspect frames v1 "}, 1, "неизвестная версия списка сбойных кадров"},
        {{"Suspect frames v1"}, 2, end},
        {{"Suspect frames v1", "4"}, 2, count},
        {{"Suspect frames v1", "-1"}, 2, count},
        {{"Suspect frames v1", "+1", "1"}, 2, count},
        {{"Suspect frames v1", " 1", "1"}, 2, count},
        {{"Suspect frames v1", "01", "1"}, 2, count},
        {{"Suspect frames v1", ""}, 2, count},
        {{"Suspect frames v1", "99999999999"}, 2, count},
        {{"Suspect frames v1", "2", "1"}, 4, end},
        {{"Suspect frames v1", "1", "0"}, 3, number},
        {{"Suspect frames v1", "1", "4"}, 3, number},
        {{"Suspect frames v1", "1", "1x"}, 3, number},
        {{"Suspect frames v1", "1", ""}, 3, number},
        {{"Suspect frames v1", "2", "3", "1"}, 4, number},
        {{"Suspect frames v1", "2", "2", "2"}, 4, number},
        {{"Suspect frames v1", "1", "1", ""}, 4, after},
        {{"Suspect frames v1", "1", "1", "Suspect frames v1"}, 4, after},
        {{"Suspect frames v1", "0", "1"}, 3, after},
    };
    for (const Case& c : cases) {
        auto store = FilledStore();
        auto before = std::make_unique<FrameStore>(*store);
        RecordingReadResult res = Read(plain + JoinCrLf(c.list));
        if (res.Status == RecordingReadStatus::Ok)
            ApplyRecording(*store, res.Value);
        const int line = last + c.line;
        EXPECT_EQ(res.Status, RecordingReadStatus::Damaged) << c.list.back();
        EXPECT_EQ(res.Message, "Повреждённый файл: строка " + std::to_string(line) + ": " + c.message)
            << c.list.back();
        EXPECT_EQ(res.ErrorLine, line);
        // The three frames and all texts were read without fault before the list was reached, yet
        // the file is refused as a whole.
        EXPECT_TRUE(res.Value.Frames.empty());
        EXPECT_TRUE(SameStore(*store, *before));
    }
}

TEST(RecordingFile, RecordingFromStoreKeepsTheMarks) {
    auto store = std::make_unique<FrameStore>();
    store->NextFrame = 1;
    for (int i = 0; i < 4; ++i) {
        RxFrame rx;
        // A fault found on reception is what makes a frame suspect: TakeFrame turns it into the
        // mark in the store. Only the second frame gets one here, so a mark that sticks to later
        // frames would show.
        rx.Faults = i == 1 ? kFaultLateSample : 0;
        TakeFrame(*store, rx, 0);
    }
    const Recording r = RecordingFromStore(*store, {});
    ASSERT_EQ(r.Frames.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(r.Frames[i].Suspect, i == 1) << i;
}

class RecordingFileOnDisk : public TestFolderTest {
protected:
    // Reads the raw bytes in binary mode, so CR LF is compared as it stands on the disk.
    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(RecordingFileOnDisk, SaveAndLoad) {
    const auto path = (dir_ / "run.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, ThreeFrames()));
    // The file on disk has to be the same as what the stream writer gives, so the in-memory tests
    // above also hold for saved files.
    EXPECT_EQ(Slurp(path), Write(ThreeFrames()));
    RecordingReadResult res = LoadRecordingFile(path);
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_EQ(res.Value.Frames.size(), 3u);
}

TEST_F(RecordingFileOnDisk, FailedWriteLeavesTheOldFile) {
    const auto path = (dir_ / "run.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, ThreeFrames()));
    // Kept to show that a failed save leaves the earlier recording byte for byte, which would not
    // hold if the writer worked in the target file itself.
    const std::string old = Slurp(path);
    EXPECT_FALSE(SaveRecordingFile(path, Recording{})); // the writer gives up half way
    EXPECT_EQ(Slurp(path), old);
    // The good file is the single entry left in the folder, so whatever the failed save had begun
    // was cleaned up.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
    // Saving does not create the folder of its target; a missing one is a plain failure.
    EXPECT_FALSE(SaveRecordingFile((dir_ / "no such folder" / "run.dvg").string(), ThreeFrames()));
    EXPECT_STREQ(kWriteErrorText, "Ошибка записи в файл.");
}

TEST_F(RecordingFileOnDisk, MissingFileCannotBeRead) {
    RecordingReadResult res = LoadRecordingFile((dir_ / "absent.dvg").string());
    // A file that cannot be opened has its own status, apart from foreign and damaged, since
    // nothing is known about its content.
    EXPECT_EQ(res.Status, RecordingReadStatus::CannotRead);
    EXPECT_FALSE(res.Message.empty());
}

#ifndef _WIN32 // FIFOs and /dev/zero are POSIX by nature
TEST_F(RecordingFileOnDisk, OnlyRegularFilesOfAPlausibleSizeAreRead) {
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo((dir_ / "fifo.dvg").c_str(), 0600), 0); // no writer: opening it would block
    fs::create_directories(dir_ / "folder.dvg");
    const auto sparse = dir_ / "sparse.dvg";
    // The file begins like a real recording, so only its size can be the reason for the refusal.
    // The size is set without writing data.
    std::ofstream(sparse, std::ios::binary) << kRecordingHeader << "\r\n1\r\n";
    fs::resize_file(sparse, 2ull << 30); // 2 GB that take no disk
    const auto justOver = dir_ / "over.dvg";
    std::ofstream(justOver, std::ios::binary) << JoinCrLf(BareFile(1));
    // Again a complete recording of one frame, lengthened to a single byte over the limit. It
    // fixes the exact place of the bound, where the 2 GB file would pass with a much looser one.
    fs::resize_file(justOver, kMaxRecordingFileBytes + 1);
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {(dir_ / "fifo.dvg").string(), kNotRegularFileText},
        {(dir_ / "folder.dvg").string(), kNotRegularFileText},
        {"/dev/zero", kNotRegularFileText},
        {sparse.string(), kFileTooLargeText},
        {justOver.string(), kFileTooLargeText},
    };
    for (const Case& c : cases) {
        // The kind and size of the file have to be checked before its content is read: /dev/zero
        // has no end, and a FIFO without a writer would hang the test.
        const RecordingReadResult r = LoadRecordingFile(c.path);
        EXPECT_EQ(r.Status, RecordingReadStatus::CannotRead) << c.path;
        EXPECT_EQ(r.Message, c.message) << c.path;
    }
}
#endif

TEST_F(RecordingFileOnDisk, LongCommentsWellAboveAFullRecordingLoad) {
    Recording r = ThreeFrames();
    // Far more than a full set of frames needs, but below both comment limits of 100,000 lines and
    // 8 MB. A file size limit derived from the frames alone would refuse it.
    r.Description.assign(20000, std::string(200, 'd')); // 4 MB of comment
    const auto path = (dir_ / "long.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, r));
    const RecordingReadResult res = LoadRecordingFile(path);
    ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << res.Message;
    EXPECT_EQ(res.Value.Description, r.Description);
}

// The program's recovery copy and the tool's checkpoints are recording files written from the
// store: they carry the marks the intake took in.
TEST_F(RecordingFileOnDisk, RecoveryCopiesAndCheckpointsKeepTheMarks) {
    auto store = std::make_unique<FrameStore>();
    store->NextFrame = 1;
    RecoveryCopy copy((dir_ / "recovery.dvg").string());
    // The list of fallback folders is empty, so this recording can go to the target or nowhere.
    RecordingTarget checkpoints((dir_ / "run.dvg").string(), {}, "fallback.dvg");
    const auto attachments = [] {
        Recording r;
        r.Reasons = {"стенд"};
        return r;
    };
    copy.ReadingStarted(0);
    for (int i = 0; i < 5; ++i) {
        RxFrame rx;
        rx.Data[0][0] = i % 2 == 1;
        // The second and the fifth frame are marked. At 1,300 ms a frame only the first falls due
        // on its own, so both marks reach the recovery copy through the write at the stop.
        rx.Faults = i == 1 || i == 4 ? kFaultStopCell : 0;
        TakeFrame(*store, rx, i * kSecond);
        copy.FrameTaken(*store, attachments, i * 1300);
    }
    copy.ReadingStopped(*store, attachments, 7000);
    ASSERT_EQ(checkpoints.Write(RecordingFromStore(*store, attachments())), WrittenTo::Target);
    for (const std::filesystem::path& file : {dir_ / "recovery.dvg", dir_ / "run.dvg"}) {
        const RecordingReadResult res = LoadRecordingFile(file.string());
        ASSERT_EQ(res.Status, RecordingReadStatus::Ok) << file << res.Message;
        ASSERT_EQ(res.Value.Frames.size(), 5u) << file;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(res.Value.Frames[i].Suspect, i == 1 || i == 4) << file << " frame " << i + 1;
    }
}

TEST_F(RecordingFileOnDisk, UnopenableFileSaysWhy) {
    const RecordingReadResult res = LoadRecordingFile((dir_ / "absent.dvg").string());
    // The reason given by the system follows the general sentence, in the language of the program.
    EXPECT_EQ(res.Message, "Не удаётся открыть файл. Нет такого файла или папки.");
}

TEST_F(RecordingFileOnDisk, FailedSaveCarriesTheReason) {
    const FileWriteResult r =
        SaveRecordingFile((dir_ / "no such folder" / "run.dvg").string(), ThreeFrames());
    EXPECT_FALSE(r);
    // The result keeps the reason of the failure, so the text for the user can be built
    // afterwards: the general sentence, then the reason on a line of its own.
    EXPECT_EQ(WriteFailureText(r), "Ошибка записи в файл.\nНет такого файла или папки.");
}

} // namespace
