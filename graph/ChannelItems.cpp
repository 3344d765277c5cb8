#include "graph/ChannelItems.h"

#include "graph/PlotGeometry.h"
#include "recording/Decode.h"
#include "recording/DisplayLines.h"

#include <algorithm>
#include <cmath>

namespace {

struct StatusItem {
    int byte; // 11 or 12
    int bit;
    const char* set;
    const char* clear;
};

constexpr StatusItem kStatusItems[12] = {
    {11, 0, "Вкл", "Откл"}, {11, 1, "Да", "Нет"},     {11, 4, "Да", "Нет"},     {11, 5, "Вкл", "Откл"},
    {11, 6, "Вкл", "Откл"}, {12, 0, "Вкл", "Откл"},   {12, 1, "Закр", "Откр"},  {12, 2, "Вкл", "Откл"},
    {12, 3, "Вкл", "Откл"}, {12, 4, "БОГАТ", "бедн"}, {12, 5, "БОГАТ", "бедн"}, {12, 7, "Хор", "Плохо"},
};

bool IsStatus(int item) {
    return item >= 20 && item <= 31;
}
bool IsAnalog(int item) {
    return item >= 0 && item <= 18 && item % 2 == 0;
}
bool IsAveraged(int item) {
    return item >= 1 && item <= 19 && item % 2 == 1;
}

bool StatusSet(int item, const Frame& fr) {
    const StatusItem& st = kStatusItems[item - 20];
    const auto& bits = st.byte == 11 ? fr.Flags11 : fr.Flags12;
    return bits[static_cast<size_t>(st.bit)];
}

uint8_t ByteOf(int item, const Frame& fr) {
    return fr.Analog[static_cast<size_t>(item / 2 + 1)];
}

int Ceil(long double v) {
    return static_cast<int>(std::ceil(v));
}

// Row of one frame for an analog or status item; nullopt when the item draws nothing under s.
std::optional<int> FrameRow(int item, const Frame& fr, const Settings& s) {
    if (IsStatus(item)) {
        return StatusSet(item, fr) ? 2 : 198;
    }
    const int b = ByteOf(item, fr);
    const auto B = static_cast<long double>(b);
    switch (item) {
    case 0:
        return 199 - Ceil(B * 0.83L);
    case 2:
        return 99 - Ceil(B * 0.47L - 30);
    case 4:
        if (s.IdleValveUnit == 1 || s.IdleValveUnit == 2) {
            return Ceil(199 - B / 1.28L);
        }
        return std::nullopt;
    case 6:
        return Ceil(199 - B / 2);
    case 8:
        if (s.AirMeter >= 1 && s.AirMeter <= 5) {
            return 199 - b;
        }
        if (s.AirMeter == 6) {
            return Ceil(199 - B / 1.28L);
        }
        return std::nullopt;
    case 10:
        return 149 - Ceil(CoolantCurve(s.CoolantSensor == 1 ? b : 255 - b));
    case 12:
        if (s.ThrottleUnit == 1) {
            return 199 - b;
        }
        if (s.ThrottleUnit == 2) {
            return static_cast<int>(RoundHalfEven(199 - B * 1.11L));
        }
        return std::nullopt;
    case 14:
        return 199 - b;
    case 16:
    case 18:
        return 199 - Ceil(B / 1.28L);
    default:
        return std::nullopt;
    }
}

struct ValueRule {
    int P;
    int D;
    const char* suffix;
};

std::optional<ValueRule> AnalogRule(int item, const Settings& s) {
    switch (item) {
    case 0:
        return ValueRule{4, 3, " мс."};
    case 2:
        return ValueRule{3, 1, " град."};
    case 4:
        if (s.IdleValveUnit == 1) {
            return ValueRule{3, 1, " %"};
        }
        if (s.IdleValveUnit == 2) {
            return ValueRule{3, 0, " шаг"};
        }
        return std::nullopt;
    case 6:
        return ValueRule{4, 0, " об/м"};
    case 8:
        switch (s.AirMeter) {
        case 1:
        case 3:
            return ValueRule{3, 1, " kPa"};
        case 2:
        case 4:
            return ValueRule{4, 0, " мм"};
        case 5:
            return ValueRule{4, 1, " г/с"};
        case 6:
            return ValueRule{3, 1, " В"};
        default:
            return std::nullopt;
        }
    case 10:
        return ValueRule{3, 1, " град.С"};
    case 12:
        if (s.ThrottleUnit == 1) {
            return ValueRule{3, 1, " град."};
        }
        if (s.ThrottleUnit == 2) {
            return ValueRule{3, 1, " %"};
        }
        return std::nullopt;
    case 14:
        return ValueRule{3, 0, " км/ч"};
    case 16:
    case 18:
        return ValueRule{3, 2, "В"};
    default:
        return std::nullopt;
    }
}

// The graph's own value of an analog item (call only when AnalogRule has a rule).
long double AnalogItemValue(int item, const Frame& fr, const Settings& s) {
    const int b = ByteOf(item, fr);
    const auto B = static_cast<long double>(b);
    switch (item) {
    case 0:
        return B * 0.125L;
    case 2:
        return B * 0.47L - 30;
    case 4:
        return s.IdleValveUnit == 1 ? B / 255 * 100 : B;
    case 6:
        return 25 * B;
    case 8:
        switch (s.AirMeter) {
        case 1:
            return B * 0.6515L;
        case 2:
            return B * 4.886L;
        case 3:
            return B * 0.97L;
        case 4:
            return B * 7.732L;
        case 5:
            return 2 * B; // the graph shows twice the byte (grams per second)
        default:
            return B / 255 * 5;
        }
    case 10:
        return CoolantCurve(s.CoolantSensor == 1 ? b : 255 - b);
    case 12:
        return s.ThrottleUnit == 1 ? B / 2 : B / 1.8L;
    case 14:
        return B;
    default: // 16, 18
        return 5 * B / 256;
    }
}

// Frames f - 3..f + 3 that lie in 1..count.
int First(int f) {
    return std::max(f - 3, 1);
}
int Last(int f, int count) {
    return std::min(f + 3, count);
}

const Frame& At(std::span<const Frame> frames, int f) {
    return frames[static_cast<size_t>(f - 1)];
}

int InjectionAverageRow(std::span<const Frame> frames, int f) {
    long double sum = 0;
    for (int j = First(f); j <= Last(f, static_cast<int>(frames.size())); ++j) {
        sum += RoundHalfEven(static_cast<long double>(At(frames, j).Analog[1]) * 0.83L);
    }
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
    return static_cast<int>(RoundHalfEven(sum / static_cast<long double>(last - first + 1)));
}

bool HasRow(int item, const Settings& s) {
    if (IsStatus(item) || item == 1) {
        return true;
    }
    const int base = IsAveraged(item) ? item - 1 : item;
    return IsAnalog(base) && FrameRow(base, Frame{}, s).has_value();
}

bool Inside(std::span<const Frame> frames, int f) {
    return f >= 1 && static_cast<size_t>(f) <= frames.size();
}

} // namespace

