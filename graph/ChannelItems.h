#pragma once
// The graph channels' items: what each of the 33 entries of a channel list plots, on which fixed
// pixel scale, with which three scale texts and which value text at the cursor.
//
// Items, numbered as the lists hold them: 2(k - 1) is analog parameter k (k = 1..10, byte A_k),
// 2(k - 1) + 1 its seven-frame average, 20..31 the twelve status bits, 32 the empty item (the
// channel is off). Rows are plot rows (y downward, 0..200 inside the plot); a row outside that
// range is simply clipped by the drawing, never clamped here.
//
// Averages take the frames f - 3..f + 3 that lie in the recording. The injection-time average
// (item 1) sums round(B * 0.83) over them and always divides by 7, so its curve drops toward the
// bottom at the recording's first and last three frames.
// The other averaged items (3, 5, ..., 19) take the mean of their parameter's own rows (rounded
// half to even) and of its values over the frames present, so they keep their level at the
// recording's edges. Every averaged item's value text is the mean value over the frames present,
// written as its parameter's value text.
//
// Pure functions of their arguments; they read the unit settings passed at the moment of the
// call, so a change of units shows at the next redraw. Any thread.
#include "recording/Frame.h"
#include "settings/Settings.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr int kChannelItemCount = 33;
constexpr int kChannelOffItem = 32;

// The 33 texts of every channel list, built from the main window's label lines 1..22 under s:
// line k, then line k + "-(усреднён)" for k = 1..10, lines 11..22, one empty text.
std::array<std::string, kChannelItemCount> ChannelListTexts(const Settings& s);

struct ScaleTexts {
    std::string Top;
    std::string Middle;
    std::string Bottom;

    bool operator==(const ScaleTexts&) const = default;
};

// The item's three scale texts; nullopt when the item draws nothing under s (the empty item, an
// item outside 0..32, a unit setting outside its listed values).
std::optional<ScaleTexts> ChannelScale(int item, const Settings& s);

// frames holds frames 1..FrameCount as elements 0..FrameCount - 1.
//
// The row of frame f; nullopt when the item draws nothing under s or f lies outside the recording.
std::optional<int> ChannelRow(int item, std::span<const Frame> frames, int f, const Settings& s);
// The rows of frames S..S + count - 1 into rows (resized to count); false, rows emptied, when
// the item draws nothing under s or any of those frames lies outside the recording.
bool ChannelRows(int item, std::span<const Frame> frames, int S, int count, const Settings& s,
                 std::vector<int>& rows);
// The value text at frame f (FixedText with the graph's own decimals and suffixes, or a status
// word); nullopt when the item has no value rule under s or f lies outside the recording.
std::optional<std::string> ChannelValueText(int item, std::span<const Frame> frames, int f,
                                            const Settings& s);
