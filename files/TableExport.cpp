/*
 * Builds the whole raw table of a recording in one string and hands it to the stream in a single
 * write. Titles, sample texts and description lines pass through fileText::ToFile, while digits,
 * separators and line ends are appended directly. SaveTableExport runs the same writer inside
 * WriteFileAtomically, so a table saved to a path has the same content as one written to a stream.
 */
#include "files/TableExport.h"

#include "files/FileText.h"
#include "recording/LocaleClock.h"
#include "textio/AtomicFile.h"

namespace {

// The six semicolons close the title cell and leave five empty ones, so the number appended next
// lands in the seventh.
constexpr const char* kTitle = "Запись с Dvigatron;;;;;;";
constexpr const char* kFramesWord = " кадров";
// These names must keep step with the cells of the frame loop: 1 + 10 + 1 + 8 + 8 + 1 + 1 = 30.
// The twelve Ident bits share one cell.
constexpr const char* kHeaderLine =
    "Кадр;1:A;2:A;3:A;4:A;5:A;6:A;7:A;8:A;9:A;10:A;Идентификатор;11:0;11:1;11:2;11:3;"
    "11:4;11:5;11:6;11:7;12:0;12:1;12:2;12:3;12:4;12:5;12:6;12:7;Нечто;Время";
constexpr const char* kSampleTitle = "Отсчёт№";
constexpr const char* kSuspectHeader = ";Сбой";

void Crlf(std::string& s) {
    s.append("\r\n");
}

} // namespace

bool WriteTableExport(std::ostream& out, const Recording& r) {
    std::string s;
    s.reserve(r.Frames.size() * 80 + 8192);
    s.append(fileText::ToFile(kTitle));
    fileText::AppendNumber(s, static_cast<int64_t>(r.Frames.size()));
    s.append(fileText::ToFile(kFramesWord));
    Crlf(s);
    // The suspect column comes after the last of the usual columns and only when it says
    // something, so a table without suspect frames is the one the program always wrote and the
    // first 30 cells keep their places in every table.
    bool anySuspect = false;
    for (const Frame& f : r.Frames)
        anySuspect = anySuspect || f.Suspect;
    s.append(fileText::ToFile(kHeaderLine));
    if (anySuspect)
        s.append(fileText::ToFile(kSuspectHeader));
    Crlf(s);
    int64_t n = 0;
    for (const Frame& f : r.Frames) {
        fileText::AppendNumber(s, ++n);
        s.push_back(';');
        for (int i = 1; i <= 10; ++i) {
            fileText::AppendNumber(s, f.Analog[i]);
            s.push_back(';');
        }
        for (int i = 1; i <= 12; ++i)
            s.push_back(f.Ident[i] ? '1' : '0');
        s.push_back(';');
        for (bool b : f.Flags11)
            s.append(b ? "1;" : "0;");
        for (bool b : f.Flags12)
            s.append(b ? "1;" : "0;");
        s.append(f.TailBit ? "1;" : "0;");
        // The time ends the row without a semicolon, so the optional suspect cell brings its own
        // in front.
        s.append(TimeText(f.FrameTime));
        if (anySuspect)
            s.append(f.Suspect ? ";1" : ";0");
        Crlf(s);
    }
    Crlf(s);
    const std::string sampleTitle = fileText::ToFile(kSampleTitle);
    for (size_t k = 0; k < r.Samples.size(); ++k) {
        s.append(sampleTitle);
        fileText::AppendNumber(s, static_cast<int64_t>(k + 1));
        Crlf(s);
        const auto& column = r.Samples[k];
        // The block height is fixed: a column of 25 rows is followed by three empty lines, and
        // rows past the 28th are left out.
        for (size_t row = 0; row < static_cast<size_t>(kSampleRowsInTable); ++row) {
            if (row < column.size())
                s.append(fileText::ToFile(fileText::OneLine(column[row])));
            Crlf(s);
        }
        Crlf(s);
    }
    for (const std::string& line : fileText::SplitBreaks(r.Description)) {
        s.append(fileText::ToFile(line));
        Crlf(s);
    }
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    // Flushing before the state is read lets a failure that shows only when buffered bytes go out
    // also return false.
    out.flush();
    return out.good();
}

FileWriteResult SaveTableExport(const std::string& path, const Recording& r) {
    return WriteFileAtomically(path, [&](std::ostream& out) { return WriteTableExport(out, r); });
}
