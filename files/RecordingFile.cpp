#include "files/RecordingFile.h"

#include "textio/CoreText.h"

#include "files/FileText.h"
#include "recording/LocaleClock.h"
#include "textio/AtomicFile.h"
#include "textio/BoundedFile.h"
#include "textio/CoreText.h"
#include "textio/FileReason.h"
#include "textio/TextLines.h"

#include <string_view>

namespace {

constexpr const char* kHeaders[] = {"File for Dvigatron 1.0.0.1", "File for Dvigatron 1.0.0.2",
                                    "File for Dvigatron 1.0.0.3"};

constexpr const char* kNotANumber = DVG_TEXT("files", "ожидалось число");
// What a comment (the description, the reasons) may hold: far more than anyone types into the
// comment window, and little enough that any file the reader accepts loads at once, in little
// memory (a file of a huge count and 16 MB of empty lines would otherwise take gigabytes).
constexpr int64_t kMaxCommentLines = 100'000;
constexpr size_t kMaxCommentBytes = size_t{8} << 20;
constexpr const char* kCommentTooLong =
    DVG_TEXT("files", "слишком длинный комментарий: больше 100000 строк или 8 МБ");
constexpr const char* kBadFrameCount = DVG_TEXT("files", "число кадров должно быть от 1 до 2000");
constexpr const char* kEmptyInFrames = DVG_TEXT("files", "пустая строка внутри кадров");
constexpr const char* kEndInFrames = DVG_TEXT("files", "файл кончается внутри кадров");
constexpr const char* kBadTime = DVG_TEXT("files", "ожидалось время (Ч:мм:сс)");
constexpr const char* kUnknownSuspectList = DVG_TEXT("files", "неизвестная версия списка сбойных кадров");
constexpr const char* kEndInSuspectList = DVG_TEXT("files", "файл кончается внутри списка сбойных кадров");
constexpr const char* kAfterSuspectList = DVG_TEXT("files", "лишняя строка после списка сбойных кадров");
// Every keyword line of the list starts so, whatever its version; a line after the comment that
// starts otherwise is not ours and is passed over, as every reader before the list did.
constexpr std::string_view kSuspectListFamily = "Suspect frames";

// Counts lines as they are read, so every fault can name its line. A line over the bound ends
// the reading there, as the end of the file would, and is remembered: the whole read is then
// refused with its number.
class LineSource {
public:
    LineSource(std::istream& in, size_t maxLineBytes) : in_(in), maxLineBytes_(maxLineBytes) {}
    bool Next(std::string& line) {
        line.clear();
        if (tooLong_ != 0 || loneCr_ != 0)
            return false;
        switch (ReadLine(in_, line, maxLineBytes_)) {
        case LineRead::End:
            return false;
        case LineRead::TooLong:
            tooLong_ = number_ + 1;
            return false;
        case LineRead::Line:
            break;
        }
        ++number_;
        // A CR inside a line ends it for other readers of the format (the program this file format
        // comes from reads CR, LF and CR LF alike as a line end), and our writer turns it into a
        // break or a blank: such a file would not read back as it was, so it is refused here.
        if (line.find('\r') != std::string::npos) {
            loneCr_ = number_;
            line.clear();
            return false;
        }
        return true;
    }
    int Number() const { return number_; }       // the line read last
    int TooLongLine() const { return tooLong_; } // 0 unless a line passed the bound
    int LoneCrLine() const { return loneCr_; }   // 0 unless a line held a CR of its own
    size_t MaxLineBytes() const { return maxLineBytes_; }

private:
    std::istream& in_;
    size_t maxLineBytes_;
    int number_ = 0;
    int tooLong_ = 0;
    int loneCr_ = 0;
};

// The file's bytes as a stream, without a copy.
class ViewBuf : public std::streambuf {
public:
    explicit ViewBuf(std::string_view bytes) {
        char* p = const_cast<char*>(bytes.data()); // read only: the get area is never written
        setg(p, p, p + bytes.size());
    }
};

RecordingReadResult CannotRead(std::string message) {
    RecordingReadResult r;
    r.Status = RecordingReadStatus::CannotRead;
    r.Message = std::move(message);
    return r;
}

struct Fault {
    int Line;
    std::string Why;
};

RecordingReadResult Damaged(const Fault& f) {
    RecordingReadResult r;
    r.Status = RecordingReadStatus::Damaged;
    r.ErrorLine = f.Line;
    // A fault's own text is a constant of the catalogue or already in the message language.
    r.Message = FillText(MessageText("files", "Повреждённый файл: строка %1: %2"),
                         {std::to_string(f.Line), MessageText("files", f.Why.c_str())});
    return r;
}

// One line of a frame block: present and not empty.
std::optional<Fault> FrameLine(LineSource& src, std::string& line) {
    if (!src.Next(line))
        return Fault{src.Number() + 1, kEndInFrames};
    if (line.empty())
        return Fault{src.Number(), kEmptyInFrames};
    return std::nullopt;
}

std::optional<Fault> ReadFrame(LineSource& src, std::string& line, Frame& f) {
    for (int i = 1; i <= 10; ++i) {
        if (auto fault = FrameLine(src, line))
            return fault;
        auto v = fileText::ParseInteger(line);
        if (!v)
            return Fault{src.Number(), kNotANumber};
        f.Analog[i] = v->Low8;
    }
    // The preceding frame's last identifier bit: written for old readers, not used.
    if (auto fault = FrameLine(src, line))
        return fault;
    auto bit = [&](bool& b) -> std::optional<Fault> {
        if (auto fault = FrameLine(src, line))
            return fault;
        b = line == "1";
        return std::nullopt;
    };
    for (int i = 1; i <= 12; ++i)
        if (auto fault = bit(f.Ident[i]))
            return fault;
    for (bool& b : f.Flags11)
        if (auto fault = bit(b))
            return fault;
    for (bool& b : f.Flags12)
        if (auto fault = bit(b))
            return fault;
    if (auto fault = bit(f.TailBit))
        return fault;
    if (auto fault = FrameLine(src, line))
        return fault;
    // A 12-hour time from a Russian machine carries "ДП"/"ПП" in the file's code page.
    auto t = ParseTimeText(fileText::FromFile(line));
    if (!t)
        return Fault{src.Number(), kBadTime};
    f.FrameTime = *t;
    return std::nullopt;
}

// A "count - 1" line and its lines. The end of the file anywhere here just ends the list: older
// and truncated files load with what they have. Lines are taken only as the file holds them, so a
// huge count costs nothing.
std::optional<Fault> ReadList(LineSource& src, std::string& line, std::vector<std::string>& out) {
    out.clear();
    if (!src.Next(line) || line.empty())
        return std::nullopt;
    auto c = fileText::ParseInteger(line);
    if (!c)
        return Fault{src.Number(), kNotANumber};
    size_t bytes = 0;
    for (int64_t k = 0; k <= c->Clamped; ++k) {
        if (!src.Next(line))
            break;
        bytes += line.size();
        if (k >= kMaxCommentLines || bytes > kMaxCommentBytes)
            return Fault{src.Number(), kCommentTooLong};
        out.push_back(fileText::FromFile(line));
    }
    return std::nullopt;
}

// The list of suspect frames after the comment, its keyword line already read: the count, then
// the numbers of the suspect frames in ascending order, then the end of the file. Nothing in it is
// guessed: any other line refuses the file, so a mark is never lost without a word.
std::optional<Fault> ReadSuspectList(LineSource& src, std::string& line, std::vector<Frame>& frames) {
    if (line != kSuspectListKeyword)
        return Fault{src.Number(), kUnknownSuspectList};
    const int frameCount = static_cast<int>(frames.size());
    if (!src.Next(line))
        return Fault{src.Number() + 1, kEndInSuspectList};
    const std::optional<int32_t> count = fileText::ParseExactNumber(line);
    if (!count || *count > frameCount)
        return Fault{src.Number(),
                     FillText(MessageText("files", "число сбойных кадров должно быть от 0 до %1"),
                              {std::to_string(frameCount)})};
    int previous = 0;
    for (int k = 0; k < *count; ++k) {
        if (!src.Next(line))
            return Fault{src.Number() + 1, kEndInSuspectList};
        const std::optional<int32_t> n = fileText::ParseExactNumber(line);
        if (!n || *n <= previous || *n > frameCount)
            return Fault{
                src.Number(),
                FillText(MessageText("files", "ожидался номер сбойного кадра от 1 до %1, больше предыдущего"),
                         {std::to_string(frameCount)})};
        frames[static_cast<size_t>(*n - 1)].Suspect = true;
        previous = *n;
    }
    if (src.Next(line))
        return Fault{src.Number(), kAfterSuspectList};
    return std::nullopt;
}

RecordingReadResult Parse(LineSource& src) {
    RecordingReadResult res;
    std::string line;
    if (src.Next(line))
        for (int v = 0; v < 3; ++v)
            if (line == kHeaders[v])
                res.HeaderVersion = v + 1;
    if (res.HeaderVersion == 0) {
        res.Status = RecordingReadStatus::NotThisProgram;
        res.Message = MessageText("files", kNotThisProgramText);
        return res;
    }

    if (!src.Next(line))
        return Damaged({src.Number() + 1, kEndInFrames});
    auto count = fileText::ParseInteger(line);
    if (!count)
        return Damaged({src.Number(), kNotANumber});
    if (count->Clamped < 1 || count->Clamped > kMaxFrames)
        return Damaged({src.Number(), kBadFrameCount});

    Recording& rec = res.Value;
    rec.Frames.resize(static_cast<size_t>(count->Clamped));
    for (Frame& f : rec.Frames)
        if (auto fault = ReadFrame(src, line, f))
            return Damaged(*fault);

    for (auto& column : rec.Samples)
        column.clear();
    for (int r = 0; r < kSampleRowsInFile; ++r)
        for (auto& column : rec.Samples)
            column.push_back(src.Next(line) ? fileText::FromFile(line) : std::string());

    // A mark is its button's caption, kept as text: a frame number, or whatever a hand-edited
    // file holds, which then points nowhere when clicked.
    for (std::string& mark : rec.Marks)
        mark = src.Next(line) && !line.empty() ? fileText::FromFile(line) : "0";

    if (auto fault = ReadList(src, line, rec.Description))
        return Damaged(*fault);
    if (auto fault = ReadList(src, line, rec.Reasons))
        return Damaged(*fault);

    bool complete = true; // the layout was there up to its last line
    for (std::optional<std::string>* field : {&rec.CarModel, &rec.EngineType, &rec.Transmission}) {
        field->reset();
        complete = src.Next(line);
        if (complete && !line.empty())
            *field = fileText::FromFile(line);
    }
    // The list of suspect frames follows the last line of the layout, where a reader that keeps to
    // the layout has stopped reading.
    if (complete && src.Next(line) && line.starts_with(kSuspectListFamily))
        if (auto fault = ReadSuspectList(src, line, rec.Frames))
            return Damaged(*fault);
    res.Status = RecordingReadStatus::Ok;
    return res;
}

void Line(std::string& s, std::string_view text) {
    s.append(text);
    s.append("\r\n");
}

void NumberLine(std::string& s, int64_t v) {
    fileText::AppendNumber(s, v);
    s.append("\r\n");
}

void BitLine(std::string& s, bool b) {
    s.append(b ? "1\r\n" : "0\r\n");
}

void ListLines(std::string& s, const std::vector<std::string>& list) {
    std::vector<std::string> lines = fileText::SplitBreaks(list);
    NumberLine(s, static_cast<int64_t>(lines.size()) - 1);
    for (const std::string& l : lines)
        Line(s, fileText::ToFile(l));
}

// Only a recording with suspect frames gets the list, so every other file is byte for byte what
// the program always wrote.
void SuspectListLines(std::string& s, const std::vector<Frame>& frames) {
    int64_t count = 0;
    for (const Frame& f : frames)
        count += f.Suspect;
    if (count == 0)
        return;
    Line(s, kSuspectListKeyword);
    NumberLine(s, count);
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].Suspect)
            NumberLine(s, static_cast<int64_t>(i) + 1);
}

} // namespace

