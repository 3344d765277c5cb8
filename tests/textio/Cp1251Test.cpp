/*
 * Checks the conversion between UTF-8 and the single-byte code page 1251 in both directions. Text
 * that the code page can hold must survive the round trip, while what has no counterpart is
 * replaced by a mark and the rest of the text goes on. The tests move from known bytes to the
 * whole table, then to replaced characters, broken input and length.
 */
#include "textio/Cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, RussianTextBothWays) {
    const std::string utf8 = "Моя машина, Ёж ёж №1 «Гусеничный привод»";
    const std::string cp = Utf8ToCp1251(utf8);
    // One byte per character; known code points of the code page.
    EXPECT_EQ(cp.size(), 40u);
    // The letters А to я fill 0xC0 to 0xFF in order, but Ё, ё and № lie outside that run, so they
    // are checked one by one.
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xCC);  // М
    EXPECT_EQ(static_cast<unsigned char>(cp[12]), 0xA8); // Ё
    EXPECT_EQ(static_cast<unsigned char>(cp[15]), 0xB8); // ё
    EXPECT_EQ(static_cast<unsigned char>(cp[18]), 0xB9); // №
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251, EveryAssignedByteRoundTrips) {
    for (int b = 1; b < 256; ++b) {
        // 0x98 is the one byte the code page leaves unassigned; it has its own test below.
        if (b == 0x98) {
            continue;
        }
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = Cp1251ToUtf8(one);
        ASSERT_FALSE(utf8.empty()) << b;
        EXPECT_NE(utf8, "\xEF\xBF\xBD") << b;
        EXPECT_EQ(Utf8ToCp1251(utf8), one) << b;
    }
}

TEST(Cp1251, UnassignedByteBecomesReplacementCharacter) {
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a€b"), "a\x88"
                                   "b"); // the euro sign is in the code page
    // One question mark stands for a whole character, not for each byte: three bytes here and four
    // in the next line.
    EXPECT_EQ(Utf8ToCp1251("x漢y"), "x?y");
    EXPECT_EQ(Utf8ToCp1251("😀"), "?");
}

TEST(Cp1251, BrokenUtf8NeverStallsOrLosesTheRest) {
    EXPECT_EQ(Utf8ToCp1251("a\xFF"
                           "b"),
              "a?b");
    EXPECT_EQ(Utf8ToCp1251("Ж\xD0"), "\xC6?"); // cut short at the end
    // 0xD0 opens a two-byte sequence, but A cannot continue it. Only the lead byte is replaced,
    // and A is then read as a character of its own.
    EXPECT_EQ(Utf8ToCp1251("\xD0"
                           "A"),
              "?A");
}

TEST(Cp1251, EmptyAndAscii) {
    EXPECT_EQ(Cp1251ToUtf8(""), "");
    EXPECT_EQ(Utf8ToCp1251(""), "");
    EXPECT_EQ(Cp1251ToUtf8("File for Dvigatron 1.0.0.3"), "File for Dvigatron 1.0.0.3");
    // The length is given because the zero byte is part of the text and must not end it.
    EXPECT_EQ(Utf8ToCp1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp1251, LongTextConverts) {
    std::string utf8;
    for (int i = 0; i < 5000; ++i) {
        utf8 += "Привет ";
    }
    const std::string cp = Utf8ToCp1251(utf8);
    // Six letters and a space make 7 bytes per repeat, 35000 in all, against 13 bytes per repeat
    // in UTF-8.
    EXPECT_EQ(cp.size(), 5000u * 7);
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}
