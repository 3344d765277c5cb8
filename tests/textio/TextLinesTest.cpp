#include "textio/TextLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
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
