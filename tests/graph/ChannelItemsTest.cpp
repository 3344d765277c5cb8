/*
 * Checks how the bytes and status bits of recorded frames turn into what the graph shows: a pixel
 * row, three scale texts, a cursor text and a list label for an item. Even items below 20 show one
 * frame's byte, the odd item after each shows the average around that frame, and items from 20 to
 * 31 show a status bit. Frames are numbered from 1, and a smaller row is higher on the plot, with
 * 199 as the usual zero line. The first tests compare against numbers worked out by hand; the
 * later ones walk the parameter and status-bit tables, so that graph, tables and decoding cannot
 * drift apart.
 */
#include "graph/ChannelItems.h"

#include "recording/Decode.h"
#include "recording/ParameterTable.h"
#include "recording/StatusBits.h"

#include "common/CommaSeparator.h"
#include "numbers/FixedText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The arguments are positional, and one left out stays at 1. Units(1, 1, 2) therefore changes the
// idle valve alone, and Units(5) the air meter alone.
Settings Units(int airMeter = 1, int coolantSensor = 1, int idleValveUnit = 1, int throttleUnit = 1) {
    Settings s;
    s.AirMeter = airMeter;
    s.CoolantSensor = coolantSensor;
    s.IdleValveUnit = idleValveUnit;
    s.ThrottleUnit = throttleUnit;
    return s;
}

// The byte an item reads: item 2(k - 1) and its average read A_k.
size_t ByteIndex(int item) {
    // The integer division sends an item and its average to the same byte: 12 / 2 + 1 and 13 / 2 +
    // 1 are both 7. This holds for items 0 to 19; the status items read flags and have no analog
    // byte.
    return static_cast<size_t>(item / 2 + 1);
}

Frame WithByte(int item, int b) {
    Frame f;
    f.Analog[ByteIndex(item)] = static_cast<uint8_t>(b);
    return f;
}

// With equal frames an average has a known result, so a deviation at the first or last frames can
// come only from how the edges are treated.
std::vector<Frame> Constant(int count, int item, int b) {
    return std::vector<Frame>(static_cast<size_t>(count), WithByte(item, b));
}

using ChannelItemsTest = CommaSeparatorTest;

// One byte under one unit setting and the row expected for it. An empty row means that the setting
// has no rule for the item, which differs from a row outside the plot such as -56 or 219.
struct RowCase {
    int item;
    Settings settings;
    int b;
    std::optional<int> row;
};

TEST_F(ChannelItemsTest, RowsOfSingleFrameItems) {
    // The rounding differs by item and is part of what is checked. Item 0 takes 0.83 rows per
    // count and rounds the height up: 241 gives 200.03, so 201, and 199 - 201 = -2, where rounding
    // to nearest would give -1. Item 4 rounds the row itself up instead, so 255 gives 199 - 199.2
    // = -0.2 and row 0, while item 18 gives -1 for the same byte. Item 12 in percent rounds half
    // to even: 143.5 becomes 144 and 32.5 becomes 32.
    const RowCase cases[] = {
        {0, Units(), 100, 116},
        {0, Units(), 241, -2}, // above the plot: clipped when drawn, never clamped
        {0, Units(), 0, 199},
        {2, Units(), 64, 98}, // 0.08 goes up to 1
        {2, Units(), 0, 129},
        {2, Units(), 255, 9},
        {4, Units(1, 1, 1), 255, 0},
        {4, Units(1, 1, 1), 128, 99},
        {4, Units(1, 1, 2), 1, 199}, // ceil(199 - 1/1.28)
        {4, Units(1, 1, 3), 1, std::nullopt},
        {6, Units(), 201, 99}, // ceil(98.5)
        {6, Units(), 0, 199},
        {8, Units(1), 100, 99},
        {8, Units(5), 255, -56},
        {8, Units(6), 1, 199},
        {8, Units(6), 128, 99},
        {8, Units(0), 1, std::nullopt},
        {8, Units(7), 1, std::nullopt},
        {10, Units(1, 1), 82, 149},  // 0 degrees
        {10, Units(1, 1), 0, 219},   // below the plot
        {10, Units(1, 1), 255, -91}, // 239.6 degrees
        {10, Units(1, 2), 255 - 82, 149},
        {10, Units(1, 2), 255, 219},
        {10, Units(1, 2), 0, -91},
        {10, Units(1, 3), 0, -91}, // any sensor setting but 1 reads inverted
        {12, Units(1, 1, 1, 1), 100, 99},
        {12, Units(1, 1, 1, 2), 150, 32}, // 32.5 to even
        {12, Units(1, 1, 1, 2), 50, 144},
        {12, Units(1, 1, 1, 0), 50, std::nullopt},
        {14, Units(), 120, 79},
        {16, Units(), 1, 198}, // 199 - ceil(1/1.28), unlike item 4
        {16, Units(), 128, 99},
        {18, Units(), 1, 198},
        {18, Units(), 255, -1}, // ceil(199.2)
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " B " << c.b);
        const std::vector<Frame> frames{WithByte(c.item, c.b)};
        EXPECT_EQ(ChannelRow(c.item, frames, 1, c.settings), c.row);
    }
}

