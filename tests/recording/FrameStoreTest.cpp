/*
 * Checks the frame table through TakeFrame and DeleteFrame: how a received frame becomes a stored
 * one, which slot it gets and how the counts move. Rx and LineBits build the input, TakeFrame
 * stores it, and the tests read it back through the store's index operator, which counts from 1.
 * NextFrame chooses the slot and FrameCount follows it, so tests that take frames set NextFrame
 * first. Fixture tests each own a store; only the final test reads the process-wide TheFrameStore.
 */
#include "recording/FrameStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Bits of one byte in the order the line sends them: data bit 1 (least significant) first.
std::array<bool, 8> LineBits(uint8_t value) {
    std::array<bool, 8> bits{};
    for (size_t j = 0; j < 8; ++j) {
        // Element j holds the bit of weight 2^j: the value 6 gives false, true, true, then five
        // times false.
        bits[j] = (value >> j) & 1;
    }
    return bits;
}

// The same seed gives the same frame again, so a test can repeat an intake exactly. Data bytes
// wrap at 256: seed 99 makes Data[11] 99 + 187 = 286, stored as 30.
RxFrame Rx(uint8_t seed) {
    RxFrame rx;
    for (size_t i = 0; i < 12; ++i) {
        rx.Data[i] = LineBits(static_cast<uint8_t>(seed + 17 * i));
        rx.Ident[i] = ((seed + i) % 3) == 0;
    }
    rx.TailBit = seed % 2 == 1;
    return rx;
}

class FrameStoreTest : public ::testing::Test {
protected:
    // The store is large; a fresh one per test keeps TheFrameStore out of it.
    std::unique_ptr<FrameStore> owned_ = std::make_unique<FrameStore>();
    // Must stay declared after owned_: members are initialised in declaration order, and this one
    // dereferences the pointer.
    FrameStore& store_ = *owned_;

    // Continues from whatever NextFrame holds, so a second call appends. Seeds wrap at 256 but
    // times do not.
    void Take(int count, int seedBase = 0) {
        for (int i = 0; i < count; ++i) {
            TakeFrame(store_, Rx(static_cast<uint8_t>(seedBase + i)), 1000 * (seedBase + i));
        }
    }
};

TEST_F(FrameStoreTest, StartUpTakesTheEmptyRecordAsFrameOne) {
    store_.NextFrame = 1;
    EXPECT_EQ(TakeFrame(store_, RxFrame{}, 12345), 1);
    EXPECT_EQ(store_.FrameCount, 1);
    EXPECT_EQ(store_.NextFrame, 2);
    Frame expected;
    expected.FrameTime = 12345;
    EXPECT_EQ(store_[1], expected); // all bytes 0, all bits clear
}

TEST_F(FrameStoreTest, IntakeAssemblesBytesLsbFirstAndCopiesEveryField) {
    RxFrame rx;
    rx.Data[0] = {true, false, false, false, false, false, false, false}; // first bit only: 1
    rx.Data[1] = {false, false, false, false, false, false, false, true}; // last bit only: 128
    // 0xA5 is 10100101, the same read from either end, so it checks the value only; the two
    // single-bit bytes above settle the bit order.
    rx.Data[2] = LineBits(0xA5);
    rx.Data[9] = LineBits(255);
    // The last two groups are not assembled into numbers: they stay bit by bit as Flags11 and
    // Flags12.
    rx.Data[10] = {true, false, false, false, false, true, false, false};
    rx.Data[11] = {false, true, true, false, false, false, false, true};
    for (size_t i = 0; i < 12; ++i) {
        rx.Ident[i] = i % 2 == 0;
    }
    rx.TailBit = true;
    // Starting at slot 7 of an unused store shows that FrameCount takes the number of the slot
    // just filled, not the number of intakes.
    store_.NextFrame = 7;
    ASSERT_EQ(TakeFrame(store_, rx, 42), 7);
    const Frame& f = store_[7];
    // The received arrays count from 0 and the stored ones from 1, so Data[9] is found in
    // Analog[10].
    EXPECT_EQ(f.Analog[1], 1);
    EXPECT_EQ(f.Analog[2], 128);
    EXPECT_EQ(f.Analog[3], 0xA5);
    EXPECT_EQ(f.Analog[10], 255);
    EXPECT_EQ(f.Flags11, rx.Data[10]);
    EXPECT_EQ(f.Flags12, rx.Data[11]);
    for (size_t i = 1; i <= 12; ++i) {
        EXPECT_EQ(f.Ident[i], rx.Ident[i - 1]) << i;
    }
    EXPECT_TRUE(f.TailBit);
    EXPECT_EQ(f.FrameTime, 42);
    EXPECT_EQ(store_.FrameCount, 7);
    EXPECT_EQ(store_.NextFrame, 8);
}

