// dvg plot FILE.dvg OUT.png --channel ITEM [--channel ITEM]... [--from S] [--frames N]
// [--cursor C] [--time-axis] [--width W] [--height H]: the graph window's picture as a PNG
// (PlotPicture.h), or in the format OUT's extension names, for sharing a graph without the
// program. Channel n (1..6, in the order of the --channel options) takes colour coln of the
// settings, as the window's channel n does; settings that choose no colour at all would leave
// every curve black, so the channels take a palette of distinct colours then.
//
// The window defaults to the window's opening (the whole recording, the cursor at
// S + ceil(N / 2)); a value given explicitly outside the recording is refused with the valid
// range rather than bounded, so a script never gets a picture of frames it did not ask for.
// No display is needed: the command runs in Qt's offscreen application (OffscreenQt.h). The PNG
// is written atomically: a failed write leaves no partial file.
#include "graph/ChannelItems.h"
#include "graph/GraphView.h"
#include "settings/Profile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "textio/AtomicFile.h"
#include "textio/BoundedFile.h"
#include "tool/Commands.h"
#include "tool/LoadFile.h"
#include "tool/PlotPicture.h"
#include "tool/ToolText.h"
#include "ui/GraphPlot.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QList>

#include <algorithm>
#include <array>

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

// A list text as a person may type it: case, colons and runs of blanks do not count, nor which
// alphabet a letter that looks the same in both comes from ("8.A" typed on a Latin keyboard is
// the list's Cyrillic "8.А"), nor "ё" for "е".
QString Loose(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(':'));
    t = t.simplified().toCaseFolded();
    static const QString latin = QStringLiteral("abcehkmoptxy");
    static const QString cyrillic = QString::fromUtf8("авсенкмортху");
    for (QChar& c : t) {
        if (const qsizetype at = latin.indexOf(c); at >= 0)
            c = cyrillic[at];
        else if (c == QChar(0x0451)) // ё
            c = QChar(0x0435);
    }
    return t;
}

// The same settings in the other interface language: a list text in either is understood.
Settings InOtherLanguage(const Settings& settings) {
    Settings other = settings;
    other.Language = settings.Language == InterfaceLanguage::English ? InterfaceLanguage::Russian
                                                                     : InterfaceLanguage::English;
    return other;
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
    for (const auto& list : {texts, ChannelListTexts(InOtherLanguage(settings))})
        for (int item = 0; !wanted.isEmpty() && item <= kLastItem; ++item)
            if (Loose(QString::fromStdString(list[static_cast<size_t>(item)])) == wanted)
                return item;
    error = FillText(
        ToolText("plot", "нет такого пункта в списке канала: \"%1\"; нужен номер %2 или текст пункта:"),
        {value, range});
    for (int item = 0; item <= kLastItem; ++item)
        error += "\n  " + std::to_string(item) + "\t" + texts[static_cast<size_t>(item)];
    return std::nullopt;
}

// Channels 1..6 when the settings choose no colour: as far apart as six colours on white go.
// Red in bits 0-7, as the settings keep colours.
constexpr std::array<int32_t, kMaxChannels> kPalette = {
    0x0000FF, // red
    0xFF0000, // blue
    0x008000, // green
    0xFF00FF, // magenta
    0x0080FF, // orange
    0x808000, // teal
};

// Whether the --settings file holds any of the channels' colours col1..col6. Without one (no
// file, none of the keys, a file of another settings version, whose colours are not read) the
// window would draw every channel black; the picture takes the palette instead.
bool SettingsChooseColours(const ToolContext& context) {
    if (context.settingsPath.empty())
        return false;
    const BoundedReadResult read = ReadBoundedFile(context.settingsPath, kMaxSettingsFileBytes);
    if (read.Status != BoundedReadStatus::Ok)
        return false;
    const Profile profile = ParseProfile(read.Bytes);
    if (IsOtherSettingsVersion(profile))
        return false;
    for (int n = 1; n <= kMaxChannels; ++n)
        if (profile.Get("Param", "col" + std::to_string(n)))
            return true;
    return false;
}

int32_t ChannelColour(const ToolContext& context, bool fromSettings, size_t n) {
    return fromSettings ? context.settings.GraphColours[n] : kPalette[n];
}

