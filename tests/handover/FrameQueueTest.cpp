// The frame queue: order and completion times kept across the ring's wrap, a full ring counts
// what it refuses, and a producer thread racing a slow consumer loses nothing while there is room.
#include "handover/FrameQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

RxFrame Numbered(uint32_t n) {
    RxFrame f;
    for (size_t b = 0; b < 4; ++b)
        for (size_t j = 0; j < 8; ++j)
            f.Data[b][j] = ((n >> (8 * b + j)) & 1) != 0;
    return f;
}

uint32_t NumberOf(const RxFrame& f) {
    uint32_t n = 0;
    for (size_t b = 0; b < 4; ++b)
        for (size_t j = 0; j < 8; ++j)
            n |= static_cast<uint32_t>(f.Data[b][j]) << (8 * b + j);
    return n;
}

TEST(FrameQueue, KeepsOrderAndTimesAcrossTheWrap) {
    FrameQueue q;
    uint32_t pushed = 0, popped = 0;
    // Batches of different sizes move the indices around the ring several times.
    for (uint32_t batch : {1u, 7u, FrameQueue::kCapacity, 3u, FrameQueue::kCapacity - 1, 50u}) {
        for (uint32_t i = 0; i < batch; ++i, ++pushed)
            ASSERT_TRUE(q.Push(Numbered(pushed), 1000 + pushed));
        while (const std::optional<HandedFrame> f = q.Pop()) {
            EXPECT_EQ(NumberOf(f->Frame), popped);
            EXPECT_EQ(f->CompletedNs, 1000 + popped);
            ++popped;
        }
    }
    EXPECT_EQ(popped, pushed);
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Lost(), 0);
}

TEST(FrameQueue, AFullRingCountsTheFramesItRefusesAndKeepsTheOldOnes) {
    FrameQueue q;
    for (uint32_t i = 0; i < FrameQueue::kCapacity; ++i)
        ASSERT_TRUE(q.Push(Numbered(i), i));
    EXPECT_TRUE(q.Full());
    EXPECT_FALSE(q.Push(Numbered(999), 0));
    EXPECT_FALSE(q.Push(Numbered(998), 0));
    EXPECT_EQ(q.Lost(), 2);
    EXPECT_EQ(NumberOf(q.Pop()->Frame), 0u) << "the oldest frame is never overwritten";
    EXPECT_TRUE(q.Push(Numbered(1000), 0)) << "room again after one was taken";
    EXPECT_EQ(q.Lost(), 2);
    q.Reset();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Lost(), 0);
}

// Whatever the interleaving: every frame the producer could queue arrives once, in order, and
// every frame it could not is counted.
TEST(FrameQueue, AProducerThreadAndASlowConsumerAccountForEveryFrame) {
    FrameQueue q;
    constexpr uint32_t kFrames = 20'000;
    uint32_t accepted = 0;
    std::thread producer([&] {
        for (uint32_t i = 0; i < kFrames; ++i)
            accepted += q.Push(Numbered(i), i);
    });
    std::vector<uint32_t> got;
    bool done = false;
    while (!done) {
        done = got.size() + static_cast<size_t>(q.Lost()) == kFrames;
        while (const std::optional<HandedFrame> f = q.Pop())
            got.push_back(NumberOf(f->Frame));
        std::this_thread::yield();
        if (got.size() + static_cast<size_t>(q.Lost()) == kFrames)
            done = true;
    }
    producer.join();
    EXPECT_EQ(got.size(), accepted);
    for (size_t i = 1; i < got.size(); ++i)
        ASSERT_LT(got[i - 1], got[i]) << "out of order at " << i;
    EXPECT_EQ(got.size() + static_cast<size_t>(q.Lost()), kFrames);
}

} // namespace
