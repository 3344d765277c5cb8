#pragma once
// The graph window's window of frames: its length N, its start S (the window-start bar, range
// 1..SMax) and the cursor offset c (the cursor bar, range 0..CMax), and how each operation moves
// them. Frames count from 1 to M, the number of frames in the recording. Every view these
// functions return fits the recording: 1 <= N <= M, 1 <= S <= S + N - 1 <= M, 0 <= c <= N - 1,
// so nothing drawn from it reads a frame outside 1..M. Pure functions, any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GraphView {
    int N = 1;    // frames in the window
    int S = 1;    // first frame of the window
    int c = 0;    // cursor offset; the cursor frame is S + c
    int SMax = 1; // window-start bar range 1..SMax
    int CMax = 0; // cursor bar range 0..CMax

    bool operator==(const GraphView&) const = default;
};

// The window length typed into the length box: a whole decimal number with an optional sign and
// surrounding blanks; nullopt for anything else (an empty box while the user retypes, letters).
// Values beyond the int range come back clamped to it.
std::optional<int> ParseWindowLength(std::string_view text);

// The window-length change for a length typed or picked as `typed`, with P the main window's
// current frame and M the frame count: the length is bounded to 1..M, the window put around P
// (S = P - ceil(N / 2), then kept inside the recording) and the cursor on P.
GraphView LengthChangeView(int typed, int P, int M);
// The window start that shows frame p in a window whose cursor reaches offsets 0..cursorMax,
// moved as little as it must from `start`: start itself when p is inside the window, p when it
// lies before it, p - cursorMax when after it.
int StartShowingFrame(int p, int start, int cursorMax);
// The window-start bar's large step for a window of N frames: ceil(N / 5).
int LengthPageStep(int N);

// Opening the window over M frames: the whole recording, the cursor in its middle (c = ceil(M / 2),
// kept inside the window).
GraphView OpeningView(int M);
// Follow-live with P the newest frame: the last up to 50 frames, the cursor on P at the right edge.
GraphView FollowLiveView(int P);

// The length box's list when the window opens over M frames: "5" if M > 4, "10" if M > 9, ...
// "2000" if M > 1999, then M itself if M > 5 (so M may appear twice).
std::vector<std::string> OpeningLengthList(int M);
// The length box's list after a deletion left M frames: the same, except that "5" always heads it.
std::vector<std::string> DeletionLengthList(int M);
// The length box's text after a deletion left M frames: a box showing M + 1 (the whole recording
// before the deletion) shows M; any other text stays.
std::string DeletionLengthText(const std::string& text, int M);

// The window title for window start S and length N: "Графики  с S по S+N-1 кадр".
std::string GraphTitle(int S, int N);
