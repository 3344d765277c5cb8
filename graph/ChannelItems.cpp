/*
 * Maps an item number to its list text, scale texts, plot row and cursor text. The number alone
 * picks the route: 20..31 lead to the status table, even numbers up to 18 to an analog parameter,
 * and odd ones to an average built on the even item just below. HasRow decides whether an item
 * draws under the settings, and the row functions ask it before they dereference what FrameRow
 * returns. Unit rows are looked up again on each call, so nothing has to be refreshed when the
 * settings change.
 */
#include "graph/ChannelItems.h"

#include "graph/PlotGeometry.h"
#include "recording/Decode.h"
#include "recording/DisplayLines.h"
#include "recording/ParameterTable.h"
#include "recording/StatusBits.h"
#include "textio/CoreText.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsStatus(int item) {
    return item >= 20 && item <= 31;
}
// The upper bound matters as much as the parity: 32, the empty item, is even too.
bool IsAnalog(int item) {
    return item >= 0 && item <= 18 && item % 2 == 0;
}
bool IsAveraged(int item) {
    return item >= 1 && item <= 19 && item % 2 == 1;
}

// Call only when IsStatus(item) holds: the index is not checked, and an item below 20 would wrap
// to a huge one.
const StatusBit& StatusOf(int item) {
    return kStatusBits[static_cast<size_t>(item - 20)];
}

// The parameter of an analog item or of its average.
Parameter ParameterOf(int item) {
    // Integer division brings an item and its average together: 4 and 5 both give byte 3, 18 and
    // 19 both give byte 10.
    return ParameterOfByte(item / 2 + 1);
}

int Ceil(long double v) {
    return static_cast<int>(std::ceil(v));
}

// The row of raw byte b, whose value is value, on the unit row's pixel scale.
int PlotRow(const PlotScale& plot, int b, long double value) {
    const auto B = static_cast<long double>(b);
    switch (plot.Shape) {
    case PlotScale::Form::RawUp:
        return 199 - b;
    case PlotScale::Form::RawTimesCeil:
        return 199 - Ceil(B * plot.Scale);
    case PlotScale::Form::DropOverCeil:
        // The ceiling covers the whole difference here, so a fraction moves the point down. A
        // quotient of 10.2 gives Ceil(188.8) = 189, whereas RawOverCeil gives 199 - 11 = 188.
        return Ceil(199 - B / plot.Scale);
    case PlotScale::Form::RawOverCeil:
        return 199 - Ceil(B / plot.Scale);
    case PlotScale::Form::DropTimesRound:
        // Rounding comes after the subtraction, which decides ties: a product of 10.5 gives 188.5
        // and so row 188, while rounding the product first would give 189.
        return static_cast<int>(RoundHalfEven(199 - B * plot.Scale));
    case PlotScale::Form::ValueBelowCeil:
        break;
    }
    // Only ValueBelowCeil gets here. It is the one form that plots the decoded value, measured
    // from ZeroRow, instead of the raw byte.
    return plot.ZeroRow - Ceil(value);
}

// Row of one frame for an analog or status item; nullopt when the item draws nothing under s.
std::optional<int> FrameRow(int item, const Frame& fr, const Settings& s) {
    if (IsStatus(item)) {
        return IsSet(StatusOf(item), fr) ? 2 : 198;
    }
    // Averages span several frames, so odd items have no row of their own here; callers pass the
    // even item.
    if (!IsAnalog(item)) {
        return std::nullopt;
    }
    const Parameter p = ParameterOf(item);
    const ParameterUnit* row = UnitRow(p, s);
    if (row == nullptr) {
        return std::nullopt;
    }
    const uint8_t b = RawOf(fr, p);
    return PlotRow(row->Plot, b, Decoded(*row, b));
}

// The graph's own value of an analog item: the decoded value times the row's graph factor.
long double AnalogItemValue(const ParameterUnit& row, const Frame& fr) {
    return Decoded(row, RawOf(fr, row.Param)) * row.GraphFactor;
}

// Frames f - 3..f + 3 that lie in 1..count.
int First(int f) {
    return std::max(f - 3, 1);
}
// With f inside 1..count the range holds at least f itself, so a mean over it never divides by
// zero. Frame 2 of 10 gives 1..5, five frames.
int Last(int f, int count) {
    return std::min(f + 3, count);
}

// Frame numbers start at 1 and elements at 0. There is no range check, so f must already have
// passed Inside.
const Frame& At(std::span<const Frame> frames, int f) {
    return frames[static_cast<size_t>(f - 1)];
}

// Each frame adds its injection time on item 0's scale, rounded half to even.
int InjectionAverageRow(std::span<const Frame> frames, int f) {
    // The unit is fixed at 0 instead of taken from the settings, so this curve stays the same
    // whichever units are chosen.
    const long double rowsPerStep = UnitRow(Parameter::InjectionTime, 0)->Plot.Scale;
    long double sum = 0;
    for (int j = First(f); j <= Last(f, static_cast<int>(frames.size())); ++j) {
        sum += RoundHalfEven(static_cast<long double>(RawOf(At(frames, j), Parameter::InjectionTime)) *
                             rowsPerStep);
    }
    // If each frame adds 70, a full window gives 490 / 7 = 70 and row 129; at frame 1 only four
    // frames add, giving 280 / 7 = 40 and row 159.
    return 199 - static_cast<int>(RoundHalfEven(sum / 7));
}