std::array<std::string, kChannelItemCount> ChannelListTexts(const Settings& s) {
    const DisplayText lines = FrameLines(Frame{}, 1, 1, s);
    std::array<std::string, kChannelItemCount> texts;
    for (size_t k = 1; k <= 10; ++k) {
        texts[2 * (k - 1)] = lines.Labels[k];
        texts[2 * (k - 1) + 1] = lines.Labels[k] + "-(усреднён)";
    }
    for (size_t k = 11; k <= 22; ++k) {
        texts[k + 9] = lines.Labels[k];
    }
    return texts;
}

std::optional<ScaleTexts> ChannelScale(int item, const Settings& s) {
    if (IsStatus(item)) {
        const StatusItem& st = kStatusItems[item - 20];
        return ScaleTexts{st.set, "", st.clear};
    }
    if (!HasRow(item, s)) {
        return std::nullopt;
    }
    switch (IsAveraged(item) ? item - 1 : item) {
    case 0:
        return ScaleTexts{"30мс", "15мс", "0мс"};
    case 2:
        return ScaleTexts{"100гр", "0гр", "-100гр"};
    case 4:
        return s.IdleValveUnit == 1 ? ScaleTexts{"100", "50", "0"} : ScaleTexts{"255", "127", "0"};
    case 6:
        return ScaleTexts{"10000", "5000", "0"};
    case 8:
        switch (s.AirMeter) {
        case 1:
            return ScaleTexts{"133кПа", "66кПа", "0кПа"};
        case 2:
            return ScaleTexts{"1000мм", "500мм", "0мм"};
        case 3:
            return ScaleTexts{"200кПа", "100кПа", "0кПа"};
        case 4:
            return ScaleTexts{"1500мм", "750мм", "0мм"};
        case 5:
            return ScaleTexts{"200гр/с", "100гр/с", "0гр/с"};
        default:
            return ScaleTexts{"5", "2,5", "0"};
        }
    case 10:
        return ScaleTexts{"150С", "50С", "-50С"};
    case 12:
        return s.ThrottleUnit == 1 ? ScaleTexts{"100гр", "50гр", "0гр"} : ScaleTexts{"100%", "50%", "0%"};
    case 14:
        return ScaleTexts{"200км/ч", "100км/ч", "0км/ч"};
    default: // 16, 18
        return ScaleTexts{"5В", "2,5В", "0В"};
    }
}

std::optional<int> ChannelRow(int item, std::span<const Frame> frames, int f, const Settings& s) {
    if (!Inside(frames, f) || !HasRow(item, s)) {
        return std::nullopt;
    }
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
        const StatusItem& st = kStatusItems[item - 20];
        return std::string(StatusSet(item, At(frames, f)) ? st.set : st.clear);
    }
    const int base = IsAveraged(item) ? item - 1 : item;
    if (!IsAnalog(base)) {
        return std::nullopt;
    }
    const std::optional<ValueRule> rule = AnalogRule(base, s);
    if (!rule) {
        return std::nullopt;
    }
    long double value;
    if (IsAveraged(item)) {
        const int first = First(f);
        const int last = Last(f, static_cast<int>(frames.size()));
        long double sum = 0;
        for (int j = first; j <= last; ++j) {
            sum += AnalogItemValue(base, At(frames, j), s);
        }
        value = sum / static_cast<long double>(last - first + 1);
    } else {
        value = AnalogItemValue(base, At(frames, f), s);
    }
    return FixedText(value, rule->P, rule->D) + rule->suffix;
}