TEST_F(ChannelItemsTest, StatusItemsReadTheirOwnBit) {
    struct Bit {
        int item, byte, bit;
    };
    // The byte and bit of each item are written out here rather than read from the status-bit
    // table, so a wrong entry in that table would show. The bits have gaps: bits 2, 3 and 7 of
    // byte 11 and bit 6 of byte 12 belong to no item.
    const Bit bits[] = {{20, 11, 0}, {21, 11, 1}, {22, 11, 4}, {23, 11, 5}, {24, 11, 6}, {25, 12, 0},
                        {26, 12, 1}, {27, 12, 2}, {28, 12, 3}, {29, 12, 4}, {30, 12, 5}, {31, 12, 7}};
    for (const Bit& b : bits) {
        SCOPED_TRACE(b.item);
        // Frame 1 stays clear and frame 2 gets the bit, so one recording shows both levels: 198
        // for clear, near the bottom, and 2 for set, near the top.
        std::vector<Frame> frames(2);
        (b.byte == 11 ? frames[1].Flags11 : frames[1].Flags12)[static_cast<size_t>(b.bit)] = true;
        EXPECT_EQ(ChannelRow(b.item, frames, 1, Units()), 198);
        EXPECT_EQ(ChannelRow(b.item, frames, 2, Units()), 2);
        // Every other bit of both bytes set leaves this item clear.
        Frame others;
        // The reverse check: the first one would also pass if the item reacted to a neighbouring
        // bit as well as its own.
        others.Flags11.fill(true);
        others.Flags12.fill(true);
        (b.byte == 11 ? others.Flags11 : others.Flags12)[static_cast<size_t>(b.bit)] = false;
        EXPECT_EQ(ChannelRow(b.item, std::vector<Frame>{others}, 1, Units()), 198);
    }
}

TEST_F(ChannelItemsTest, InjectionAverageDividesBySevenAlsoAtTheEdges) {
    // The average reaches three frames to either side and divides by seven even where fewer exist,
    // so the curve drops at both ends. Frame 1 has four frames: 4 * 83 / 7 = 47.43, rounded to 47,
    // row 152. Frame 2 has five: 415 / 7 = 59.29, row 140. From frame 4 on all seven are there and
    // the row is 116.
    const std::vector<Frame> frames = Constant(20, 0, 100); // round(83) = 83 per frame
    const int expected[20] = {152, 140, 128, 116, 116, 116, 116, 116, 116, 116,
                              116, 116, 116, 116, 116, 116, 116, 128, 140, 152};
    std::vector<int> rows;
    // The two numbers after the frames are the first frame and the count, and rows[0] belongs to
    // that first frame. The loop holds the batch call and the single-frame call to the same
    // results.
    ASSERT_TRUE(ChannelRows(1, frames, 1, 20, Units(), rows));
    for (int f = 1; f <= 20; ++f) {
        EXPECT_EQ(rows[static_cast<size_t>(f - 1)], expected[f - 1]) << f;
        EXPECT_EQ(ChannelRow(1, frames, f, Units()), expected[f - 1]) << f;
    }
    // A window inside the recording still averages over frames outside the window.
    ASSERT_TRUE(ChannelRows(1, frames, 2, 3, Units(), rows));
    // Frame 2 is first in the window but still uses frame 1. An average confined to frames 2 to 4
    // would have only three frames to add up and give 199 - 36 = 163 for it.
    EXPECT_EQ(rows, (std::vector<int>{140, 128, 116}));
}

