/*
 * Works out which frames the graph window shows and where its cursor stands when the length
 * changes, the window opens or live frames arrive. Each view function builds a fresh GraphView
 * from frame numbers and derives the bar limits from the final length, so the fields agree with
 * each other. ParseWindowLength limits a typed number only to int; LengthChangeView then bounds it
 * to the recording. The remaining functions supply the length box's texts and the title.
 */
#include "graph/GraphView.h"

#include "recording/ParameterTable.h"
#include "textio/CoreText.h"

#include <algorithm>
#include <climits>

namespace {

int CeilHalf(int n) {
    return n / 2 + n % 2;
}

bool Blank(char ch) {
    return ch == ' ' || ch == '\t';
}

// For 60 frames the list is 5, 10, 20, 50, 60. For 3 frames it is empty, or just 5 when fiveAlways
// is set.
std::vector<std::string> LengthList(int frameCount, bool fiveAlways) {
    std::vector<std::string> list;
    if (fiveAlways || frameCount > 4) {
        list.emplace_back("5");
    }
    static constexpr int kSteps[] = {10, 20, 50, 100, 200, 500, 1000, 2000};
    for (int step : kSteps) {
        if (frameCount > step - 1) {
            list.push_back(std::to_string(step));
        }
    }
    if (frameCount > 5) {
        list.push_back(std::to_string(frameCount));
    }
    return list;
}

} // namespace

std::optional<int> ParseWindowLength(std::string_view text) {
    while (!text.empty() && Blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && Blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches a lone sign as well as an empty or all-blank box.
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            return std::nullopt;
        }
        value = std::min<long long>(value * 10 + (ch - '0'), 1LL << 40); // saturate, no overflow
    }
    if (negative) {
        value = -value;
    }
    // The saturation cap lies beyond the int range, so an overlong number ends here as INT_MAX or,
    // with a minus, INT_MIN.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

GraphView LengthChangeView(int typed, int currentFrame, int frameCount) {
    // Must come before the clamps below, because std::clamp needs its lower bound not to exceed
    // its upper one.
    frameCount = std::max(frameCount, 1);
    currentFrame = std::clamp(currentFrame, 1, frameCount);
    GraphView v;
    // A length below 1 would give bar ranges that do not fit the recording: one frame is the least.
    v.Length = std::clamp(typed, 1, frameCount);
    // ceil(length / 2) back from the current frame; for one frame that would leave the current
    // frame outside the window, so the window never ends before it.
    v.Start = std::max(currentFrame - CeilHalf(v.Length), currentFrame - v.Length + 1);
    if (v.Start < 1) {
        v.Start = 1;
    }
    // Near the end the window slides back: length 10 around frame 99 of 100 starts at 94, would
    // end at 103, and moves to 91. Start cannot drop below 1, as Length is at most frameCount.
    if (v.Start + v.Length - 1 > frameCount) {
        v.Start = frameCount - v.Length + 1;
    }
    v.StartMax = frameCount - v.Length + 1;
    v.CursorMax = v.Length - 1;
    // Taken after both shifts, so the cursor stays on the current frame: 99 - 91 = 8 in that case.
    v.Cursor = currentFrame - v.Start;
    return v;
}

int StartShowingFrame(int frame, int start, int cursorMax) {
    if (frame < start) {
        return frame;
    }
    if (start + cursorMax < frame) {
        // Puts the frame at the window's last offset: with start 10 and cursorMax 9, frame 25
        // gives 16. The result is not checked against the recording.
        return frame - cursorMax;
    }
    return start;
}

int LengthPageStep(int length) {
    return length / 5 + (length % 5 != 0 ? 1 : 0);
}

GraphView OpeningView(int frameCount) {
    GraphView v;
    v.Length = std::max(frameCount, 1);
    v.Start = 1;
    v.StartMax = 1;
    v.CursorMax = v.Length - 1;
    // The minimum matters for a single frame, where the rounded-up half is 1 but the only offset
    // is 0.
    v.Cursor = std::min(CeilHalf(v.Length), v.CursorMax);
    return v;
}

GraphView FollowLiveView(int newestFrame) {
    newestFrame = std::max(newestFrame, 1);
    GraphView v;
    if (newestFrame > 50) {
        v.Length = 50;
        // The newest frame counts as one of the 50: at frame 51 the window is 2..51.
        v.Start = newestFrame - 49;
        v.StartMax = newestFrame - 49;
    } else {
        v.Length = newestFrame;
        v.Start = 1;
        v.StartMax = 1;
    }
    v.CursorMax = v.Length - 1;
    v.Cursor = v.Length - 1;
    return v;
}

std::vector<std::string> OpeningLengthList(int frameCount) {
    return LengthList(frameCount, false);
}

std::vector<std::string> DeletionLengthList(int frameCount) {
    return LengthList(frameCount, true);
}

std::string DeletionLengthText(const std::string& text, int frameCount) {
    // The comparison is on text, so a box holding the same number with a blank or sign keeps its
    // text.
    return text == std::to_string(frameCount + 1) ? std::to_string(frameCount) : text;
}

std::string GraphTitle(int start, int length) {
    return GraphTitle(start, length, Settings{});
}

std::string GraphTitle(int start, int length, const Settings& s) {
    return FillText(InLanguage("Graph", DVG_TEXT("Graph", "Графики  с %1 по %2 кадр"), s),
                    {std::to_string(start), std::to_string(start + length - 1)});
}
