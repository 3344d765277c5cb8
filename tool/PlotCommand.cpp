// dvg plot FILE.dvg OUT.png --channel ITEM [--channel ITEM]... [--from S] [--frames N]
// [--cursor C]: the graph window's picture as a PNG (PlotPicture.h), for sharing a graph without
// the program. Channel n (1..6, in the order of the --channel options) takes colour coln of the
// settings, as the window's channel n does.
//
// The window defaults to the window's opening (the whole recording, the cursor at
// S + ceil(N / 2)); a value given explicitly outside the recording is refused with the valid
// range rather than bounded, so a script never gets a picture of frames it did not ask for.
// No display is needed: the command runs Qt on its offscreen platform whatever the environment
// says. The PNG is written atomically: a failed write leaves no partial file.
#include "graph/ChannelItems.h"
#include "graph/GraphView.h"
#include "textio/AtomicFile.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/PlotPicture.h"
#include "ui/GraphPlot.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QtGlobal>

#include <iostream>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxChannels = 6;
constexpr int kLastItem = kChannelOffItem - 1; // the empty item 32 plots nothing

const Command& PlotCommand() {
    return *FindCommand("plot");
}

// A list text as a person may type it: case, colons and runs of blanks do not count.
QString Loose(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(':'));
    return t.simplified().toCaseFolded();
}

// The item an --channel value names: its number 0..31 or its list text under the settings'
// units; an error message otherwise.
std::optional<int> ChannelItem(const std::string& value, const Settings& settings, std::string& error) {
    const std::string range = "0..." + std::to_string(kLastItem);
    if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
        if (value.size() <= 2 && std::stoi(value) <= kLastItem)
            return std::stoi(value);
        error = "номер пункта канала вне " + range + ": " + value;
        return std::nullopt;
    }
    const auto texts = ChannelListTexts(settings);
    for (int item = 0; item <= kLastItem; ++item)
        if (texts[static_cast<size_t>(item)] == value)
            return item;
    const QString wanted = Loose(QString::fromStdString(value));
    for (int item = 0; !wanted.isEmpty() && item <= kLastItem; ++item)
        if (Loose(QString::fromStdString(texts[static_cast<size_t>(item)])) == wanted)
            return item;
    error =
        "нет такого пункта в списке канала: \"" + value + "\"; нужен номер " + range + " или текст пункта:";
    for (int item = 0; item <= kLastItem; ++item)
        error += "\n  " + std::to_string(item) + "\t" + texts[static_cast<size_t>(item)];
    return std::nullopt;
}

int32_t ColorSetting(const Settings& s, int n) {
    return s.GraphColours[static_cast<size_t>(n)];
}

// Qt's own notices (a missing runtime folder, font fallbacks) are not the user's business here;
// what fails is reported by the command itself.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "dvg plot: " << message.toStdString() << "\n";
}

std::optional<long> NumberOption(const CommandLine& line, const std::string& name, std::string& error) {
    const auto it = line.options.find(name);
    if (it == line.options.end())
        return std::nullopt;
    const std::optional<long> v = PositiveNumber(it->second);
    if (!v)
        error = "значение " + name + " должно быть целым числом от 1: " + it->second;
    return v;
}

} // namespace

int RunPlot(const CommandLine& line, const ToolContext& context) {
    const Command& plot = PlotCommand();
    if (line.positional.size() != 2)
        return UsageError(plot, "нужны файл записи и имя картинки PNG");
    const auto listed = line.lists.find("--channel");
    const std::vector<std::string> wanted =
        listed == line.lists.end() ? std::vector<std::string>{} : listed->second;
    if (wanted.empty())
        return UsageError(plot, "нужен хотя бы один канал: --channel ПУНКТ");
    if (wanted.size() > kMaxChannels)
        return UsageError(plot, "каналов не больше шести, задано: " + std::to_string(wanted.size()));
    std::vector<PlotChannelChoice> channels;
    for (size_t n = 0; n < wanted.size(); ++n) {
        std::string error;
        const std::optional<int> item = ChannelItem(wanted[n], context.settings, error);
        if (!item)
            return UsageError(plot, error);
        channels.push_back({*item, ColorOfSetting(ColorSetting(context.settings, static_cast<int>(n)))});
    }
    std::string error;
    const std::optional<long> from = NumberOption(line, "--from", error);
    const std::optional<long> length = error.empty() ? NumberOption(line, "--frames", error) : std::nullopt;
    const std::optional<long> cursor = error.empty() ? NumberOption(line, "--cursor", error) : std::nullopt;
    if (!error.empty())
        return UsageError(plot, error);

    const std::string& path = line.positional[0];
    const std::string& out = line.positional[1];
    auto loaded = LoadForCommand(path);
    if (!loaded)
        return kExitBadFile;
    const std::vector<Frame>& frames = loaded->recording.Frames;
    if (frames.empty())
        return FileError(path, "в записи нет кадров");
    const long M = static_cast<long>(frames.size());
    const std::string all = "кадры 1..." + std::to_string(M);
    const long S = from.value_or(1);
    if (S > M)
        return UsageError(plot, "начальный кадр " + std::to_string(S) + " вне записи: " + all);
    const long room = M - S + 1;
    const long N = length.value_or(room);
    if (N > room)
        return UsageError(plot, "окно из " + std::to_string(N) + " кадров с кадра " + std::to_string(S) +
                                    " выходит за запись (" + all + "): --frames 1..." + std::to_string(room));
    const long last = S + N - 1;
    if (cursor && (*cursor < S || *cursor > last))
        return UsageError(plot, "кадр курсора " + std::to_string(*cursor) + " вне окна: кадры " +
                                    std::to_string(S) + "..." + std::to_string(last));
    const PlotWindow window{static_cast<int>(S), static_cast<int>(N),
                            cursor ? static_cast<int>(*cursor - S) : OpeningView(static_cast<int>(N)).Cursor};
    if (N < 2)
        std::cerr
            << "dvg plot: в окне один кадр: кривые не рисуются, на картинке сетка и подписи, как в окне\n";

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    int argc = 1;
    char name[] = "dvg";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);

    const QImage picture = PlotPicture(frames, window, channels, context.settings);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return FileError(out, std::string(kWriteErrorText) + "\nне удалось закодировать картинку PNG");
    const FileWriteResult saved = WriteFileAtomically(out, [&png](std::ostream& o) {
        o.write(png.constData(), png.size());
        return static_cast<bool>(o);
    });
    if (!saved)
        return FileError(out, WriteFailureText(saved));
    return kExitOk;
}