TEST_F(ChannelItemsTest, InjectionAverageRoundsEachFrameHalfToEven) {
    struct Case {
        int b;
        int row; // interior frame of a recording of constant bytes
    };
    // Frame 5 of nine has all its neighbours, so the division by seven cancels out and the
    // rounding of the single frame shows. The bytes 50 and 150 together tell half to even from
    // half up: the halves go to 42 and to 124, where half up would give 125 and row 74.
    const Case cases[] = {
        {50, 157},  // 41.5 -> 42
        {150, 75},  // 124.5 -> 124
        {250, -9},  // 207.5 -> 208
        {100, 116}, // 83
        {0, 199},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChannelRow(1, Constant(9, 0, c.b), 5, Units()), c.row) << c.b;
    // Mixed frames: 83 * 3 + 0 * 4 = 249, 249 / 7 = 35.57 -> 36.
    std::vector<Frame> mixed = Constant(7, 0, 0);
    // These are frames 1, 4 and 7, so frame 4 reaches all three raised frames, the outer two at
    // the very ends of its span.
    for (size_t i : {0u, 3u, 6u})
        mixed[i].Analog[1] = 100;
    EXPECT_EQ(ChannelRow(1, mixed, 4, Units()), 199 - 36);
    // One frame alone: 83 / 7 = 11.86 -> 12.
    EXPECT_EQ(ChannelRow(1, Constant(1, 0, 100), 1, Units()), 187);
}

TEST_F(ChannelItemsTest, OtherAveragesKeepTheirLevelAtTheEdges) {
    // Constant bytes: each averaged item draws its parameter's own row, edges included.
    const RowCase cases[] = {
        {3, Units(), 64, 98},           {5, Units(1, 1, 2), 128, 99},
        {7, Units(), 201, 99},          {9, Units(6), 128, 99},
        {11, Units(1, 1), 82, 149},     {13, Units(1, 1, 1, 2), 150, 32},
        {15, Units(), 120, 79},         {17, Units(), 1, 198},
        {19, Units(), 128, 99},         {5, Units(1, 1, 3), 1, std::nullopt},
        {9, Units(9), 1, std::nullopt}, {13, Units(1, 1, 1, 5), 1, std::nullopt},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        const std::vector<Frame> frames = Constant(10, c.item, c.b);
        for (int f : {1, 2, 5, 10})
            EXPECT_EQ(ChannelRow(c.item, frames, f, c.settings), c.row) << f;
    }
    // Mean of the rows 199 - B over the frames present, rounded half to even.
    std::vector<Frame> frames = Constant(10, 14, 0);
    // Item 15 reads byte 8. Only frame 1 is raised, so the results show which frames still reach
    // it: frame 4 does, frame 5 does not.
    frames[0].Analog[8] = 100;                          // row 99 beside rows 199
    EXPECT_EQ(ChannelRow(15, frames, 1, Units()), 174); // (99 + 3 * 199) / 4 = 174
    EXPECT_EQ(ChannelRow(15, frames, 2, Units()), 179); // (99 + 4 * 199) / 5 = 179
    EXPECT_EQ(ChannelRow(15, frames, 4, Units()), 185); // (99 + 6 * 199) / 7 = 184.71
    EXPECT_EQ(ChannelRow(15, frames, 5, Units()), 199); // frame 1 out of reach
    frames[1].Analog[8] = 101;                          // rows 99, 98, 199, 199
    EXPECT_EQ(ChannelRow(15, frames, 1, Units()), 149); // 595 / 4 = 148.75
    // The change of one row moves the mean from 148.75 to exactly 148.5, and the even neighbour is
    // 148. Half up would give 149 again and hide the difference.
    frames[2].Analog[8] = 1;                            // rows 99, 98, 198, 199: 594 / 4 = 148.5
    EXPECT_EQ(ChannelRow(15, frames, 1, Units()), 148);
}

