#include "graph/GraphView.h"

#include <algorithm>
#include <climits>

namespace {

int CeilHalf(int n) {
    return n / 2 + n % 2;
}

bool Blank(char ch) {
    return ch == ' ' || ch == '\t';
}

std::vector<std::string> LengthList(int M, bool fiveAlways) {
    std::vector<std::string> list;
    if (fiveAlways || M > 4) {
        list.emplace_back("5");
    }
    static constexpr int kSteps[] = {10, 20, 50, 100, 200, 500, 1000, 2000};
    for (int step : kSteps) {
        if (M > step - 1) {
            list.push_back(std::to_string(step));
        }
    }
    if (M > 5) {
        list.push_back(std::to_string(M));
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
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

GraphView LengthChangeView(int typed, int P, int M) {
    M = std::max(M, 1);
    P = std::clamp(P, 1, M);
    GraphView v;
    // A length below 1 would give bar ranges that do not fit the recording: one frame is the least.
    v.N = std::clamp(typed, 1, M);
    // ceil(N / 2) back from P; for one frame that would leave P outside the window, so the
    // window never ends before P.
    v.S = std::max(P - CeilHalf(v.N), P - v.N + 1);
    if (v.S < 1) {
        v.S = 1;
    }
    if (v.S + v.N - 1 > M) {
        v.S = M - v.N + 1;
    }
    v.SMax = M - v.N + 1;
    v.CMax = v.N - 1;
    v.c = P - v.S;
    return v;
}

int StartShowingFrame(int p, int start, int cursorMax) {
    if (p < start) {
        return p;
    }
    if (start + cursorMax < p) {
        return p - cursorMax;
    }
    return start;
}

int LengthPageStep(int N) {
    return N / 5 + (N % 5 != 0 ? 1 : 0);
}

GraphView OpeningView(int M) {
    GraphView v;
    v.N = std::max(M, 1);
    v.S = 1;
    v.SMax = 1;
    v.CMax = v.N - 1;
    v.c = std::min(CeilHalf(v.N), v.CMax);
    return v;
}

GraphView FollowLiveView(int P) {
    P = std::max(P, 1);
    GraphView v;
    if (P > 50) {
        v.N = 50;
        v.S = P - 49;
        v.SMax = P - 49;
    } else {
        v.N = P;
        v.S = 1;
        v.SMax = 1;
    }
    v.CMax = v.N - 1;
    v.c = v.N - 1;
    return v;
}

std::vector<std::string> OpeningLengthList(int M) {
    return LengthList(M, false);
}

std::vector<std::string> DeletionLengthList(int M) {
    return LengthList(M, true);
}

std::string DeletionLengthText(const std::string& text, int M) {
    return text == std::to_string(M + 1) ? std::to_string(M) : text;
}

std::string GraphTitle(int S, int N) {
    return "Графики  с " + std::to_string(S) + " по " + std::to_string(S + N - 1) + " кадр";
}
