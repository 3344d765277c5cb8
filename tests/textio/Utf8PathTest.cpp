// File names are UTF-8 inside; on Windows they reach the file system as UTF-16. The on-disk cases
// run on both platforms: under Wine (code page 1252) they fail for any open that still goes
// through the 8-bit calls.
#include "textio/Utf8Path.h"
#include "common/TestFolder.h"
#include "textio/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct Conversion {
    const char* what;
    std::string utf8;
    std::wstring utf16; // UTF-16 code units
};

const std::vector<Conversion> kConversions = {
    {"empty", "", L""},
    {"ASCII", "zap.dvg", L"zap.dvg"},
    {"Cyrillic", "\xD0\xBE\xD0\xB4\xD0\xB8\xD0\xBD", {0x43E, 0x434, 0x438, 0x43D}},
    {"three bytes", "\xE2\x82\xAC", {0x20AC}},
    {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
};

TEST(Utf8Path, ConvertsBothWays) {
    for (const Conversion& c : kConversions) {
        EXPECT_EQ(WideFromUtf8(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(Utf8FromWide(c.utf16), c.utf8) << c.what;
    }
}

TEST(Utf8Path, BrokenUtf8HasNoWideForm) {
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"cut-off sequence", "a\xD0"},         {"lone continuation byte", "\x80z"},
        {"overlong slash", "\xC0\xAF"},        {"overlong three bytes", "\xE0\x80\xAF"},
        {"encoded surrogate", "\xED\xA0\x80"}, {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"invalid lead byte", "\xFF"},         {"continuation missing in the middle", "\xE2\x82z"},
    };
    for (const auto& [what, text] : broken)
        EXPECT_EQ(WideFromUtf8(text), std::nullopt) << what;
}

TEST(Utf8Path, LoneSurrogatesHaveNoUtf8Form) {
    const std::vector<std::pair<const char*, std::wstring>> broken = {
        {"high surrogate at the end", {L'a', 0xD83D}},
        {"low surrogate alone", {0xDE00, L'a'}},
        {"high surrogate before a letter", {0xD83D, L'a'}},
    };
    for (const auto& [what, text] : broken)
        EXPECT_EQ(Utf8FromWide(text), std::nullopt) << what;
}

class Utf8PathOnDisk : public TestFolderTest {
protected:
    std::string Utf8In(const std::string& name) const { return Utf8Text(dir_) + "/" + name; }
    std::string Read(const std::string& name) const {
        std::ifstream in(FilePath(Utf8In(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(Utf8Text(e.path().filename()));
        return names;
    }
};

// Cyrillic, Greek (outside Windows-1251 as well) and a letter beyond the 16-bit range.
TEST_F(Utf8PathOnDisk, NamesOutsideTheAnsiCodePageAreKeptExactly) {
    const std::vector<std::string> names = {
        "\xD0\x9C\xD0\xBE\xD1\x8F \xD0\xB7\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C.dvg",
        "\xCE\x96\xCF\x89\xCE\xAE.csv", "\xF0\x9F\x98\x80.csv"};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string content = "content " + std::to_string(i);
        ASSERT_TRUE(WriteFileAtomically(Utf8In(names[i]), [&](std::ostream& out) {
            out << content;
            return true;
        })) << names[i];
        EXPECT_EQ(Read(names[i]), content) << names[i];
        // Replaced, not written beside under another name. (The reading stream is closed by
        // now: Windows refuses to replace a file that is open.)
        ASSERT_TRUE(WriteFileAtomically(Utf8In(names[i]), [&](std::ostream& out) {
            out << content << '+';
            return true;
        })) << names[i];
        EXPECT_EQ(Read(names[i]), content + '+') << names[i];
    }
    std::vector<std::string> found = Names();
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

#ifdef _WIN32
// On POSIX any bytes make a file name; on Windows broken UTF-8 names no file.
TEST_F(Utf8PathOnDisk, BrokenUtf8NameWritesNothing) {
    EXPECT_TRUE(FilePath("a\xD0.csv").empty());
    EXPECT_FALSE(WriteFileAtomically(Utf8In("a\xD0.csv"), [](std::ostream& out) {
        out << "x";
        return true;
    }));
    EXPECT_TRUE(Names().empty());
}
#endif

} // namespace