TEST_F(ChannelItemsTest, NothingOutsideTheRecordingOrTheItems) {
    const std::vector<Frame> frames = Constant(5, 0, 100);
    // The recording has five frames, so 0 and 6 are the nearest numbers outside it on either side.
    for (int f : {0, -1, 6, 2001})
        EXPECT_FALSE(ChannelRow(0, frames, f, Units()).has_value()) << f;
    // Item 32 is the list's last, empty entry that switches a channel off, so it is refused like a
    // number outside the list.
    for (int item : {-1, 32, 33, 100}) {
        EXPECT_FALSE(ChannelRow(item, frames, 1, Units()).has_value()) << item;
        EXPECT_FALSE(ChannelScale(item, Units()).has_value()) << item;
        EXPECT_FALSE(ChannelValueText(item, frames, 1, Units()).has_value()) << item;
    }
    // The vector starts filled so that the check for emptiness proves something: a refused request
    // must clear old rows, or a caller could draw a previous curve.
    std::vector<int> rows{1, 2, 3};
    // One frame too many refuses the whole request; the rows of frames 3 to 5 are not handed out
    // in part.
    EXPECT_FALSE(ChannelRows(0, frames, 3, 4, Units(), rows)) << "frames 3..6 of 5";
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(ChannelRows(0, frames, 0, 2, Units(), rows));
    EXPECT_FALSE(ChannelRows(4, frames, 1, 2, Units(1, 1, 0), rows)) << "no rule for KHH 0";
    ASSERT_TRUE(ChannelRows(0, frames, 1, 5, Units(), rows));
    EXPECT_EQ(rows, std::vector<int>(5, 116));
    EXPECT_FALSE(ChannelValueText(0, frames, 6, Units()).has_value());
}

// The texts stand in the order top, middle, bottom. No value at all means that the setting has no
// rule.
struct ScaleCase {
    int item;
    Settings settings;
    std::optional<ScaleTexts> texts;
};