// Every reason the receiver gives marks the frame; a clean frame taken into a slot that held a
// suspect one clears the mark, so a new reading never inherits the marks of the last.
TEST_F(FrameStoreTest, IntakeKeepsTheReceiversSuspectMark) {
    store_.NextFrame = 1;
    const uint8_t faults[] = {kFaultLateSample, kFaultStopCell, kFaultFailedRead, kFaultLateEdge,
                              kFaultStopCell | kFaultLateEdge};
    for (uint8_t fault : faults) {
        RxFrame rx = Rx(fault);
        rx.Faults = fault;
        const int n = TakeFrame(store_, rx, 1000);
        EXPECT_TRUE(store_[n].Suspect) << int{fault};
        Frame clean = store_[n];
        clean.Suspect = false;
        rx.Faults = 0;
        // Points the intake back at the slot just filled. The second intake then overwrites the
        // suspect frame, and the comparison proves that the mark is the only difference between
        // the two.
        store_.NextFrame = n;
        TakeFrame(store_, rx, 1000);
        EXPECT_EQ(store_[n], clean) << "the same frame received cleanly, " << int{fault};
    }
}

TEST_F(FrameStoreTest, NewReadingAfterLongLoadCountsFromOneAndLeavesOldSlots) {
    // A loaded recording of 500 frames.
    for (int n = 1; n <= 500; ++n) {
        store_[n].Analog[1] = static_cast<uint8_t>(n);
    }
    store_.FrameCount = 500;
    store_.NextFrame = 501;
    // Start of reading, three frames.
    store_.NextFrame = 1;
    Take(3, 10);
    EXPECT_EQ(store_.FrameCount, 3);
    EXPECT_EQ(store_.NextFrame, 4);
    // The third frame has seed 10 + 2, hence the time 1000 * 12.
    EXPECT_EQ(store_[3].FrameTime, 12000);
    EXPECT_EQ(store_[4].Analog[1], 4); // stale, beyond FrameCount
    EXPECT_EQ(store_[500].Analog[1], 500 % 256);
}

TEST_F(FrameStoreTest, CapacityStopsAtMaxFrames) {
    store_.NextFrame = 1;
    Take(kMaxFrames);
    EXPECT_EQ(store_.FrameCount, kMaxFrames);
    EXPECT_EQ(store_.NextFrame, kMaxFrames + 1);
    // A copy, not a reference, so that an overwritten last slot would show in the comparison
    // below.
    const Frame last = store_[kMaxFrames];
    // No slot beyond the table: a stray hand-over changes nothing.
    EXPECT_EQ(TakeFrame(store_, Rx(99), 1), 0);
    EXPECT_EQ(store_.FrameCount, kMaxFrames);
    EXPECT_EQ(store_.NextFrame, kMaxFrames + 1);
    EXPECT_EQ(store_[kMaxFrames], last);
}

TEST_F(FrameStoreTest, SlotsAreRangeChecked) {
    EXPECT_THROW(store_[0], std::out_of_range);
    EXPECT_THROW(store_[kMaxFrames + 1], std::out_of_range);
    // The const view makes the call use the const index operator, which has to check the range as
    // well.
    EXPECT_THROW(std::as_const(store_)[-1], std::out_of_range);
    EXPECT_NO_THROW(store_[kMaxFrames]);
}

