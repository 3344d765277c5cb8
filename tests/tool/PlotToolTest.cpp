// dvg plot: the PNG's plot is the graph window's picture, drawn here directly with the window's
// drawing unit from the same frames, window, items, colours and units; the texts around it are in
// the channels' colours; bad calls and unwritable targets leave no file. Every run has no display
// and asks for the X11 platform, so a command that did not force its own offscreen platform fails.
#include "common/ShellRun.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"
#include "graph/ChannelItems.h"
#include "graph/PlotGeometry.h"
#include "textio/AtomicFile.h"
#include "tool/PlotPicture.h"
#include "ui/GraphPlot.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Put in front of a command line, this changes the environment of the child process alone.
// LC_ALL=C also gives the Russian messages that the checks below look for.
constexpr const char* kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C";

using Outcome = ShellOutcome;

// A channel as the test expects the window to draw it: item and settings colour.
struct Channel {
    // The number that --channel takes, 0...31.
    int item;
    int32_t color;
};

struct Window {
    // firstFrame counts from 1, but cursorOffset counts from the window's start: a cursor on frame
    // 12 in a window from frame 5 has offset 7.
    int firstFrame, frameCount, cursorOffset;
};

// Compares two ways to the same picture: Dvg() lets the tool draw it in a child process, and
// WindowPicture() draws it in this process with GraphPlot. Recorded() and SettingsFile() supply
// both with the same input, and PlotDifference() compares the results pixel by pixel.
class PlotTool : public TestFolderTest {
protected:
    static void SetUpTestSuite() {
        // QGuiApplication keeps a reference to argc and uses argv for as long as it exists, so
        // both are static and outlive this function.
        static int argc = 1;
        static char name[] = "plot_tool_tests";
        static char* argv[] = {name, nullptr};
        // PlotOptions inherits this function, so it runs again for that suite; a second
        // application object in the process is not allowed.
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv); // one for the whole run, on the offscreen platform
    }

    // Each argument is quoted by itself, so channel texts with spaces or brackets, and even an
    // empty text, reach the tool as one argument. Standard error goes to a file of its own, which
    // the next run overwrites, and comes back in err.
    Outcome Dvg(const std::vector<std::string>& args) {
        std::string cmd = std::string(kNoDisplay) + " " + Quote(DVG_TOOL);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        const fs::path errPath = dir_ / "stderr.txt";
        Outcome r = RunShell(cmd + " 2>" + Quote(errPath.string()));
        r.err = Slurp(errPath);
        return r;
    }

    // count frames whose bytes and bits change from frame to frame, so every item draws a curve
    // that differs between neighbouring frames; the frames numbered in suspect are suspect.
    std::string Recorded(int count, const std::string& name = "trip.dvg",
                         const std::vector<int>& suspect = {}) {
        Recording r;
        for (int f = 1; f <= count; ++f) {
            Frame frame;
            frame.FrameTime = 36'000'000 + 1250LL * f;
            // Byte k grows by 7 + 2k from one frame to the next, modulo 256. That step is 9...27
            // and so never a multiple of 256, which makes neighbouring frames differ. Byte 1 is 40
            // in frame 1 and 49 in frame 2.
            for (int k = 1; k <= 10; ++k)
                frame.Analog[static_cast<size_t>(k)] = static_cast<uint8_t>((f * (7 + 2 * k) + 31 * k) % 256);
            // The first group of bits is set in every third frame, shifted by the bit's number;
            // the second changes its state every two frames.
            for (size_t b = 0; b < 8; ++b) {
                frame.Flags11[b] = (f + static_cast<int>(b)) % 3 == 0;
                frame.Flags12[b] = (f / 2 + static_cast<int>(b)) % 2 == 0;
            }
            r.Frames.push_back(frame);
        }
        // Frame numbers count from 1 and must not exceed count. Marking leaves the bytes alone, so
        // recordings of the same length differ in their marks and nothing else.
        for (int n : suspect)
            r.Frames[static_cast<size_t>(n - 1)].Suspect = true;
        r.Reasons = {"test"};
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        EXPECT_TRUE(WriteRecording(out, r));
        return path.string();
    }

    // A settings file with these units and channel colours col1..col6.
    std::string SettingsFile(const Settings& s) {
        const fs::path path = dir_ / "settings.ini";
        // All six colour keys are written even when they are 0, and a written 0 counts as a chosen
        // black, not as a missing colour. The version matters too: under 7080 the colours are not
        // read.
        std::ofstream(path, std::ios::binary)
            << "[Main]\r\nVersion=7090\r\n[Param]\r\nVozduh=" << s.AirMeter
            << "\r\nTemperature=" << s.CoolantSensor << "\r\nKHH=" << s.IdleValveUnit
            << "\r\nDZ=" << s.ThrottleUnit << "\r\ncol1=" << s.GraphColours[0]
            << "\r\ncol2=" << s.GraphColours[1] << "\r\ncol3=" << s.GraphColours[2]
            << "\r\ncol4=" << s.GraphColours[3] << "\r\ncol5=" << s.GraphColours[4]
            << "\r\ncol6=" << s.GraphColours[5] << "\r\n";
        return path.string();
    }

    // What the graph window's full redraw paints for the recording at path.
    static QImage WindowPicture(const std::string& path, const Window& w,
                                const std::vector<Channel>& channels, const Settings& s) {
        // The frames come back from the file, not from memory, so both pictures start from what
        // was really stored.
        const RecordingReadResult loaded = LoadRecordingFile(path);
        EXPECT_EQ(loaded.Status, RecordingReadStatus::Ok);
        GraphPlot plot;
        // The order matters, as later drawing covers earlier: first the grid, then the channels as
        // listed, and the cursor on top.
        plot.DrawGrid();
        for (const Channel& ch : channels)
            plot.PlotChannel(loaded.Value.Frames, w.firstFrame, w.frameCount, ch.item,
                             ColorOfSetting(ch.color), s);
        plot.DrawCursor(w.frameCount, w.cursorOffset);
        return plot.Picture();
    }
};

