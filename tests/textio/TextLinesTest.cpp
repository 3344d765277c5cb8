/*
 * Checks line reading from a stream in two forms. The plain form is used as a loop condition and
 * accepts LF and CR LF endings; the bounded form returns Line, End or TooLong and must not store
 * much more than the bound. Both are run until they stop, and the lines collected on the way are
 * compared with a table.
 */
#include "textio/TextLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
// Collects lines until the plain ReadLine reports that there are no more; an empty line does not
// end the loop.
std::vector<std::string> AllLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (ReadLine(in, line)) {
        lines.push_back(line);
    }
    return lines;
}
} // namespace

TEST(TextLines, EndingsAndFinalLine) {
    using V = std::vector<std::string>;
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\nc", {"a", "b", "c"}}, // mixed, last line without an ending
        {"\r\n\r\nx\r\n", {"", "", "x"}},
        {"a\r\n\r\n", {"a", ""}},
        {"cut\r", {"cut"}},
        {"mid\rdle\n", {"mid\rdle"}}, // a lone CR inside a line is content
    };
    // An ending closes a line and does not open another, so "a\nb\n" is two lines and empty text
    // is none. A CR is dropped before LF or at the very end of the text.
    for (const auto& c : cases) {
        EXPECT_EQ(AllLines(c.text), c.lines) << c.text;
    }
}

TEST(TextLines, ManyLines) {
    std::string text;
    for (int i = 0; i < 82000; ++i) {
        text += std::to_string(i) + "\r\n";
    }
    const auto lines = AllLines(text);
    ASSERT_EQ(lines.size(), 82000u);
    EXPECT_EQ(lines.front(), "0");
    EXPECT_EQ(lines.back(), "81999");
}

// The bound counts content without the ending: "abc\r\n" fits in 3 and "abcd\r\n" does not. With a
// bound of 0 empty lines can still be read.
TEST(TextLines, BoundedLinesStopAtTheBound) {
    struct Case {
        std::string text;
        size_t bound;
        std::vector<std::string> lines; // read before the outcome below
        LineRead last;
    } cases[] = {
        {"abc\r\nde\n", 3, {"abc", "de"}, LineRead::End}, // exactly the bound, CR not counted
        {"abc\nd", 3, {"abc", "d"}, LineRead::End},
        {"ab\nabcd\nx\n", 3, {"ab"}, LineRead::TooLong},
        {"abcd", 3, {}, LineRead::TooLong}, // no ending at all
        {"abc\r", 3, {"abc"}, LineRead::End},
        {"abcd\r\n", 3, {}, LineRead::TooLong},
        {"\n\n", 0, {"", ""}, LineRead::End},
        {"", 5, {}, LineRead::End},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::vector<std::string> got;
        std::string line;
        LineRead r;
        // The loop stops at the first outcome other than Line and keeps it in r. For
        // "ab\nabcd\nx\n" with bound 3 it collects ab, then stops with TooLong and never asks for
        // x.
        while ((r = ReadLine(in, line, c.bound)) == LineRead::Line) {
            got.push_back(line);
        }
        EXPECT_EQ(got, c.lines) << c.text;
        EXPECT_EQ(r, c.last) << c.text;
        // The extra one allows for a CR that may yet prove to be part of the ending; 15 is what a
        // string can hold without allocating.
        EXPECT_LE(line.capacity(), std::max<size_t>(c.bound + 1, 15)) << "kept more than the bound";
    }
}

TEST(TextLines, BoundedReadOfAHugeLineAllocatesOnlyTheBound) {
    std::istringstream in(std::string(50u << 20, 'x'));
    std::string line;
    EXPECT_EQ(ReadLine(in, line, 1000), LineRead::TooLong);
    // The line is 50 MB without an ending. The limit of 4096 leaves room for the string to grow in
    // steps past 1000, yet is far below the input.
    EXPECT_LE(line.capacity(), 4096u);
}