// The mean row of the averaged item's parameter over the frames present (call only when the
// parameter has a row rule under s).
int AveragedRow(int item, std::span<const Frame> frames, int f, const Settings& s) {
    const int first = First(f);
    const int last = Last(f, static_cast<int>(frames.size()));
    long double sum = 0;
    for (int j = first; j <= last; ++j) {
        sum += static_cast<long double>(*FrameRow(item - 1, At(frames, j), s));
    }
    // What is averaged are whole pixel rows, already rounded once by FrameRow. Rows 100 and 101
    // give 100.5, which goes to the even row 100.
    return static_cast<int>(RoundHalfEven(sum / static_cast<long double>(last - first + 1)));
}

bool HasRow(int item, const Settings& s) {
    // Item 1 passes without a look at the settings because InjectionAverageRow does not use them.
    if (IsStatus(item) || item == 1) {
        return true;
    }
    const int base = IsAveraged(item) ? item - 1 : item;
    // IsAnalog has to come first: it stops item 32 and numbers outside the list before ParameterOf
    // turns them into a parameter.
    return IsAnalog(base) && UnitRow(ParameterOf(base), s) != nullptr;
}

bool Inside(std::span<const Frame> frames, int f) {
    return f >= 1 && static_cast<size_t>(f) <= frames.size();
}

} // namespace

std::array<std::string, kChannelItemCount> ChannelListTexts(const Settings& s) {
    // Only the labels are used, so a blank frame will do. Label 0 is skipped below.
    const DisplayText lines = FrameLines(Frame{}, 1, 1, s);
    std::array<std::string, kChannelItemCount> texts;
    for (size_t k = 1; k <= 10; ++k) {
        texts[2 * (k - 1)] = lines.Labels[k];
        texts[2 * (k - 1) + 1] = lines.Labels[k] + InLanguage("Graph", DVG_TEXT("Graph", "-(усреднён)"), s);
    }
    for (size_t k = 11; k <= 22; ++k) {
        // Labels 11..22 land on items 20..31; element 32 is never assigned and stays empty.
        texts[k + 9] = lines.Labels[k];
    }
    return texts;
}

std::optional<ScaleTexts> ChannelScale(int item, const Settings& s) {
    if (IsStatus(item)) {
        const StatusBit& status = StatusOf(item);
        // The word for a set bit goes on top because FrameRow draws a set bit at row 2 and a clear
        // one at row 198.
        return ScaleTexts{StatusShortWord(status, true, s), "", StatusShortWord(status, false, s)};
    }
    if (!HasRow(item, s)) {
        return std::nullopt;
    }
    const ShownRow shown = Shown(*UnitRow(ParameterOf(item), s), s);
    return ScaleTexts{shown.Top, shown.Middle, shown.Bottom};
}

std::optional<int> ChannelRow(int item, std::span<const Frame> frames, int f, const Settings& s) {
    if (!Inside(frames, f) || !HasRow(item, s)) {
        return std::nullopt;
    }
    // Must precede the IsAveraged test: 1 is odd as well and would otherwise get the plain mean.
    if (item == 1) {
        return InjectionAverageRow(frames, f);
    }
    if (IsAveraged(item)) {
        return AveragedRow(item, frames, f, s);
    }
    return FrameRow(item, At(frames, f), s);
}

bool ChannelRows(int item, std::span<const Frame> frames, int S, int count, const Settings& s,
                 std::vector<int>& rows) {
    rows.clear();
    // Checking the first and last frame is enough, since the frames between them are consecutive.
    // A count of 0 succeeds with empty rows, whatever S is, as long as the item draws.
    if (count < 0 || !HasRow(item, s) ||
        (count > 0 && (!Inside(frames, S) || !Inside(frames, S + count - 1)))) {
        return false;
    }
    rows.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int f = S + i;
        int row;
        if (item == 1) {
            row = InjectionAverageRow(frames, f);
        } else if (IsAveraged(item)) {
            row = AveragedRow(item, frames, f, s);
        } else {
            // The dereference relies on the HasRow test above having passed with the same s.
            row = *FrameRow(item, At(frames, f), s);
        }
        rows[static_cast<size_t>(i)] = row;
    }
    return true;
}

std::optional<std::string> ChannelValueText(int item, std::span<const Frame> frames, int f,
                                            const Settings& s) {
    if (!Inside(frames, f)) {
        return std::nullopt;
    }
    if (IsStatus(item)) {
        const StatusBit& status = StatusOf(item);
        return std::string(StatusShortWord(status, IsSet(status, At(frames, f)), s));
    }
    // Item 1 gets no special case here. At frame 1 its text is the mean of the frames present,
    // while its curve still divides by seven, so the two differ near the edges.
    const int base = IsAveraged(item) ? item - 1 : item;
    if (!IsAnalog(base)) {
        return std::nullopt;
    }
    const ParameterUnit* row = UnitRow(ParameterOf(base), s);
    if (row == nullptr) {
        return std::nullopt;
    }
    long double value;
    if (IsAveraged(item)) {
        const int first = First(f);
        const int last = Last(f, static_cast<int>(frames.size()));
        long double sum = 0;
        for (int j = first; j <= last; ++j) {
            sum += AnalogItemValue(*row, At(frames, j));
        }
        value = sum / static_cast<long double>(last - first + 1);
    } else {
        value = AnalogItemValue(*row, At(frames, f));
    }
    const ValueText text = Shown(*row, s).GraphText;
    // ShownValue and the text format are applied once, after averaging, so an item and its average
    // are written alike and the mean is not built from rounded numbers.
    return FixedText(ShownValue(*row, value, s), text.Digits, text.Decimals) + text.Suffix;
}