TEST_F(ChannelItemsTest, ScaleTexts) {
    // An average carries the scale of its single-frame item, as items 9 and 19 show. Status items
    // have an empty middle text, because a bit has no level between set and clear. Their upper
    // text is the set state, which matches row 2.
    const ScaleCase cases[] = {
        {0, Units(), ScaleTexts{"30мс", "15мс", "0мс"}},
        {1, Units(), ScaleTexts{"30мс", "15мс", "0мс"}},
        {2, Units(), ScaleTexts{"100гр", "0гр", "-100гр"}},
        {4, Units(1, 1, 1), ScaleTexts{"100", "50", "0"}},
        {4, Units(1, 1, 2), ScaleTexts{"255", "127", "0"}},
        {4, Units(1, 1, 0), std::nullopt},
        {6, Units(), ScaleTexts{"10000", "5000", "0"}},
        {8, Units(1), ScaleTexts{"133кПа", "66кПа", "0кПа"}},
        {8, Units(2), ScaleTexts{"1000мм", "500мм", "0мм"}},
        {8, Units(3), ScaleTexts{"200кПа", "100кПа", "0кПа"}},
        {8, Units(4), ScaleTexts{"1500мм", "750мм", "0мм"}},
        {8, Units(5), ScaleTexts{"200гр/с", "100гр/с", "0гр/с"}},
        {8, Units(6), ScaleTexts{"5", "2,5", "0"}},
        {8, Units(7), std::nullopt},
        {10, Units(1, 2), ScaleTexts{"150С", "50С", "-50С"}},
        {12, Units(1, 1, 1, 1), ScaleTexts{"100гр", "50гр", "0гр"}},
        {12, Units(1, 1, 1, 2), ScaleTexts{"100%", "50%", "0%"}},
        {14, Units(), ScaleTexts{"200км/ч", "100км/ч", "0км/ч"}},
        {16, Units(), ScaleTexts{"5В", "2,5В", "0В"}},
        {18, Units(), ScaleTexts{"5В", "2,5В", "0В"}},
        {19, Units(), ScaleTexts{"5В", "2,5В", "0В"}},
        {9, Units(3), ScaleTexts{"200кПа", "100кПа", "0кПа"}},
        {20, Units(), ScaleTexts{"Вкл", "", "Откл"}},
        {21, Units(), ScaleTexts{"Да", "", "Нет"}},
        {26, Units(), ScaleTexts{"Закр", "", "Откр"}},
        {29, Units(), ScaleTexts{"БОГАТ", "", "бедн"}},
        {31, Units(), ScaleTexts{"Хор", "", "Плохо"}},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(ChannelScale(c.item, c.settings), c.texts) << "item " << c.item;
}

// A byte under one setting and the full cursor text expected, unit included; no text where the
// setting has no rule.
struct ValueCase {
    int item;
    Settings settings;
    int b;
    std::optional<std::string> text;
};

TEST_F(ChannelItemsTest, ValueTextsAtTheCursor) {
    // Number of digits, decimals, the space before the unit and its spelling all belong to the
    // rule. Byte 128 reads "2,5 В" for item 8 at setting 6 but "2,50В" for item 16, and pressure
    // has "kPa" here while the scale has "кПа".
    const ValueCase cases[] = {
        {0, Units(), 100, "12,500 мс."},
        {2, Units(), 64, "0,1 град."},
        {2, Units(), 0, "-30,0 град."},
        {4, Units(1, 1, 1), 128, "50,2 %"},
        {4, Units(1, 1, 2), 128, "128 шаг"},
        {4, Units(1, 1, 3), 128, std::nullopt},
        {6, Units(), 201, "5025 об/м"},
        {8, Units(1), 100, "65,2 kPa"},
        {8, Units(2), 100, "489 мм"},
        {8, Units(3), 100, "97,0 kPa"},
        {8, Units(4), 100, "773 мм"},
        {8, Units(5), 100, "200,0 г/с"}, // twice the byte
        {8, Units(6), 128, "2,5 В"},     // one decimal
        {8, Units(8), 128, std::nullopt},
        {10, Units(1, 1), 82, "0,0 град.С"},
        {10, Units(1, 2), 0, "240,0 град.С"}, // 239.6 to three digits, the decimal kept
        {12, Units(1, 1, 1, 1), 100, "50,0 град."},
        {12, Units(1, 1, 1, 2), 150, "83,3 %"},
        {14, Units(), 120, "120 км/ч"},
        {16, Units(), 128, "2,50В"},
        {18, Units(), 255, "4,98В"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " B " << c.b);
        const std::vector<Frame> frames{WithByte(c.item, c.b)};
        EXPECT_EQ(ChannelValueText(c.item, frames, 1, c.settings), c.text);
        // An averaged item over constant frames shows the same text.
        if (c.item % 2 == 0 && c.item <= 18) {
            // Frame 1 has only four frames to average, so the equal text also shows that cursor
            // values divide by the frames present. That includes item 1, whose row at the same
            // frame divides by seven.
            EXPECT_EQ(ChannelValueText(c.item + 1, Constant(9, c.item, c.b), 1, c.settings), c.text);
        }
    }
    // A status item's cursor text is the state's name, in the same words as the ends of its scale.
    std::vector<Frame> frames(2);
    frames[1].Flags12[1] = true;
    EXPECT_EQ(ChannelValueText(26, frames, 1, Units()), "Откр");
    EXPECT_EQ(ChannelValueText(26, frames, 2, Units()), "Закр");
    EXPECT_EQ(ChannelValueText(31, frames, 1, Units()), "Плохо");
}

TEST_F(ChannelItemsTest, AveragedValuesAreTheMeanOverTheFramesPresent) {
    // The remaining frames hold zero, which keeps the sums short: one count is 0.125 ms, so 80 and
    // 16 are 10 and 2 ms. Frame 4 still reaches both raised frames, frame 5 only the second.
    std::vector<Frame> frames = Constant(10, 0, 0);
    frames[0].Analog[1] = 80;                                        // 10 ms
    frames[1].Analog[1] = 16;                                        // 2 ms
    EXPECT_EQ(ChannelValueText(1, frames, 1, Units()), "3,000 мс."); // (10 + 2 + 0 + 0) / 4
    EXPECT_EQ(ChannelValueText(1, frames, 4, Units()), "1,714 мс."); // 12 / 7
    EXPECT_EQ(ChannelValueText(1, frames, 5, Units()), "0,286 мс."); // 2 / 7
    EXPECT_EQ(ChannelValueText(0, frames, 1, Units()), "10,000 мс.") << "the single frame";
    // The same rule at the other end: frame 10 averages frames 7 to 10, hence the division by
    // four.
    frames[9].Analog[7] = 140;                                          // 70 degrees of throttle
    EXPECT_EQ(ChannelValueText(13, frames, 10, Units()), "17,5 град."); // 70 / 4
}

TEST_F(ChannelItemsTest, ListTextsComeFromTheLabelLines) {
    // An even item's text is the parameter's label line for the chosen unit, and the odd one adds
    // the averaging note to it. Setting 2 throughout picks labels that differ from those of
    // setting 1, as the last comparison for item 4 shows.
    const auto texts = ChannelListTexts(Units(2, 2, 2, 2));
    EXPECT_EQ(texts[0], "1.А  Форсунки:");
    EXPECT_EQ(texts[1], "1.А  Форсунки:-(усреднён)");
    EXPECT_EQ(texts[4], "3.А  Клапан ХХ(шаг):");
    EXPECT_EQ(texts[5], "3.А  Клапан ХХ(шаг):-(усреднён)");
    EXPECT_EQ(texts[8], "5.А  MAP в мм.рт.ст.:");
    EXPECT_EQ(texts[10], "6.А  Темпер.ОЖ(Обр.):");
    EXPECT_EQ(texts[12], "7.А  Дрос.засл.,%:");
    EXPECT_EQ(texts[18], "10.А  Коррекция Пр:");
    EXPECT_EQ(texts[19], "10.А  Коррекция Пр:-(усреднён)");
    EXPECT_EQ(texts[20], "11.0  Переоб.посл.зап.:");
    EXPECT_EQ(texts[26], "12.1  Дроссельная засл.:");
    EXPECT_EQ(texts[31], "12.7  Диагностика?:");
    EXPECT_EQ(texts[32], "");
    EXPECT_EQ(ChannelListTexts(Units(1, 1, 1))[4], "3.А  Клапан ХХ(% от 255):");
    for (int i = 0; i < 32; ++i)
        EXPECT_FALSE(texts[static_cast<size_t>(i)].empty())
            << i << ": every item but the last turns a channel on";
}

} // namespace