RecordingReadResult ReadRecording(std::istream& in, size_t maxLineBytes) {
    LineSource src(in, maxLineBytes);
    RecordingReadResult res = Parse(src);
    if (in.bad())
        return CannotRead(MessageText("files", "Ошибка чтения файла"));
    // A file that is not ours keeps that answer, whatever the length of its first line.
    if (src.TooLongLine() != 0 && res.Status != RecordingReadStatus::NotThisProgram) {
        res = Damaged({src.TooLongLine(), FillText(MessageText("files", "строка длиннее %1 байт"),
                                                   {std::to_string(src.MaxLineBytes())})});
    }
    if (src.LoneCrLine() != 0 && res.Status != RecordingReadStatus::NotThisProgram)
        res = Damaged({src.LoneCrLine(), MessageText("files", "символ CR внутри строки")});
    return res;
}

RecordingReadResult LoadRecordingFile(const std::string& path) {
    BoundedReadResult file = ReadBoundedFile(path, kMaxRecordingFileBytes);
    switch (file.Status) {
    case BoundedReadStatus::CannotOpen:
        return CannotRead(MessageText("files", "Не удаётся открыть файл. ") + SystemReasonText(file.Error));
    case BoundedReadStatus::NotRegular:
        return CannotRead(MessageText("files", kNotRegularFileText));
    case BoundedReadStatus::TooLarge:
        return CannotRead(MessageText("files", kFileTooLargeText));
    case BoundedReadStatus::ReadError:
        return CannotRead(MessageText("files", "Ошибка чтения файла. ") + SystemReasonText(file.Error));
    case BoundedReadStatus::Ok:
        break;
    }
    ViewBuf buf(file.Bytes);
    std::istream in(&buf);
    return ReadRecording(in);
}

