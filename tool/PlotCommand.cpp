// dvg plot FILE.dvg OUT.png --channel ITEM [--channel ITEM]... [--from S] [--frames N]
// [--cursor C]: the graph window's picture as a PNG (PlotPicture.h), for sharing a graph without
// the program. Channel n (1..6, in the order of the --channel options) takes colour coln of the
// settings, as the window's channel n does.
//
// The window defaults to the window's opening (the whole recording, the cursor at
// S + ceil(N / 2)); a value given explicitly outside the recording is refused with the valid
// range rather than bounded, so a script never gets a picture of frames it did not ask for.
// No display is needed: the command runs in Qt's offscreen application (OffscreenQt.h). The PNG
// is written atomically: a failed write leaves no partial file.
#include "graph/ChannelItems.h"
#include "graph/GraphView.h"
#include "textio/AtomicFile.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/PlotPicture.h"
#include "tool/ToolText.h"
#include "ui/GraphPlot.h"

#include <QBuffer>
#include <QByteArray>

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
        error = FillText(ToolText("plot", "номер пункта канала вне %1: %2"), {range, value});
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
    error = FillText(
        ToolText("plot", "нет такого пункта в списке канала: \"%1\"; нужен номер %2 или текст пункта:"),
        {value, range});
    for (int item = 0; item <= kLastItem; ++item)
        error += "\n  " + std::to_string(item) + "\t" + texts[static_cast<size_t>(item)];
    return std::nullopt;
}

int32_t ColorSetting(const Settings& s, int n) {
    return s.GraphColours[static_cast<size_t>(n)];
}

std::optional<long> NumberOption(const CommandLine& line, const std::string& name, std::string& error) {
    const auto it = line.options.find(name);
    if (it == line.options.end())
        return std::nullopt;
    const std::optional<long> v = PositiveNumber(it->second);
    if (!v)
        error =
            FillText(ToolText("plot", "значение %1 должно быть целым числом от 1: %2"), {name, it->second});
    return v;
}

} // namespace

int RunPlot(const CommandLine& line, const ToolContext& context) {
    const Command& plot = PlotCommand();
    if (line.positional.size() != 2)
        return UsageError(plot, ToolText("plot", "нужны файл записи и имя картинки PNG"));
    const auto listed = line.lists.find("--channel");
    const std::vector<std::string> wanted =
        listed == line.lists.end() ? std::vector<std::string>{} : listed->second;
    if (wanted.empty())
        return UsageError(plot, ToolText("plot", "нужен хотя бы один канал: --channel ПУНКТ"));
    if (wanted.size() > kMaxChannels)
        return UsageError(plot, ToolText("plot", "каналов не больше шести, задано: ") +
                                    std::to_string(wanted.size()));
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
        return FileError(path, ToolText("dvg", "в записи нет кадров"));
    const long recorded = static_cast<long>(frames.size());
    const std::string all = FillText(ToolText("plot", "кадры 1...%1"), {std::to_string(recorded)});
    const long first = from.value_or(1);
    if (first > recorded)
        return UsageError(
            plot, FillText(ToolText("plot", "начальный кадр %1 вне записи: %2"), {std::to_string(first), all}));
    const long room = recorded - first + 1;
    const long count = length.value_or(room);
    if (count > room)
        return UsageError(
            plot,
            FillText(ToolText("plot", "окно из %1 кадров с кадра %2 выходит за запись (%3): --frames 1...%4"),
                     {std::to_string(count), std::to_string(first), all, std::to_string(room)}));
    const long last = first + count - 1;
    if (cursor && (*cursor < first || *cursor > last))
        return UsageError(plot, FillText(ToolText("plot", "кадр курсора %1 вне окна: кадры %2...%3"),
                                         {std::to_string(*cursor), std::to_string(first), std::to_string(last)}));
    const PlotWindow window{static_cast<int>(first), static_cast<int>(count),
                            cursor ? static_cast<int>(*cursor - first) : OpeningView(static_cast<int>(count)).Cursor};
    if (count < 2)
        std::cerr << "dvg plot: "
                  << ToolText("plot",
                              "в окне один кадр: кривые не рисуются, на картинке сетка и подписи, как в окне")
                  << "\n";

    const QImage picture = PlotPicture(frames, window, channels, context.settings);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return FileError(out, std::string(MessageText("files", kWriteErrorText)) + "\n" +
                                  ToolText("plot", "не удалось закодировать картинку PNG"));
    const FileWriteResult saved = WriteFileAtomically(out, [&png](std::ostream& o) {
        o.write(png.constData(), png.size());
        return static_cast<bool>(o);
    });
    if (!saved)
        return FileError(out, WriteFailureText(saved));
    return kExitOk;
}