// The graph reads every parameter's rules from the parameter table and the status-bit table: its
// cursor text of each item is the decoding's value (times the row's graph factor) written with
// the row's graph digits and suffix — the decoding's own value text wherever the two rules are
// the same — and its scale texts are the row's, for every unit setting, listed or not.
TEST_F(ChannelItemsTest, EveryItemReadsTheDecodingThroughTheTable) {
    std::vector<Settings> settings;
    // The range runs past the listed settings on purpose, so that 0 and 7 test the cases without a
    // rule. Each number is tried on all four settings together and on one at a time, which would
    // expose an item that reads a neighbour's setting.
    for (int unit = 0; unit <= 7; ++unit) {
        settings.push_back(Units(unit, unit, unit, unit));
        settings.push_back(Units(unit));
        settings.push_back(Units(1, unit));
        settings.push_back(Units(1, 1, unit));
        settings.push_back(Units(1, 1, 1, unit));
    }
    // Counts how often the comparison with the decoding's own text really ran.
    int sameRuleTexts = 0;
    for (const Settings& s : settings) {
        for (int k = 1; k <= kParameterCount; ++k) {
            const int item = 2 * (k - 1);
            const ParameterUnit* row = UnitRow(ParameterOfByte(k), s);
            SCOPED_TRACE(testing::Message() << "item " << item << " units " << s.AirMeter << s.CoolantSensor
                                            << s.IdleValveUnit << s.ThrottleUnit);
            // Table and decoding must agree on whether a rule exists. The assertion has to stop
            // the test here, because the code below reads through both the row pointer and the
            // optional value.
            ASSERT_EQ(row != nullptr, AnalogValue(k, 0, s).has_value());
            if (row == nullptr) {
                EXPECT_EQ(ChannelScale(item, s), std::nullopt);
                EXPECT_EQ(ChannelValueText(item, std::vector<Frame>{WithByte(item, 0)}, 1, s), std::nullopt);
                continue;
            }
            EXPECT_EQ(ChannelScale(item, s), (ScaleTexts{row->Plot.Top, row->Plot.Middle, row->Plot.Bottom}));
            EXPECT_EQ(ChannelScale(item + 1, s), ChannelScale(item, s));
            // Equal digits and suffix are not enough: with a graph factor other than 1 the two
            // texts show different numbers. Turning one suffix into a std::string makes the
            // comparison go by characters.
            const bool sameRule = row->GraphFactor == 1 && row->GraphText.Digits == row->Text.Digits &&
                                  row->GraphText.Decimals == row->Text.Decimals &&
                                  std::string(row->GraphText.Suffix) == row->Text.Suffix;
            for (int b = 0; b <= 255; ++b) {
                const std::vector<Frame> frames{WithByte(item, b)};
                const auto raw = static_cast<uint8_t>(b);
                // The factor is applied to the decoded value before it is cut to its digits; the
                // other way round would multiply the rounding error.
                const std::string expected = FixedText(*AnalogValue(k, raw, s) * row->GraphFactor,
                                                       row->GraphText.Digits, row->GraphText.Decimals) +
                                             row->GraphText.Suffix;
                ASSERT_EQ(ChannelValueText(item, frames, 1, s), expected) << "B " << b;
                if (sameRule) {
                    ASSERT_EQ(ChannelValueText(item, frames, 1, s), AnalogText(k, raw, s)) << "B " << b;
                    ++sameRuleTexts;
                }
            }
        }
    }
    // Without this the test would also pass if no row met the condition above and nothing had been
    // compared.
    EXPECT_GT(sameRuleTexts, 0);
    for (size_t i = 0; i < kStatusBitCount; ++i) {
        const StatusBit& status = kStatusBits[i];
        // The order of the table fixes the item numbers: entry 0 is item 20. Moving an entry would
        // change which bit an item shows.
        const int item = 20 + static_cast<int>(i);
        std::vector<Frame> frames(2);
        (status.Byte == 11 ? frames[1].Flags11 : frames[1].Flags12)[static_cast<size_t>(status.Bit)] = true;
        EXPECT_EQ(ChannelValueText(item, frames, 1, Units()), status.ShortClear);
        EXPECT_EQ(ChannelValueText(item, frames, 2, Units()), status.ShortSet);
        EXPECT_EQ(ChannelScale(item, Units()), (ScaleTexts{status.ShortSet, "", status.ShortClear}));
        EXPECT_EQ(ChannelListTexts(Units())[static_cast<size_t>(item)], status.Label);
    }
}

