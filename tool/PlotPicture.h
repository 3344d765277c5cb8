#pragma once
// The picture of dvg plot: the graph window's plot, drawn by GraphPlot exactly as the window's
// full redraw draws it (grid, the channels' curves in the order given, the cursor), so its
// 601 x 201 pixels are the window's own for the same frames, window, items, colours and unit
// settings. Around it, in each channel's colour: the three scale texts of every channel (the
// tops stacked down the left edge beside the plot's top, the bottoms beside its bottom, the
// middles down the right edge beside its middle), and above it a legend of the channels' list
// texts with their values at the cursor frame; below it the window's frames and the cursor frame.
// As in the window, a channel that draws nothing (a window of one frame) keeps the scale texts
// "0", and its value at the cursor is still shown.
//
// The plot stands at (kPictureLeft, kPictureTop) whatever the texts are; the picture grows to
// the right for long texts, never over the plot. QtGui only (no widgets); the texts need a
// QGuiApplication. One thread at a time.
#include "recording/Frame.h"
#include "settings/Settings.h"

#include <QColor>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Where the plot's pixel (0, 0) stands in the picture. The left margin holds the widest scale
// text ("200км/ч") in the bold 13-pixel face with room to spare.
constexpr int kPictureLeft = 80;
constexpr int kPictureTop = 84;

struct PlotChannelChoice {
    int item = 0; // 0..31, the channel list's item
    QColor color;
};

// The window of frames: frames firstFrame..firstFrame + frameCount - 1 of frames (frames
// 1..FrameCount as elements 0..FrameCount - 1), the cursor cursorOffset frames after firstFrame;
// the caller keeps it inside the recording.
struct PlotWindow {
    int firstFrame = 1;
    int frameCount = 1;
    int cursorOffset = 0;
};

// What may change the picture beyond the window's own drawing.
struct PlotPictureLayout {
    // Under the plot: ticks at up to seven of the window's frames, each labelled with the time
    // elapsed since the recording's first frame (ElapsedTimes), and the axis' caption.
    bool timeAxis = false;
    // The whole picture drawn larger by one factor, plot, texts and gaps alike, so the window's
    // proportions stay: to this width and/or height (0: not given). With both, the factor that
    // fits both, the picture centred; never smaller than the picture at its own size.
    int width = 0;
    int height = 0;
};

// Bounds of a larger picture's width and height, in pixels.
constexpr int kMaxPictureSide = 8000;

// The picture's size at its own scale (for checking a requested size first).
QSize PlotPictureSize(std::span<const Frame> frames, const PlotWindow& window,
                      std::span<const PlotChannelChoice> channels, const Settings& settings, bool timeAxis);

// The size of the picture drawn to layout's width and height, from its size at its own scale.
QSize PlotPictureScaledSize(QSize own, const PlotPictureLayout& layout);

// Up to six channels, drawn in the order given (a later curve lies over an earlier one).
QImage PlotPicture(std::span<const Frame> frames, const PlotWindow& window,
                   std::span<const PlotChannelChoice> channels, const Settings& settings,
                   const PlotPictureLayout& layout = {});

// Milliseconds since the first frame for each frame: the steps between frames' times of day
// summed, a step back by more than half a day being a midnight crossing (one day added), any
// other step back counting as no time.
std::vector<int64_t> ElapsedTimes(std::span<const Frame> frames);
// An elapsed time as the axis writes it: m:ss, or h:mm:ss from an hour on, in whole seconds, or
// with the tenths after them (m:ss.t), cut rather than rounded, so a label never runs ahead of
// its frame.
std::string ElapsedText(int64_t ms, bool tenths);