TEST_F(FrameStoreTest, DeleteInTheMiddleShiftsEveryField) {
    store_.NextFrame = 1;
    Take(5);
    // Six elements let the index equal the frame number; element 0 is unused.
    std::array<Frame, 6> before;
    for (int n = 1; n <= 5; ++n) {
        before[static_cast<size_t>(n)] = store_[n];
    }
    ASSERT_TRUE(DeleteFrame(store_, 2));
    EXPECT_EQ(store_.FrameCount, 4);
    EXPECT_EQ(store_.NextFrame, 6); // unchanged
    EXPECT_EQ(store_[1], before[1]);
    EXPECT_EQ(store_[2], before[3]);
    EXPECT_EQ(store_[3], before[4]);
    EXPECT_EQ(store_[4], before[5]);
    EXPECT_EQ(store_[5], before[5]); // the old last slot keeps its contents
}

TEST_F(FrameStoreTest, DeletionMovesTheSuspectMarkWithItsFrame) {
    store_.NextFrame = 1;
    for (int i = 1; i <= 5; ++i) {
        RxFrame rx = Rx(static_cast<uint8_t>(i));
        rx.Faults = i == 2 || i == 4 ? kFaultStopCell : 0;
        TakeFrame(store_, rx, i);
    }
    // Old frames 1, 3, 4, 5 remain after the first deletion and 3, 4, 5 after the second, so the
    // mark of old frame 4 travels from slot 4 to 3 to 2. Times equal the old numbers, so slot n
    // must read n + 2.
    ASSERT_TRUE(DeleteFrame(store_, 2)); // a suspect frame goes
    ASSERT_TRUE(DeleteFrame(store_, 1)); // a good one before the other suspect frame goes
    ASSERT_EQ(store_.FrameCount, 3);
    const std::array<bool, 4> want{false, false, true, false}; // [1..3]: frames 3, 4, 5 of before
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(store_[n].Suspect, want[static_cast<size_t>(n)]) << n;
        EXPECT_EQ(store_[n].FrameTime, n + 2) << n;
    }
}

TEST_F(FrameStoreTest, DeleteLastOnlyLowersTheCount) {
    store_.NextFrame = 1;
    Take(5);
    std::array<Frame, 6> before;
    for (int n = 1; n <= 5; ++n) {
        before[static_cast<size_t>(n)] = store_[n];
    }
    ASSERT_TRUE(DeleteFrame(store_, 5));
    EXPECT_EQ(store_.FrameCount, 4);
    // Runs to 5, one past the new count, to show that the dropped slot is not wiped either.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(store_[n], before[static_cast<size_t>(n)]) << n;
    }
}

TEST_F(FrameStoreTest, DeleteRefusedForTheOnlyFrameOrOutsideTheRecording) {
    store_.NextFrame = 1;
    Take(1);
    const Frame only = store_[1];
    EXPECT_FALSE(DeleteFrame(store_, 1));
    EXPECT_EQ(store_.FrameCount, 1);
    EXPECT_EQ(store_[1], only);
    // Appends in slots 2 and 3, which makes 4 the first number outside the recording.
    Take(2);
    EXPECT_FALSE(DeleteFrame(store_, 0));
    EXPECT_FALSE(DeleteFrame(store_, 4));
    EXPECT_EQ(store_.FrameCount, 3);
    EXPECT_STREQ(kDeleteLastFrameText, "Что удалять то собрались? Ничего же не останется ;)");
}

TEST(TheFrameStore, StartsEmptyWithFrameOne) {
    // The store begins with one default frame already counted, so its count starts at 1 and not at
    // 0.
    EXPECT_EQ(TheFrameStore.FrameCount, 1);
    EXPECT_EQ(TheFrameStore[1], Frame{});
}

} // namespace