// Imperial units change only texts: every item's row of every byte is the metric row (the same
// byte on the same pixel), and the scale and cursor texts are the table's imperial ones: the
// converted value written with the imperial digits and suffix, the decoding's own text wherever
// the graph's rule is the main column's.
TEST_F(ChannelItemsTest, ImperialUnitsChangeTextsNotRows) {
    // Counts the texts really compared with the imperial decoding, so that a table without
    // imperial forms cannot pass unnoticed.
    int converted = 0;
    for (int unit = 0; unit <= 7; ++unit) {
        for (Settings metric : {Units(unit, 1), Units(1, unit), Units(unit, unit, unit, unit)}) {
            // The copy differs in the unit system alone, so a difference in the results can come
            // only from that.
            Settings imperial = metric;
            imperial.Units = UnitSystem::Imperial;
            for (int item = 0; item < kChannelOffItem; ++item) {
                SCOPED_TRACE(testing::Message() << "item " << item << " units " << unit);
                if (item >= 20) {
                    std::vector<Frame> frames(2);
                    const StatusBit& status = kStatusBits[static_cast<size_t>(item - 20)];
                    (status.Byte == 11 ? frames[1].Flags11
                                       : frames[1].Flags12)[static_cast<size_t>(status.Bit)] = true;
                    // A bit has nothing to convert, so both levels and the scale must stay as they
                    // are.
                    EXPECT_EQ(ChannelRow(item, frames, 1, imperial), ChannelRow(item, frames, 1, metric));
                    EXPECT_EQ(ChannelRow(item, frames, 2, imperial), ChannelRow(item, frames, 2, metric));
                    EXPECT_EQ(ChannelScale(item, imperial), ChannelScale(item, metric));
                    continue;
                }
                for (int b = 0; b <= 255; ++b) {
                    // Three equal frames with the middle one asked for give the averaged items a
                    // neighbour on each side. Where a setting has no rule, the comparison holds
                    // when both sides are empty.
                    const std::vector<Frame> frames(3, WithByte(item, b));
                    ASSERT_EQ(ChannelRow(item, frames, 2, imperial), ChannelRow(item, frames, 2, metric));
                }
                // For averaged items the rows are compared and the texts are left out; the
                // expected text below is built from one single frame.
                if (item % 2 == 1) {
                    continue;
                }
                const int k = item / 2 + 1;
                // The row is looked up with the metric settings, since the unit system does not
                // choose a row. Shown then picks the imperial or the metric form of that row.
                const ParameterUnit* row = UnitRow(ParameterOfByte(k), metric);
                if (row == nullptr) {
                    EXPECT_EQ(ChannelScale(item, imperial), std::nullopt);
                    continue;
                }
                const ShownRow shown = Shown(*row, imperial);
                EXPECT_EQ(ChannelScale(item, imperial), (ScaleTexts{shown.Top, shown.Middle, shown.Bottom}));
                // The check goes both ways: a row with an imperial form must change its scale, and
                // a row without one must keep it.
                EXPECT_EQ(ChannelScale(item, imperial) != ChannelScale(item, metric),
                          row->Imperial != nullptr);
                for (int b = 0; b <= 255; ++b) {
                    const std::vector<Frame> frames{WithByte(item, b)};
                    const auto raw = static_cast<uint8_t>(b);
                    // The graph factor comes before the conversion, because a conversion may add
                    // an offset, as Fahrenheit does, and factor and offset cannot change places.
                    const std::string expected =
                        FixedText(ShownValue(*row, Decoded(*row, raw) * row->GraphFactor, imperial),
                                  shown.GraphText.Digits, shown.GraphText.Decimals) +
                        shown.GraphText.Suffix;
                    ASSERT_EQ(ChannelValueText(item, frames, 1, imperial), expected) << "B " << b;
                    // The decoding's text can be expected only where factor, digits, decimals and
                    // suffix all match the main column's rule. The rest has been checked against
                    // the built text above.
                    if (row->Imperial != nullptr && row->GraphFactor == 1 &&
                        shown.GraphText.Digits == shown.Text.Digits &&
                        shown.GraphText.Decimals == shown.Text.Decimals &&
                        std::string(shown.GraphText.Suffix) == shown.Text.Suffix) {
                        ASSERT_EQ(ChannelValueText(item, frames, 1, imperial), AnalogText(k, raw, imperial));
                        ++converted;
                    }
                }
            }
        }
    }
    EXPECT_GT(converted, 0);
}

