/*
 * Pins down the arithmetic of a graph's visible window over a recording: its length, first frame,
 * cursor and the upper limits of the last two. Frames are numbered from 1 while the cursor is an
 * offset from 0, so Start + Cursor is the current frame and Start + Length - 1 the last visible
 * one. Tables of worked cases compare whole views, and one exhaustive sweep checks the limits on
 * small recordings. The remaining tests cover the texts around the window: the offered lengths,
 * the parsing of a typed length and the title. The tests share no state and run in any order.
 */
#include "graph/GraphView.h"

#include <gtest/gtest.h>

#include <climits>

// GoogleTest finds it by argument lookup: GraphView lives in the global namespace.
void PrintTo(const GraphView& v, std::ostream* os) {
    *os << "{Length " << v.Length << ", Start " << v.Start << ", Cursor " << v.Cursor << ", StartMax "
        << v.StartMax << ", CursorMax " << v.CursorMax << "}";
}

namespace {

// Builds an expected view in one line; the arguments follow the field order, so View(50, 475, 25,
// 951, 49) reads as frames 475..524 with the cursor on 500.
GraphView View(int N, int S, int c, int SMax, int CMax) {
    GraphView v;
    v.Length = N;
    v.Start = S;
    v.Cursor = c;
    v.StartMax = SMax;
    v.CursorMax = CMax;
    return v;
}

// The typed length is first limited to 1..M, then half of it is put before P and the start is
// limited to 1..M - length + 1. For 50 at P 500: 500 - 25 = 475, cursor 25. For 10 at P 1000: 1000
// - 5 = 995 exceeds the largest start 991, so the window starts there and the cursor moves to 9.
TEST(GraphView, LengthChangeCentresTheCursorFrame) {
    struct Case {
        int typed, P, M;
        GraphView view;
    };
    const Case cases[] = {
        {50, 10, 1000, View(50, 1, 9, 951, 49)},     // near the start: frames 1..50
        {50, 500, 1000, View(50, 475, 25, 951, 49)}, // frames 475..524
        {10, 3, 1000, View(10, 1, 2, 991, 9)},
        {10, 1000, 1000, View(10, 991, 9, 991, 9)}, // at the end: the window's last frame
        {300, 40, 100, View(100, 1, 39, 1, 99)},    // longer than the recording: the whole of it
        {100, 100, 100, View(100, 1, 99, 1, 99)},   // the whole recording
        {1, 7, 10, View(1, 7, 0, 10, 0)},           // one frame: S = P - 1 would miss it
        {2, 7, 10, View(2, 6, 1, 9, 1)},
        {0, 7, 10, View(1, 7, 0, 10, 0)}, // below 1: one frame, still on P
        {-5, 1, 10, View(1, 1, 0, 10, 0)},
        {INT_MAX, 5, 2000, View(2000, 1, 4, 1, 1999)},
        {5, 1, 1, View(1, 1, 0, 1, 0)}, // a single frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << c.typed << " P " << c.P << " M " << c.M);
        const GraphView v = LengthChangeView(c.typed, c.P, c.M);
        EXPECT_EQ(v, c.view);
        // Checks the table itself as well: an expected view with a wrong start and cursor pair
        // fails here even if the function agrees with it.
        EXPECT_EQ(v.Start + v.Cursor, c.P) << "the cursor stays on the current frame";
    }
}

// Typed lengths run from below 1 to past the recording's end, so both limits are crossed for each
// M and every P. ASSERT rather than EXPECT ends the test at the first broken rule instead of
// reporting it for each later combination.
TEST(GraphView, EveryLengthChangeFitsTheRecording) {
    for (int M : {1, 2, 3, 7, 100}) {
        for (int typed = -2; typed <= M + 2; ++typed) {
            for (int P = 1; P <= M; ++P) {
                const GraphView v = LengthChangeView(typed, P, M);
                ASSERT_GE(v.Length, 1);
                ASSERT_GE(v.Start, 1);
                // The last visible frame must exist: with M 100 and length 50, the start may reach
                // 51, which shows 51..100.
                ASSERT_LE(v.Start + v.Length - 1, M);
                ASSERT_LE(v.Start, v.StartMax);
                ASSERT_EQ(v.StartMax, M - v.Length + 1);
                ASSERT_GE(v.Cursor, 0);
                ASSERT_LE(v.Cursor, v.CursorMax);
                ASSERT_EQ(v.CursorMax, v.Length - 1);
            }
        }
    }
}

// A frame before the window becomes its start; one after it becomes its end, so the start is frame
// - cursorMax, as in 500 - 9 = 491. A frame already visible, both edges included, leaves the start
// alone, so the graph doesn't jump.
TEST(GraphView, TheWindowMovesAsLittleAsItMustToShowAFrame) {
    struct Case {
        int frame, start, cursorMax, expected;
    };
    // Each element names Case because the loop deduces its list type from them; bare braces would
    // not compile.
    for (const Case& c : {
             Case{15, 10, 9, 10}, // inside: stays
             Case{10, 10, 9, 10}, // the first frame of the window
             Case{19, 10, 9, 10}, // the last frame of the window
             Case{9, 10, 9, 9},   // one before: the window starts with it
             Case{1, 10, 9, 1},
             Case{20, 10, 9, 11}, // one after: the window ends with it
             Case{500, 10, 9, 491},
             Case{7, 7, 0, 7}, // a window of one frame
             Case{8, 7, 0, 8},
         }) {
        EXPECT_EQ(StartShowingFrame(c.frame, c.start, c.cursorMax), c.expected)
            << c.frame << " from " << c.start << " with " << c.cursorMax;
    }
}

// 51 / 5 = 10.2 gives 11. Rounding up also keeps the step at 1 or more for lengths below 5, where
// rounding down would give 0.
TEST(GraphView, PageStepIsAFifthRoundedUp) {
    EXPECT_EQ(LengthPageStep(1), 1);
    EXPECT_EQ(LengthPageStep(5), 1);
    EXPECT_EQ(LengthPageStep(6), 2);
    EXPECT_EQ(LengthPageStep(50), 10);
    EXPECT_EQ(LengthPageStep(51), 11);
    EXPECT_EQ(LengthPageStep(2000), 400);
}

// The cursor offset is half the length rounded up, but no more than length - 1: 7 gives 4, while 1
// would give 1 and is held at 0. As an offset from 0, 500 means frame 501.
TEST(GraphView, OpeningShowsTheWholeRecordingWithTheCursorInTheMiddle) {
    EXPECT_EQ(OpeningView(1000), View(1000, 1, 500, 1, 999)); // cursor frame 501
    EXPECT_EQ(OpeningView(2000), View(2000, 1, 1000, 1, 1999));
    EXPECT_EQ(OpeningView(7), View(7, 1, 4, 1, 6));
    EXPECT_EQ(OpeningView(2), View(2, 1, 1, 1, 1));
    EXPECT_EQ(OpeningView(1), View(1, 1, 0, 1, 0)); // ceil(1/2) = 1 does not fit one frame
}

// The length is 50 or the whole recording if that is shorter, and the start is count - length + 1:
// 120 - 50 + 1 = 71. The cursor sits at its maximum, on the newest frame.
TEST(GraphView, FollowLiveShowsTheLastFiftyFrames) {
    EXPECT_EQ(FollowLiveView(120), View(50, 71, 49, 71, 49)); // frames 71..120, cursor on 120
    EXPECT_EQ(FollowLiveView(51), View(50, 2, 49, 2, 49));
    EXPECT_EQ(FollowLiveView(50), View(50, 1, 49, 1, 49));
    EXPECT_EQ(FollowLiveView(30), View(30, 1, 29, 1, 29));
    EXPECT_EQ(FollowLiveView(1), View(1, 1, 0, 1, 0));
    EXPECT_EQ(FollowLiveView(2000), View(50, 1951, 49, 1951, 49));
}

using List = std::vector<std::string>;

// The fixed steps that fit the recording come first, then the frame count itself. The count is
// added even when it equals a step, hence "1000" twice, except at 5, where one entry remains. An
// opening list below 5 frames is empty, whereas the deletion list for 3 still holds "5" and leaves
// the count out.
TEST(GraphView, LengthLists) {
    EXPECT_EQ(OpeningLengthList(1000), (List{"5", "10", "20", "50", "100", "200", "500", "1000", "1000"}));
    EXPECT_EQ(OpeningLengthList(2000),
              (List{"5", "10", "20", "50", "100", "200", "500", "1000", "2000", "2000"}));
    EXPECT_EQ(OpeningLengthList(10), (List{"5", "10", "10"}));
    EXPECT_EQ(OpeningLengthList(9), (List{"5", "9"}));
    EXPECT_EQ(OpeningLengthList(6), (List{"5", "6"}));
    EXPECT_EQ(OpeningLengthList(5), (List{"5"}));
    EXPECT_EQ(OpeningLengthList(4), List{});
    EXPECT_EQ(OpeningLengthList(1), List{});
    // After a deletion "5" heads the list whatever the count.
    EXPECT_EQ(DeletionLengthList(3), (List{"5"}));
    EXPECT_EQ(DeletionLengthList(99), (List{"5", "10", "20", "50", "99"}));
    EXPECT_EQ(DeletionLengthList(1999), (List{"5", "10", "20", "50", "100", "200", "500", "1000", "1999"}));
}

// Only "100" changes here, to the 99 frames that remain. A text that isn't replaced comes back
// character for character: "0100" keeps its leading zero and is not taken for 100, and an empty
// text stays empty.
TEST(GraphView, LengthTextAfterDeletion) {
    EXPECT_EQ(DeletionLengthText("100", 99), "99"); // the whole recording stays the whole recording
    EXPECT_EQ(DeletionLengthText("50", 99), "50");
    EXPECT_EQ(DeletionLengthText("99", 99), "99");
    EXPECT_EQ(DeletionLengthText("", 99), "");
    EXPECT_EQ(DeletionLengthText("0100", 99), "0100");
}

// Surrounding spaces, a sign and leading zeros are accepted, but the rest must be ASCII digits
// throughout. Numbers too large for an int stop at its limits instead of being refused, so a huge
// entry still counts as a length and LengthChangeView can cut it to the recording.
TEST(GraphView, ParsesTypedLengths) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"300", 300},
        {"1", 1},
        {" 12 ", 12},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"99999999999999", INT_MAX},
        {"-99999999999999", INT_MIN},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"abc", std::nullopt},
        {"1x", std::nullopt},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {"1.5", std::nullopt},
        {"１", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseWindowLength(text), value) << '"' << text << '"';
}

// The second number is the last visible frame, start + length - 1: 71 + 50 - 1 = 120.
TEST(GraphView, Title) {
    EXPECT_EQ(GraphTitle(1, 1000), "Графики  с 1 по 1000 кадр");
    EXPECT_EQ(GraphTitle(71, 50), "Графики  с 71 по 120 кадр");
    EXPECT_EQ(GraphTitle(1, 1), "Графики  с 1 по 1 кадр");
}

} // namespace