// Converting to RGB32 gives opaque pixels that can be compared with qRgb values and with the
// window's picture. If loading fails, the image is null with width 0, which PlotDifference reports
// as too small.
QImage Png(const fs::path& path) {
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(path.string()), "PNG")) << path;
    return image.convertToFormat(QImage::Format_RGB32);
}

// The first pixel where the picture's plot region differs from the window's plot, or "".
std::string PlotDifference(const QImage& picture, const QImage& window) {
    // The size is checked first because pixel() may not be asked for a point outside the image.
    if (picture.width() < kPictureLeft + kPlotWidth || picture.height() < kPictureTop + kPlotHeight)
        return "picture too small";
    for (int y = 0; y < kPlotHeight; ++y)
        for (int x = 0; x < kPlotWidth; ++x)
            if (picture.pixel(kPictureLeft + x, kPictureTop + y) != window.pixel(x, y))
                return "first difference at plot (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

constexpr int32_t kRed = 0x0000FF; // settings colours: red in bits 0-7
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000;
// Red is in the low byte, so 0x0080FF is red 255, green 128, blue 0, the reverse of the order in a
// QRgb.
constexpr int32_t kOrange = 0x0080FF;

TEST_F(PlotTool, PlotAreaIsTheGraphWindowsPicture) {
    struct Case {
        const char* what;
        std::vector<std::string> window; // --from/--frames/--cursor as given
        // What the options in window should come to, worked out by hand; the reference picture is
        // drawn from these numbers.
        Window expected;
        std::vector<Channel> channels;
        Settings units;
    };
    // Different units scale the same bytes to other rows, so a tool that ignored the settings file
    // would draw visibly different curves.
    Settings percent;
    percent.AirMeter = 5;
    percent.IdleValveUnit = 2;
    percent.ThrottleUnit = 2;
    percent.CoolantSensor = 2;
    Settings coloured;
    coloured.GraphColours[0] = kRed;
    coloured.GraphColours[1] = kGreen;
    coloured.GraphColours[2] = kBlue;
    coloured.GraphColours[3] = kOrange;
    coloured.GraphColours[4] = 0x808000;
    coloured.GraphColours[5] = 0x008080;
    // Without --cursor the offset is half the frame count rounded up: 40 gives 20, 35 gives 18 and
    // 2 gives 1. Without --frames the window runs to the last frame, so --from 39 of 40 leaves
    // two. Without --from it starts at frame 1.
    const std::vector<Case> cases = {
        // The window's opening: the whole recording, the cursor at ceil(40 / 2).
        {"opening defaults", {}, {1, 40, 20}, {{0, 0}, {14, 0}}, Settings{}},
        {"six channels, later over earlier",
         {"--from", "5", "--frames", "30", "--cursor", "12"},
         {5, 30, 7},
         {{6, kRed}, {1, kGreen}, {26, kBlue}, {10, kOrange}, {12, 0x808000}, {20, 0x008080}},
         coloured},
        {"other units, odd length",
         {"--from", "3", "--frames", "35"},
         {3, 35, 18},
         {{4, 0}, {8, 0}, {12, 0}, {10, 0}},
         percent},
        {"two frames: one segment", {"--from", "39"}, {39, 2, 1}, {{16, kRed}, {31, kGreen}}, coloured},
        {"cursor at the window's start",
         {"--frames", "19", "--cursor", "1"},
         {1, 19, 0},
         {{3, 0}, {19, 0}},
         Settings{}},
    };
    const std::string recording = Recorded(40);
    for (const Case& c : cases) {
        std::vector<std::string> args = {"plot", recording, (dir_ / "out.png").string(), "--settings",
                                         SettingsFile(c.units)};
        // The options are given in the order of the list, since that order decides both a
        // channel's colour and which curve lies on top.
        for (const Channel& ch : c.channels)
            args.insert(args.end(), {"--channel", std::to_string(ch.item)});
        args.insert(args.end(), c.window.begin(), c.window.end());
        const Outcome r = Dvg(args);
        // Every case writes to the same out.png, so the test stops at a failed run; going on could
        // read the picture of the case before.
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        const QImage picture = Png(dir_ / "out.png");
        EXPECT_EQ(PlotDifference(picture, WindowPicture(recording, c.expected, c.channels, c.units)), "")
            << c.what;
        // There must be room left to the right of the plot and below it, beyond the margins that
        // the constants already count.
        EXPECT_GT(picture.width(), kPictureLeft + kPlotWidth) << c.what;
        EXPECT_GT(picture.height(), kPictureTop + kPlotHeight) << c.what;
    }
}

// The suspect frames of the file are marked in the picture exactly as the window marks them: an
// open square on each one's point.
TEST_F(PlotTool, SuspectFramesAreMarkedAsInTheWindow) {
    // Both recordings have the same bytes, so their pictures may differ at the marks and nowhere
    // else.
    const std::string plain = Recorded(40, "plain.dvg");
    const std::string marked = Recorded(40, "marked.dvg", {5, 6, 30});
    Settings coloured;
    coloured.GraphColours[0] = kRed;
    const std::vector<Channel> channels{{0, kRed}};
    // The cursor is put on frame 1, offset 0, so that its line does not run through frames 5, 6
    // and 30, whose pixels are examined.
    const Outcome r = Dvg({"plot", marked, (dir_ / "out.png").string(), "--settings", SettingsFile(coloured),
                           "--channel", "0", "--cursor", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage picture = Png(dir_ / "out.png");
    const Window w{1, 40, 0};
    EXPECT_EQ(PlotDifference(picture, WindowPicture(marked, w, channels, coloured)), "");
    const QImage unmarked = WindowPicture(plain, w, channels, coloured);
    const std::vector<Frame> frames = LoadRecordingFile(plain).Value.Frames;
    for (int n : {5, 6, 30}) {
        // PointX takes an offset from 0 and ChannelRow a frame number from 1, hence n - 1 in one
        // and n in the other.
        const int x = PointX(40, n - 1), y = *ChannelRow(0, frames, n, coloured);
        // Without a mark the curve's red covers the point. With one the centre is white and red
        // appears 3 pixels to the right, which shows an outline, not a filled square.
        EXPECT_EQ(unmarked.pixel(x, y), 0xFFFF0000u) << n;
        EXPECT_EQ(picture.pixel(kPictureLeft + x, kPictureTop + y), 0xFFFFFFFFu)
            << "frame " << n << " is open";
        EXPECT_EQ(picture.pixel(kPictureLeft + x + 3, kPictureTop + y), 0xFFFF0000u) << "its square's edge";
    }
}

TEST_F(PlotTool, ChannelsTakeTheSettingsColoursInTheirOrder) {
    // Constant bytes: speed 40 km/h on row 159, engine speed byte 160 on row 119, bit 11.0 set
    // (row 2). Channel 4 repeats channel 1's item, so its colour lies over channel 1's curve.
    Recording r;
    for (int f = 1; f <= 20; ++f) {
        Frame frame;
        frame.FrameTime = 1000LL * f;
        frame.Analog[8] = 40;
        frame.Analog[4] = 160;
        frame.Flags11[0] = true;
        r.Frames.push_back(frame);
    }
    r.Reasons = {"test"};
    const fs::path recording = dir_ / "flat.dvg";
    // The recording is built as a string in the lambda and then written in one go. The temporary
    // file stream closes at the end of the statement, so the file is complete before the tool
    // opens it.
    std::ofstream(recording, std::ios::binary) << [&] {
        std::ostringstream out;
        EXPECT_TRUE(WriteRecording(out, r));
        return out.str();
    }();
    Settings s;
    s.GraphColours[0] = kRed;
    s.GraphColours[1] = kGreen;
    s.GraphColours[2] = kBlue;
    s.GraphColours[3] = kOrange;
    const fs::path out = dir_ / "out.png";
    // Item 14 is given first and fourth. The cursor is sent to the last frame, away from the
    // columns sampled below.
    const Outcome run =
        Dvg({"plot", recording.string(), out.string(), "--settings", SettingsFile(s), "--channel", "14",
             "--channel", "6", "--channel", "20", "--channel", "14", "--cursor", "20"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage picture = Png(out);
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255),
               orange = qRgb(255, 128, 0);
    // Offsets from 0, so the frames are 2, 6, 12 and 18. The curves are level, so the row stays
    // the same for each of them.
    for (int i : {1, 5, 11, 17}) {
        const int x = kPictureLeft + PointX(20, i);
        EXPECT_EQ(picture.pixel(x, kPictureTop + 159), orange) << "speed at frame " << i + 1;
        EXPECT_EQ(picture.pixel(x, kPictureTop + 119), green) << "engine speed at frame " << i + 1;
        EXPECT_EQ(picture.pixel(x, kPictureTop + 2), blue) << "bit 11.0 at frame " << i + 1;
    }

    // Around the plot: the legend's colour samples above it, the scale texts beside it.
    auto found = [&](QRgb color, int x0, int x1, int y0, int y1) {
        // Both ranges leave out their upper end, so neighbouring regions such as the legend and
        // the plot do not overlap.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (picture.pixel(x, y) == color)
                    return true;
        return false;
    };
    // Red is looked for as well: its curve is hidden under the orange one, but channel 1 must keep
    // its legend sample and scale texts.
    for (QRgb color : {red, green, blue, orange}) {
        EXPECT_TRUE(found(color, 0, picture.width(), 0, kPictureTop)) << std::hex << color << " legend";
        EXPECT_TRUE(found(color, 0, kPictureLeft, kPictureTop, kPictureTop + kPlotHeight))
            << std::hex << color << " scale";
    }
    EXPECT_TRUE(found(qRgb(0, 0, 0), kPictureLeft, kPictureLeft + kPlotWidth, kPictureTop + kPlotHeight,
                      picture.height()))
        << "the frames under the plot";
}

TEST_F(PlotTool, ItemsByNumberOrListText) {
    const std::string recording = Recorded(12);
    Settings maf;
    // With this air meter, item 8 of the list is named MAF; the cases below and the refusal at the
    // end depend on that.
    maf.AirMeter = 5;
    const std::string settings = SettingsFile(maf);
    struct Case {
        std::string text;
        int item;
    };
    // Letter case, spaces around the text, the number of spaces inside it and the final colon make
    // no difference to the match.
    const std::vector<Case> cases = {
        {"8.А  Скорость:", 14},           {"8.а скорость", 14},      {"  8.А   СКОРОСТЬ  ", 14},
        {"1.А  Форсунки:-(усреднён)", 1}, {"5.А  MAF в гр/сек:", 8}, {"12.7 диагностика?", 31},
    };
    // The two files are compared byte for byte, so a text has to lead to the same item, colour,
    // legend and scale as its number. Both runs are required to succeed first, because two missing
    // files would also be equal.
    for (const Case& c : cases) {
        const Outcome byNumber = Dvg({"plot", recording, (dir_ / "number.png").string(), "--settings",
                                      settings, "--channel", std::to_string(c.item)});
        const Outcome byText = Dvg(
            {"plot", recording, (dir_ / "text.png").string(), "--settings", settings, "--channel", c.text});
        ASSERT_EQ(byNumber.status, 0) << byNumber.err;
        ASSERT_EQ(byText.status, 0) << c.text << ": " << byText.err;
        EXPECT_EQ(Slurp(dir_ / "number.png"), Slurp(dir_ / "text.png")) << c.text;
    }
    // The air item's text follows the units: the MAP text is unknown under MAF.
    const Outcome map = Dvg({"plot", recording, (dir_ / "map.png").string(), "--settings", settings,
                             "--channel", "5.А  MAP в кПа:"});
    EXPECT_EQ(map.status, 2);
    // The refusal lists the items with the texts valid under these settings, so the user sees the
    // name that would have worked.
    EXPECT_NE(map.err.find("\n  8\t5.А  MAF в гр/сек:\n"), std::string::npos) << map.err;
}

TEST_F(PlotTool, BadCallsAndUnwritableTargetsLeaveNoFile) {
    const std::string recording = Recorded(40);
    const std::string one = Recorded(1, "one.dvg");
    const fs::path out = dir_ / "out.png";
    // An ordinary file used as a folder: a picture "inside" it cannot be created, whatever the
    // permissions are.
    const fs::path notAFolder = dir_ / "file";
    std::ofstream(notAFolder) << "x";
    fs::create_directories(dir_ / "folder.png");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        fs::path target;
    };
    const std::string o = out.string();
    // Status 2 marks a wrong call, 1 a file that cannot be read or written. The limits in the
    // messages follow from 40 frames: a window from frame 10 can hold 40 - 10 + 1 = 31, and a
    // cursor must lie in the window as already narrowed by --from and --frames. Number 32 is
    // refused as out of range, while -1 is answered with the list of items.
    const std::vector<Case> cases = {
        {{recording, o}, 2, "нужен хотя бы один канал", out},
        {{recording, o, "--channel", "0", "--channel", "1", "--channel", "2", "--channel", "3", "--channel",
          "4", "--channel", "5", "--channel", "6"},
         2,
         "каналов не больше шести, задано: 7",
         out},
        {{recording, o, "--channel", "32"}, 2, "номер пункта канала вне 0...31: 32", out},
        {{recording, o, "--channel", "100"}, 2, "вне 0...31: 100", out},
        {{recording, o, "--channel", "-1"},
         2,
         "нужен номер 0...31 или текст пункта:\n  0\t1.А  Форсунки:\n",
         out},
        {{recording, o, "--channel", ""}, 2, "нет такого пункта", out},
        {{recording, o, "--channel", "0", "--from", "41"},
         2,
         "начальный кадр 41 вне записи: кадры 1...40",
         out},
        {{recording, o, "--channel", "0", "--from", "0"}, 2, "--from должно быть целым числом от 1: 0", out},
        {{recording, o, "--channel", "0", "--from", "10", "--frames", "32"},
         2,
         "окно из 32 кадров с кадра 10 выходит за запись (кадры 1...40): --frames 1...31",
         out},
        {{recording, o, "--channel", "0", "--frames", "2x"},
         2,
         "--frames должно быть целым числом от 1: 2x",
         out},
        {{recording, o, "--channel", "0", "--from", "5", "--cursor", "4"},
         2,
         "кадр курсора 4 вне окна: кадры 5...40",
         out},
        {{recording, o, "--channel", "0", "--frames", "10", "--cursor", "11"},
         2,
         "кадр курсора 11 вне окна: кадры 1...10",
         out},
        {{recording, "--channel", "0"}, 2, "нужны файл записи и имя картинки PNG", out},
        {{recording, o, "--channel", "0", "--settings", (dir_ / "missing.ini").string()},
         1,
         "не удаётся прочитать файл настроек",
         out},
        {{(dir_ / "missing.dvg").string(), o, "--channel", "0"}, 1, "missing.dvg", out},
        {{one, o, "--channel", "0", "--frames", "2"}, 2, "--frames 1...1", out},
        {{recording, (notAFolder / "out.png").string(), "--channel", "0"},
         1,
         "Ошибка записи в файл.",
         notAFolder / "out.png"},
        {{recording, (dir_ / "no-folder" / "out.png").string(), "--channel", "0"},
         1,
         "Ошибка записи в файл.",
         dir_ / "no-folder" / "out.png"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"plot"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = Dvg(args);
        // Brackets around each argument make an empty one visible in the failure message.
        std::string call;
        for (const auto& a : c.args)
            call += " [" + a + "]";
        EXPECT_EQ(r.status, c.status) << call << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << call << "\n" << r.err;
        // Checked after every call, since a refusal must not leave even an empty picture behind.
        EXPECT_FALSE(fs::exists(c.target)) << call;
    }

    // A folder or a read-only file as target: refused with the reason, left as they were.
    const Outcome folder = Dvg({"plot", recording, (dir_ / "folder.png").string(), "--channel", "0"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("Под этим именем уже есть папка."), std::string::npos) << folder.err;
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
    const fs::path kept = dir_ / "kept.png";
    std::ofstream(kept, std::ios::binary) << "kept";
    // Replacing a file by renaming needs write permission on its folder and not on the file, so
    // the system alone would not stop it. The old contents show that the tool refuses by itself.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Outcome readOnly = Dvg({"plot", recording, kept.string(), "--channel", "0"});
    EXPECT_EQ(readOnly.status, 1);
    EXPECT_NE(readOnly.err.find(kReadOnlyTargetText), std::string::npos) << readOnly.err;
    EXPECT_EQ(Slurp(kept), "kept");
    // A refused write must also clear away its temporary file; the folder is searched for names of
    // that form.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_FALSE(IsAtomicTempName(entry.path().filename().string())) << entry.path();
}

TEST_F(PlotTool, OneFrameGivesTheGridAsTheWindowDoes) {
    // N < 2: no curve, no cursor, the scale texts stay "0"; said on stderr, and still a picture.
    const std::string one = Recorded(1, "one.dvg");
    const std::string many = Recorded(10);
    Settings s;
    s.GraphColours[0] = kRed;
    // Three ways to a window of one frame: a recording with a single frame, --frames 1, and --from
    // on the last frame.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {one}, {many, "--from", "4", "--frames", "1"}, {many, "--from", "10"}}) {
        std::vector<std::string> call = {
            "plot", args[0], (dir_ / "out.png").string(), "--channel", "14", "--settings", SettingsFile(s)};
        // The first element is the recording, already placed in the call; the rest are options.
        // For the single-frame recording there are none and nothing is inserted.
        call.insert(call.end(), args.begin() + 1, args.end());
        const Outcome r = Dvg(call);
        ASSERT_EQ(r.status, 0) << r.err;
        // One frame is not an error: the status is 0 and the notice on standard error explains the
        // empty plot.
        EXPECT_NE(r.err.find("в окне один кадр: кривые не рисуются"), std::string::npos) << r.err;
        GraphPlot grid;
        // Drawing the grid and nothing more gives the reference; a curve or a cursor in the tool's
        // picture would show up as a difference.
        grid.DrawGrid();
        const QImage picture = Png(dir_ / "out.png");
        EXPECT_EQ(PlotDifference(picture, grid.Picture()), "") << args.size();
    }
}

TEST_F(PlotTool, NeedsNoDisplayAndIsListedInTheHelp) {
    // Dvg() runs without DISPLAY and asks for xcb: a command that kept the environment's platform
    // would abort here.
    const Outcome r = Dvg({"plot", Recorded(5), (dir_ / "out.png").string(), "--channel", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Standard error must be empty, so a Qt notice about the platform would fail the test as well.
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::is_regular_file(dir_ / "out.png"));
    const Outcome help = Dvg({"--help"});
    EXPECT_NE(help.out.find("dvg plot FILE.dvg OUT.png --channel"), std::string::npos);
}

#ifdef DVG_PLOT_HELPER
TEST_F(PlotTool, DvgItselfLoadsNoQtAndDrawsThroughItsHelper) {
    // What the dynamic loader maps for dvg: the C library, no Qt.
    const Outcome loaded = RunShell("LD_TRACE_LOADED_OBJECTS=1 " + Quote(DVG_TOOL));
    EXPECT_NE(loaded.out.find("libc.so"), std::string::npos) << loaded.out;
    EXPECT_EQ(loaded.out.find("libQt"), std::string::npos) << loaded.out;

    // The installed layout: the helper in its folder beside dvg's; exit status and texts are the helper's.
    const std::string trip = Recorded(5);
    const fs::path bin = dir_ / "usr" / "bin";
    const fs::path helperFolder = bin / DVG_HELPER_FROM_BIN;
    fs::create_directories(helperFolder);
    // Copies are run from the test's folder, so that the helper can be removed later without
    // touching the build's own.
    fs::copy_file(DVG_TOOL, bin / "dvg");
    fs::copy_file(DVG_PLOT_HELPER, helperFolder / "dvg-plot");
    // Does what Dvg() does, but for the executable it is given, so the installed copy can be
    // started.
    const auto run = [&](const fs::path& dvg, const std::vector<std::string>& args) {
        std::string cmd = std::string(kNoDisplay) + " " + Quote(dvg.string());
        for (const auto& a : args)
            cmd += " " + Quote(a);
        Outcome r = RunShell(cmd + " 2>" + Quote((dir_ / "stderr.txt").string()));
        r.err = Slurp(dir_ / "stderr.txt");
        return r;
    };
    const fs::path out = dir_ / "out.png";
    Outcome r = run(bin / "dvg", {"plot", trip, out.string(), "--channel", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(out));
    fs::remove(out);
    // An unknown channel text gives an error that the built tool and the installed copy must word
    // alike, with the same status 2.
    const Outcome direct = Dvg({"plot", trip, out.string(), "--channel", "nothing"});
    r = run(bin / "dvg", {"plot", trip, out.string(), "--channel", "nothing"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, direct.err);
    EXPECT_FALSE(fs::exists(out));

    // Without its helper: said, exit status 1, no picture; the help still names plot.
    fs::remove(helperFolder / "dvg-plot");
    r = run(bin / "dvg", {"plot", trip, out.string(), "--channel", "0"});
    EXPECT_EQ(r.status, 1);
    // The relative step from bin to the helper may contain "..", and the message shows the path
    // with such steps resolved.
    const std::string expected = (helperFolder / "dvg-plot").lexically_normal().string();
    EXPECT_EQ(r.err, "dvg plot: нет программы рисования картинок " + expected +
                         ": она ставится вместе с dvg; переустановите Dvigatron\n");
    EXPECT_FALSE(fs::exists(out));
    r = run(bin / "dvg", {"--lang", "en", "plot", trip, out.string(), "--channel", "0"});
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 finds the text at the very start or not at all, so this checks how the
    // message begins.
    EXPECT_EQ(r.err.rfind("dvg plot: no picture drawing program " + expected, 0), 0) << r.err;
    EXPECT_NE(run(bin / "dvg", {"--help"}).out.find("dvg plot FILE.dvg OUT.png"), std::string::npos);
}
#endif

// Constant bytes: speed 40 km/h on row 159, engine speed byte 160 on row 119, bit 11.0 set (row 2).
class PlotOptions : public PlotTool {
protected:
    // Level curves let a test read a channel's colour from one fixed row in whichever column it
    // likes.
    std::string Flat() {
        Recording r;
        for (int f = 1; f <= 20; ++f) {
            Frame frame;
            frame.FrameTime = 1000LL * f;
            frame.Analog[8] = 40;
            frame.Analog[4] = 160;
            frame.Flags11[0] = true;
            r.Frames.push_back(frame);
        }
        r.Reasons = {"test"};
        const fs::path path = dir_ / "flat.dvg";
        std::ofstream out(path, std::ios::binary);
        EXPECT_TRUE(WriteRecording(out, r));
        return path.string();
    }
    // Writes the text as given, line ends included. The files of the cases below are made before
    // the first run, so each needs a name of its own.
    std::string File(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(PlotOptions, WithoutColoursInTheSettingsChannelsTakeThePalette) {
    const std::string flat = Flat();
    // The palette's green is 0, 128, 0 and the chosen one 0, 255, 0, so a picture shows which of
    // the two was used.
    const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 128, 0),
               chosen = qRgb(0, 255, 0);
    struct Case {
        const char* what;
        std::vector<std::string> settings;
        QRgb speed, engine, bit; // channels 1, 2, 3: items 14, 6, 20
    };
    // One colour key that is read is enough to switch the palette off for all channels, and the
    // colours not given are then 0, black. The value 65280 is 0x00FF00, pure green. COL2 in
    // capitals counts as well, so the case of a key does not matter.
    const std::vector<Case> cases = {
        {"no --settings", {}, red, blue, green},
        {"a file without colour keys",
         {"--settings", File("plain.ini", "[Main]\r\nVersion=7090\r\n[Param]\r\nVozduh=0\r\n")},
         red,
         blue,
         green},
        {"another settings version: its colours are not read",
         {"--settings", File("old.ini", "[Main]\r\nVersion=7080\r\n[Param]\r\ncol1=65280\r\n")},
         red,
         blue,
         green},
        {"one colour chosen: the others are the window's black",
         {"--settings", File("one.ini", "[Main]\r\nVersion=7090\r\n[Param]\r\nCOL2=65280\r\n")},
         black,
         chosen,
         black},
        {"every colour 0: chosen black, as in the window",
         {"--settings", SettingsFile(Settings{})},
         black,
         black,
         black},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"plot",      flat,        (dir_ / "out.png").string(),
                                         "--channel", "14",        "--channel",
                                         "6",         "--channel", "20"};
        args.insert(args.end(), c.settings.begin(), c.settings.end());
        const Outcome r = Dvg(args);
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
        const QImage picture = Png(dir_ / "out.png");
        // Offset 5 is frame 6. The cursor stands at its default offset, half of 20, so its line
        // does not cover the sampled column.
        const int x = kPictureLeft + PointX(20, 5);
        EXPECT_EQ(picture.pixel(x, kPictureTop + 159), c.speed) << c.what;
        EXPECT_EQ(picture.pixel(x, kPictureTop + 119), c.engine) << c.what;
        EXPECT_EQ(picture.pixel(x, kPictureTop + 2), c.bit) << c.what;
    }
}

TEST_F(PlotOptions, ListTextsInEitherLanguageAndAlphabet) {
    const std::string recording = Recorded(12);
    struct Case {
        std::string lang, text;
        int item;
    };
    const std::vector<Case> cases = {
        {"ru", "8.A  Скорость:", 14},          // Latin A
        {"ru", "8.a СКОРОСТЬ", 14},            // Latin a, upper-case Cyrillic
        {"ru", "1.А Форсунки:-(усреднен)", 1}, // е for ё
        {"ru", "8.A Speed:", 14},              // the English list under Russian
        {"ru", "12.7 diagnosis?", 31},
        {"en", "8.A  Speed:", 14},
        {"en", "8.А speed", 14}, // Cyrillic А in the English text
        {"en", "4.a ENGINE SPEED:-(averaged)", 7},
        {"en", "8.А  Скорость:", 14}, // the Russian list under English
        {"en", "11.5 обратн.связь", 23},
    };
    // Both runs use the same --lang, so the spelling of the channel is the one thing that differs
    // between them.
    for (const Case& c : cases) {
        const Outcome byNumber = Dvg({"--lang", c.lang, "plot", recording, (dir_ / "number.png").string(),
                                      "--channel", std::to_string(c.item)});
        const Outcome byText =
            Dvg({"--lang", c.lang, "plot", recording, (dir_ / "text.png").string(), "--channel", c.text});
        ASSERT_EQ(byNumber.status, 0) << byNumber.err;
        ASSERT_EQ(byText.status, 0) << c.lang << " " << c.text << ": " << byText.err;
        EXPECT_EQ(Slurp(dir_ / "number.png"), Slurp(dir_ / "text.png")) << c.lang << " " << c.text;
    }
    // Look-alike letters do not make other words match.
    const Outcome wrong = Dvg({"plot", recording, (dir_ / "wrong.png").string(), "--channel", "8.A Speeds"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_FALSE(fs::exists(dir_ / "wrong.png"));
}

TEST_F(PlotOptions, TheOutputsExtensionNamesItsFormat) {
    const std::string recording = Recorded(8);
    struct Case {
        std::string name;
        int status;
        std::string signature; // the file's first bytes; "" for no file
    };
    // The last extension decides, in either letter case: out.png.gz is refused although .png
    // occurs in it, and so is a name that ends in a dot. The signatures show that the contents
    // follow the name, so a .jpg is not a renamed PNG.
    const std::vector<Case> cases = {
        {"out.png", 0, "\x89PNG\r\n\x1a\n"},
        {"OUT.PNG", 0, "\x89PNG\r\n\x1a\n"},
        {"out.jpg", 0, "\xFF\xD8\xFF"},
        {"out.bmp", 0, "BM"},
        {"out.txt", 2, ""},
        {"out", 2, ""},
        {"out.png.gz", 2, ""},
        {".png.", 2, ""},
    };
    for (const Case& c : cases) {
        const fs::path out = dir_ / c.name;
        const Outcome r = Dvg({"plot", recording, out.string(), "--channel", "0"});
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (c.signature.empty()) {
            EXPECT_FALSE(fs::exists(out)) << c.name;
            // The refusal names the formats on offer, and .bmp has to be among them.
            EXPECT_NE(r.err.find("dvg plot: имя картинки должно кончаться на .png или на расширение другого "
                                 "формата из "),
                      std::string::npos)
                << r.err;
            EXPECT_NE(r.err.find(".bmp, "), std::string::npos) << r.err;
        } else {
            // Compares as many leading bytes as the signature has, 8 for PNG but 2 for BMP.
            EXPECT_EQ(Slurp(out).substr(0, c.signature.size()), c.signature) << c.name;
            fs::remove(out);
        }
    }
    const Outcome en =
        Dvg({"--lang", "en", "plot", recording, (dir_ / "out.txt").string(), "--channel", "0"});
    EXPECT_NE(
        en.err.find("dvg plot: the picture's name must end in .png or in the extension of another format"),
        std::string::npos)
        << en.err;
}

TEST_F(PlotOptions, ElapsedTimesAndTheirTexts) {
    struct Case {
        std::vector<DateTime> times;
        std::vector<int64_t> elapsed;
    };
    const DateTime ten = 36'000'000;
    // A small step back adds nothing, and counting goes on from the new time: 900 to 2000 adds
    // 1100 to 1250, giving 2350. From one second before midnight to 500 ms after it is 1500 ms,
    // not a step back.
    const std::vector<Case> cases = {
        {{ten, ten + 1250, ten + 2500}, {0, 1250, 2500}},
        {{ten, ten + 1250, ten + 900, ten + 2000}, {0, 1250, 1250, 2350}}, // back 0.35 s: no time
        {{kMsPerDay - 1000, 500, 1700}, {0, 1500, 2700}},                  // midnight
        {{ten, ten + 600'000}, {0, 600'000}},                              // a pause counts
        {{3 * kMsPerDay + ten, 3 * kMsPerDay + ten + 1000}, {0, 1000}},    // a date part is ignored
    };
    for (const Case& c : cases) {
        std::vector<Frame> frames(c.times.size());
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i].FrameTime = c.times[i];
        EXPECT_EQ(ElapsedTimes(frames), c.elapsed);
    }
    // Times are cut off, not rounded: 59,999 ms is 0:59 or 0:59.9, and 1250 ms is 0:01.2. Hours
    // appear once there are some, as 3,723,000 ms is 1:02:03. A negative time is shown as zero.
    const std::vector<std::tuple<int64_t, bool, std::string>> texts = {
        {0, false, "0:00"},      {59'999, false, "0:59"},
        {61'000, false, "1:01"}, {3'723'000, false, "1:02:03"},
        {1250, true, "0:01.2"},  {59'999, true, "0:59.9"},
        {-5, false, "0:00"},
    };
    for (const auto& [ms, tenths, text] : texts)
        EXPECT_EQ(ElapsedText(ms, tenths), text) << ms;
}

TEST_F(PlotOptions, TimeAxisTicksUnderTheWindowsPlot) {
    const std::string recording = Recorded(40);
    const fs::path out = dir_ / "out.png";
    const Outcome plain = Dvg({"plot", recording, out.string(), "--channel", "0"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The height without the axis is the base for the comparison below; out.png is overwritten by
    // the next run.
    const int plainHeight = Png(out).height();
    const Outcome r = Dvg({"plot", recording, out.string(), "--channel", "0", "--time-axis"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage picture = Png(out);
    // The time axis may change what is below the plot but not the plot itself, which is still
    // compared with the window's default view.
    const Window w{1, 40, 20};
    // Without --settings: the palette's first colour.
    EXPECT_EQ(PlotDifference(picture, WindowPicture(recording, w, {{0, kRed}}, Settings{})), "");
    // Two rows more: the times and the caption, with a gap.
    EXPECT_EQ(plainHeight, kPictureTop + kPlotHeight + 6 + 18 + 6);
    EXPECT_EQ(picture.height(), plainHeight + 18 + 18 + 6);
    // Ticks at offsets round(k * 39 / 6), halves away from zero.
    const int y = kPictureTop + kPlotHeight + 1;
    // The 39 steps between 40 frames are split into six: 6.5 gives 7, 19.5 gives 20 and 32.5 gives
    // 33. The row examined lies just under the plot, where a tick is black and the gaps are white.
    for (int offset : {0, 7, 13, 20, 26, 33, 39})
        EXPECT_EQ(picture.pixel(kPictureLeft + PointX(40, offset), y), qRgb(0, 0, 0)) << offset;
    for (int offset : {3, 10, 30})
        EXPECT_EQ(picture.pixel(kPictureLeft + PointX(40, offset), y), qRgb(255, 255, 255)) << offset;
}

TEST_F(PlotOptions, LargerPicturesKeepTheWindowsProportions) {
    const std::string recording = Recorded(40);
    const fs::path out = dir_ / "out.png";
    ASSERT_EQ(Dvg({"plot", recording, out.string(), "--channel", "0", "--channel", "14"}).status, 0);
    // The picture at its own size is the reference for the enlarged ones, and its width and height
    // are the smallest that may be asked for.
    const QImage own = Png(out);
    const int w0 = own.width(), h0 = own.height();
    struct Case {
        std::vector<std::string> size;
        int width, height, scale, left, top; // where the picture's own (0, 0) lands
    };
    // One given side sets the other in proportion. With both given, the smaller scale wins and the
    // rest becomes margin: twice the width and 2 * h0 + 100 of height keep scale 2, with 50 rows
    // above the picture and 50 below.
    const std::vector<Case> cases = {
        {{"--width", std::to_string(2 * w0)}, 2 * w0, 2 * h0, 2, 0, 0},
        {{"--height", std::to_string(3 * h0)}, 3 * w0, 3 * h0, 3, 0, 0},
        {{"--width", std::to_string(2 * w0), "--height", std::to_string(2 * h0 + 100)},
         2 * w0,
         2 * h0 + 100,
         2,
         0,
         50},
        {{"--width", std::to_string(w0), "--height", std::to_string(h0)}, w0, h0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"plot", recording,   out.string(), "--channel",
                                         "0",    "--channel", "14"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const Outcome r = Dvg(args);
        ASSERT_EQ(r.status, 0) << c.size[1] << ": " << r.err;
        const QImage picture = Png(out);
        EXPECT_EQ(picture.width(), c.width) << c.size[1];
        EXPECT_EQ(picture.height(), c.height) << c.size[1];
        // Each pixel of the window's plot is a square of scale x scale pixels.
        int wrong = 0;
        // Every third pixel in each direction is enough to sample the plot. For each, the first
        // and the last point on the diagonal of its enlarged square are compared, so smoothed
        // edges or a shift by one would be counted. At scale 1 the two are the same point.
        for (int y = 0; y < kPlotHeight; y += 3)
            for (int x = 0; x < kPlotWidth; x += 3)
                for (int d : {0, c.scale - 1})
                    wrong += picture.pixel(c.left + (kPictureLeft + x) * c.scale + d,
                                           c.top + (kPictureTop + y) * c.scale + d) !=
                             own.pixel(kPictureLeft + x, kPictureTop + y);
        EXPECT_EQ(wrong, 0) << c.size[1];
    }

    struct Refused {
        std::vector<std::string> size;
        std::string message;
    };
    const std::string ownSize = std::to_string(w0) + "x" + std::to_string(h0);
    // The limits hold for the finished picture too: a height of 8000 is allowed by itself, but the
    // width that goes with it passes 8000. With both sides given, one of them being too small is
    // enough for a refusal.
    const std::vector<Refused> refused = {
        {{"--width", std::to_string(w0 - 1)},
         "картинка не бывает меньше своего размера " + ownSize + " точек"},
        {{"--width", "2000", "--height", std::to_string(h0 - 1)}, "меньше своего размера"},
        {{"--width", "8001"}, "значение --width не больше 8000 точек: 8001"},
        {{"--height", "8000"}, "больше предела 8000x8000"},
        {{"--width", "0"}, "значение --width должно быть целым числом от 1: 0"},
        {{"--height", "big"}, "значение --height должно быть целым числом от 1: big"},
    };
    // The runs above left a picture here; it has to go before its absence can say anything about
    // the refused calls.
    fs::remove(out);
    for (const Refused& c : refused) {
        std::vector<std::string> args = {"plot", recording,   out.string(), "--channel",
                                         "0",    "--channel", "14"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const Outcome r = Dvg(args);
        EXPECT_EQ(r.status, 2) << c.size[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
}

} // namespace