// The image format the output's extension names, when Qt can write it; nullopt otherwise, with
// the formats it can write in known.
std::optional<QByteArray> OutputFormat(const std::string& out, std::string& known) {
    const size_t slash = out.find_last_of("/\\");
    const QString name = QString::fromStdString(slash == std::string::npos ? out : out.substr(slash + 1));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QByteArray extension = dot < 0 ? QByteArray() : name.mid(dot + 1).toLower().toUtf8();
    QList<QByteArray> formats = QImageWriter::supportedImageFormats();
    std::sort(formats.begin(), formats.end());
    for (const QByteArray& f : formats)
        known += (known.empty() ? "." : ", .") + f.toStdString();
    if (extension == "png" || (!extension.isEmpty() && formats.contains(extension)))
        return extension;
    return std::nullopt;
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
    const bool fromSettings = SettingsChooseColours(context);
    for (size_t n = 0; n < wanted.size(); ++n) {
        std::string error;
        const std::optional<int> item = ChannelItem(wanted[n], context.settings, error);
        if (!item)
            return UsageError(plot, error);
        channels.push_back({*item, ColorOfSetting(ChannelColour(context, fromSettings, n))});
    }
    std::string error;
    const std::optional<long> from = NumberOption(line, "--from", error);
    const std::optional<long> length = error.empty() ? NumberOption(line, "--frames", error) : std::nullopt;
    const std::optional<long> cursor = error.empty() ? NumberOption(line, "--cursor", error) : std::nullopt;
    const std::optional<long> width = error.empty() ? NumberOption(line, "--width", error) : std::nullopt;
    const std::optional<long> height = error.empty() ? NumberOption(line, "--height", error) : std::nullopt;
    if (!error.empty())
        return UsageError(plot, error);
    for (const auto& [name, side] : {std::pair{"--width", width}, std::pair{"--height", height}})
        if (side && *side > kMaxPictureSide)
            return UsageError(plot, FillText(ToolText("plot", "значение %1 не больше %2 точек: %3"),
                                             {name, std::to_string(kMaxPictureSide), std::to_string(*side)}));

    const std::string& path = line.positional[0];
    const std::string& out = line.positional[1];
    std::string known;
    const std::optional<QByteArray> format = OutputFormat(out, known);
    if (!format)
        return UsageError(plot, FillText(ToolText("plot", "имя картинки должно кончаться на .png или на "
                                                          "расширение другого формата из %1: %2"),
                                         {known, out}));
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
        return UsageError(plot, FillText(ToolText("plot", "начальный кадр %1 вне записи: %2"),
                                         {std::to_string(first), all}));
    const long room = recorded - first + 1;
    const long count = length.value_or(room);
    if (count > room)
        return UsageError(
            plot,
            FillText(ToolText("plot", "окно из %1 кадров с кадра %2 выходит за запись (%3): --frames 1...%4"),
                     {std::to_string(count), std::to_string(first), all, std::to_string(room)}));
    const long last = first + count - 1;
    if (cursor && (*cursor < first || *cursor > last))
        return UsageError(plot,
                          FillText(ToolText("plot", "кадр курсора %1 вне окна: кадры %2...%3"),
                                   {std::to_string(*cursor), std::to_string(first), std::to_string(last)}));
    const PlotWindow window{static_cast<int>(first), static_cast<int>(count),
                            cursor ? static_cast<int>(*cursor - first)
                                   : OpeningView(static_cast<int>(count)).Cursor};
    if (count < 2)
        std::cerr << "dvg plot: "
                  << ToolText("plot",
                              "в окне один кадр: кривые не рисуются, на картинке сетка и подписи, как в окне")
                  << "\n";

    PlotPictureLayout layout;
    layout.timeAxis = line.flags.count("--time-axis") > 0;
    layout.width = static_cast<int>(width.value_or(0));
    layout.height = static_cast<int>(height.value_or(0));
    if (width || height) {
        const QSize own = PlotPictureSize(frames, window, channels, context.settings, layout.timeAxis);
        const std::string ownText = std::to_string(own.width()) + "x" + std::to_string(own.height());
        if ((width && *width < own.width()) || (height && *height < own.height()))
            return UsageError(plot,
                              FillText(ToolText("plot", "картинка не бывает меньше своего размера %1 точек: "
                                                        "--width от %2, --height от %3"),
                                       {ownText, std::to_string(own.width()), std::to_string(own.height())}));
        const QSize scaled = PlotPictureScaledSize(own, layout);
        if (scaled.width() > kMaxPictureSide || scaled.height() > kMaxPictureSide)
            return UsageError(
                plot, FillText(ToolText("plot", "картинка с пропорциями окна вышла бы размером %1 "
                                                "точек, больше предела %2x%2"),
                               {std::to_string(scaled.width()) + "x" + std::to_string(scaled.height()),
                                std::to_string(kMaxPictureSide)}));
    }

    const QImage picture = PlotPicture(frames, window, channels, context.settings, layout);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format->constData()))
        return FileError(out, std::string(MessageText("files", kWriteErrorText)) + "\n" +
                                  FillText(ToolText("plot", "не удалось закодировать картинку %1"),
                                           {format->toUpper().toStdString()}));
    const FileWriteResult saved = WriteFileAtomically(out, [&png](std::ostream& o) {
        o.write(png.constData(), png.size());
        return static_cast<bool>(o);
    });
    if (!saved)
        return FileError(out, WriteFailureText(saved));
    return kExitOk;
}