bool WriteRecording(std::ostream& out, const Recording& r) {
    // A file the reader would refuse is never written.
    if (r.Frames.empty() || r.Frames.size() > static_cast<size_t>(kMaxFrames))
        return false;
    std::string s;
    s.reserve(r.Frames.size() * kFrameBlockLines * 4 + 4096);
    Line(s, kRecordingHeader);
    NumberLine(s, static_cast<int64_t>(r.Frames.size()));
    bool lastIdentBit = false; // the preceding frame's bit 12; "0" before frame 1
    for (const Frame& f : r.Frames) {
        for (int i = 1; i <= 10; ++i)
            NumberLine(s, f.Analog[i]);
        BitLine(s, lastIdentBit);
        for (int i = 1; i <= 12; ++i)
            BitLine(s, f.Ident[i]);
        for (bool b : f.Flags11)
            BitLine(s, b);
        for (bool b : f.Flags12)
            BitLine(s, b);
        BitLine(s, f.TailBit);
        Line(s, TimeText(f.FrameTime));
        lastIdentBit = f.Ident[12];
    }
    for (size_t row = 0; row < static_cast<size_t>(kSampleRowsInFile); ++row)
        for (const auto& column : r.Samples)
            Line(s, row < column.size() ? fileText::ToFile(fileText::OneLine(column[row])) : std::string());
    for (const std::string& mark : r.Marks)
        Line(s, fileText::ToFile(fileText::OneLine(mark)));
    ListLines(s, r.Description);
    ListLines(s, r.Reasons);
    for (const std::optional<std::string>* field : {&r.CarModel, &r.EngineType, &r.Transmission})
        Line(s, fileText::ToFile(fileText::OneLine(field->value_or(std::string()))));
    SuspectListLines(s, r.Frames);
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    out.flush();
    return out.good();
}

FileWriteResult SaveRecordingFile(const std::string& path, const Recording& r, NewFileAccess access) {
    return WriteFileAtomically(
        path, [&](std::ostream& out) { return WriteRecording(out, r); }, access);
}

bool ApplyRecording(FrameStore& store, const Recording& r) {
    if (r.Frames.empty() || r.Frames.size() > static_cast<size_t>(kMaxFrames))
        return false;
    for (int n = 1; n <= kMaxFrames; ++n)
        store[n].Analog.fill(0);
    const int count = static_cast<int>(r.Frames.size());
    for (int n = 1; n <= count; ++n)
        store[n] = r.Frames[static_cast<size_t>(n - 1)];
    store.FrameCount = count;
    store.NextFrame = count + 1;
    return true;
}

Recording RecordingFromStore(const FrameStore& store, const Recording& attachments) {
    Recording r = attachments;
    int count = store.FrameCount < 1 ? 1 : (store.FrameCount > kMaxFrames ? kMaxFrames : store.FrameCount);
    r.Frames.clear();
    r.Frames.reserve(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n)
        r.Frames.push_back(store[n]);
    return r;
}
