#pragma once
// The graph window's window of frames: its length, its start (the window-start bar, range
// 1..StartMax) and the cursor offset (the cursor bar, range 0..CursorMax), and how each operation
// moves them. Frames count from 1 to the recording's frame count. Every view these functions
// return fits the recording: 1 <= Length <= frame count, 1 <= Start <= Start + Length - 1 <=
// frame count, 0 <= Cursor <= Length - 1, so nothing drawn from it reads a frame outside the
// recording. Pure functions, any thread.
#include "settings/Settings.h"
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GraphView {
    int Length = 1;    // frames in the window
    int Start = 1;     // first frame of the window
    int Cursor = 0;    // cursor offset; the cursor frame is Start + Cursor
    int StartMax = 1;  // window-start bar range 1..StartMax
    int CursorMax = 0; // cursor bar range 0..CursorMax

    bool operator==(const GraphView&) const = default;
};

// The window length typed into the length box: a whole decimal number with an optional sign and
// surrounding blanks; nullopt for anything else (an empty box while the user retypes, letters).
// Values beyond the int range come back clamped to it.
std::optional<int> ParseWindowLength(std::string_view text);

// The window-length change for a length typed or picked as `typed`, with the main window's
// current frame and the frame count: the length is bounded to 1..frameCount, the window put
// around the current frame (Start = currentFrame - ceil(Length / 2), then kept inside the
// recording) and the cursor on it.
GraphView LengthChangeView(int typed, int currentFrame, int frameCount);
// The window start that shows `frame` in a window whose cursor reaches offsets 0..cursorMax,
// moved as little as it must from `start`: start itself when the frame is inside the window, the
// frame when it lies before it, frame - cursorMax when after it.
int StartShowingFrame(int frame, int start, int cursorMax);
// The window-start bar's large step for a window of `length` frames: ceil(length / 5).
int LengthPageStep(int length);

// Opening the window over frameCount frames: the whole recording, the cursor in its middle
// (ceil(frameCount / 2), kept inside the window).
GraphView OpeningView(int frameCount);
// Follow-live with the newest frame: the last up to 50 frames, the cursor on the newest at the
// right edge.
GraphView FollowLiveView(int newestFrame);

// The length box's list when the window opens over frameCount frames: "5" if frameCount > 4,
// "10" if frameCount > 9, ... "2000" if frameCount > 1999, then frameCount itself if it is above 5
// (so it may appear twice).
std::vector<std::string> OpeningLengthList(int frameCount);
// The length box's list after a deletion left frameCount frames: the same, except that "5" always
// heads it.
std::vector<std::string> DeletionLengthList(int frameCount);
// The length box's text after a deletion left frameCount frames: a box showing frameCount + 1 (the
// whole recording before the deletion) shows frameCount; any other text stays.
std::string DeletionLengthText(const std::string& text, int frameCount);

// The window title for a window of `length` frames from frame `start`:
// "Графики  с start по start+length-1 кадр"; in the language of s with the second form.
std::string GraphTitle(int start, int length);
std::string GraphTitle(int start, int length, const Settings& s);