// The imperial scale texts are the metric scale texts' numbers converted, with as many digits as
// those show (one decimal where the whole number would show fewer).
TEST_F(ChannelItemsTest, ImperialScaleTexts) {
    struct Case {
        int item;
        Settings settings;
        ScaleTexts texts;
    };
    Settings imperial;
    imperial.Units = UnitSystem::Imperial;
    // Varies the two settings that matter here, air meter and coolant sensor, and leaves the idle
    // valve and throttle at 1.
    auto with = [&](int airMeter, int coolant = 1) {
        Settings s = Units(airMeter, coolant);
        s.Units = UnitSystem::Imperial;
        return s;
    };
    // 100 km/h is 62.14 mph: the whole number would show two digits where the metric text has
    // three, so a decimal is added, "62,1". 66 kPa is 19.49 inches and has two digits already, so
    // it stays "19". Item 8 at setting 5 and item 0 keep their metric texts.
    const Case cases[] = {
        {14, imperial, {"124миль/ч", "62,1миль/ч", "0миль/ч"}}, // 200 and 100 km/h
        {10, imperial, {"302F", "122F", "-58F"}},               // 150, 50 and -50 °C
        {10, with(1, 2), {"302F", "122F", "-58F"}},
        {8, with(1), {"39,3дюйм", "19дюйм", "0дюйм"}},     // 133 and 66 kPa
        {8, with(2), {"39,37дюйм", "19,69дюйм", "0дюйм"}}, // 1000 and 500 mmHg
        {8, with(3), {"59,1дюйм", "29,5дюйм", "0дюйм"}},   // 200 and 100 kPa
        {8, with(4), {"59,06дюйм", "29,53дюйм", "0дюйм"}}, // 1500 and 750 mmHg
        {8, with(5), {"200гр/с", "100гр/с", "0гр/с"}},
        {0, imperial, {"30мс", "15мс", "0мс"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelScale(c.item, c.settings), c.texts) << c.item;
    }
    // The numbers as the conversions give them.
    EXPECT_EQ(FixedText(200 / 1.609344L, 3, 0), "124");
    // The arguments after the value are the digits shown in total and the decimals among them:
    // 62.137 with 3 and 1 gives "62,1".
    EXPECT_EQ(FixedText(100 / 1.609344L, 3, 1), "62,1");
    EXPECT_EQ(FixedText(133 / 3.386389L, 3, 1), "39,3");
    EXPECT_EQ(FixedText(66 / 3.386389L, 2, 0), "19");
    EXPECT_EQ(FixedText(200 / 3.386389L, 3, 1), "59,1");
    EXPECT_EQ(FixedText(100 / 3.386389L, 3, 1), "29,5");
    EXPECT_EQ(FixedText(1000 / 25.4L, 4, 2), "39,37");
    EXPECT_EQ(FixedText(500 / 25.4L, 4, 2), "19,69");
    EXPECT_EQ(FixedText(1500 / 25.4L, 4, 2), "59,06");
    EXPECT_EQ(FixedText(750 / 25.4L, 4, 2), "29,53");
    // The long double at the start keeps the whole expression out of integer arithmetic: -50 * 9 /
    // 5 is -90, plus 32 is -58. The minus sign does not count as a digit.
    EXPECT_EQ(FixedText(-50.0L * 9 / 5 + 32, 2, 0), "-58");
}
