// Runs the built dvg tool on fixture files, as a script would.
#include "common/ShellRun.h"
#include "common/TestFolder.h"
#include "files/RecordingFile.h"
#include "files/TableExport.h"
#include "tool/TerminalText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts the command line tool in a child process for each case and checks its exit status,
// standard output and standard error against exact texts. Most runs go through a shell with stderr
// kept in a file; the runs that need a terminal go through a pty. Input comes from fixture files
// or from recordings built in-process and saved to the test's folder, so saving, loading and
// printing are exercised together. The statuses form a contract for scripts: 0 for success, 1 for
// a file that cannot be used, 2 for a wrong command line. One test calls the control character
// filter directly.
const std::string kFixtures = DVG_TOOL_FIXTURES;

using Outcome = ShellOutcome;

// Both runners return the same Outcome, so a test can compare a piped run with a terminal run.
// They block until the child has ended, and tests may call them repeatedly: each result holds its
// own copy of the texts.
class Tool : public TestFolderTest {
protected:
    // env: assignments placed before the command, e.g. "LC_ALL=C".
    Outcome Dvg(const std::vector<std::string>& args, const std::string& env = "LC_ALL=C") {
        // env goes into the command unquoted, because the shell must see it as assignments. A
        // caller whose value may hold special characters has to quote that value itself. The
        // default LC_ALL=C also fixes the decimal separator to a point, which several expected
        // texts rely on.
        std::string cmd = env + " " + Quote(DVG_TOOL);
        for (const auto& a : args)
            cmd += " " + Quote(a);
        // Stderr takes its own file so that out and err can be checked apart. The file stays in
        // dir_ and is overwritten by the next run, hence it is read straight after the command; a
        // test that counts the folder's entries must include it.
        const auto errPath = dir_ / "stderr.txt";
        Outcome r = RunShell(cmd + " 2>" + Quote(errPath.string()));
        r.err = Slurp(errPath);
        return r;
    }
    // The same with standard output on a terminal (a pty), stderr dropped; the terminal's CR of
    // each line end is taken out again.
    Outcome DvgOnTerminal(const std::vector<std::string>& args) {
        Outcome r;
        int master = -1;
        // forkpty makes the pty's other end the child's stdin, stdout and stderr, so the tool
        // finds a terminal where a pipe would be in Dvg. The parent keeps only the master side.
        const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid < 0)
            return r;
        if (pid == 0) {
            // The pointers refer to strings in args, which stay alive in the child's copy of
            // memory until execv replaces it. The casts are needed because execv takes pointers to
            // non-const char.
            std::vector<char*> argv{const_cast<char*>(DVG_TOOL)};
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::setenv("LC_ALL", "C", 1);
            // Stderr is on the pty too at this point; without the redirection error messages would
            // mix into the text returned as out.
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execv(DVG_TOOL, argv.data());
            ::_exit(127);
        }
        char buf[4096];
        // The output is drained before waitpid: a child that fills the pty's buffer blocks in
        // write, and waiting for it first would hang both processes.
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break; // EIO once the child's side is closed
            r.out.append(buf, static_cast<size_t>(n));
        }
        ::close(master);
        int st = 0;
        ::waitpid(pid, &st, 0);
        // A child killed by a signal has no exit status; -1 cannot equal any status a test
        // expects, so a crash fails the test.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        // Only a CR directly before LF is dropped, as the terminal adds it. A CR that the tool
        // itself printed inside a line stays visible to the tests: "a\r\nb\rc" becomes "a\nb\rc".
        std::string plain;
        for (size_t i = 0; i < r.out.size(); ++i)
            if (!(r.out[i] == '\r' && i + 1 < r.out.size() && r.out[i + 1] == '\n'))
                plain += r.out[i];
        r.out = plain;
        return r;
    }
    static std::string Fixture(const char* name) { return kFixtures + "/" + name; }
};

// Splits at LF and drops it. Empty lines in the middle are kept, but a final LF adds no empty
// element: "a\n\nb\n" gives "a", "", "b". A CR before the LF stays at the end of its line, which
// the CSV comparison depends on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t p; (p = text.find('\n', start)) != std::string::npos; start = p + 1)
        lines.push_back(text.substr(start, p - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

TEST_F(Tool, ShowOneFrameGivesTheMainWindowsTexts) {
    // The option must win over the locale: Dvg runs under LC_ALL=C, which alone would give 31.880.
    Outcome r = Dvg({"show", Fixture("three-frames.dvg"), "--frame", "2", "--decimal-separator", ","});
    ASSERT_EQ(r.status, 0) << r.err;
    // One frame is a block of 28 lines. Other tests index into this layout: 0 is the identifier, 1
    // to 10 the analog values, 23 and 24 the consumption, 26 the frame number and 27 the time.
    EXPECT_EQ(r.out, "Идентификатор:\t101010101010\n"
                     "1.А  Форсунки:\t31,880 мс.\n"
                     "2.А  Зажигание:\t0,5 град.\n"
                     "3.А  Клапан ХХ(% от 255):\t100,0 %\n"
                     "4.А  Частота вращ.:\t900 об/м\n"
                     "5.А  MAP в кПа:\t166,0 kPa\n"
                     "6.А  Темпер.ОЖ(Прям.):\t-70,0 град.С\n"
                     "7.А  Дрос.засл.,град:\t99,5 град.\n"
                     "8.А  Скорость:\t50 км/ч\n"
                     "9.А  Коррекция Л:\t2,50В\n"
                     "10.А  Коррекция Пр:\t4,98В\n"
                     "11.0  Переоб.посл.зап.:\tВкл\n"
                     "11.1  Холодный двиг.:\tНет\n"
                     "11.4  Детонация:\tНет\n"
                     "11.5  Обратн.связь:\tВкл\n"
                     "11.6  Доп.обогащение:\tОткл\n"
                     "12.0  Стартер:\tОткл\n"
                     "12.1  Дроссельная засл.:\tОткр\n"
                     "12.2  Кондиционер:\tОткл\n"
                     "12.3  Нейтраль:\tОткл\n"
                     "12.4  Смесь Левая:\tБОГАТАЯ\n"
                     "12.5  Смесь Правая:\tбедная\n"
                     "12.7  Диагностика?:\tПлохо\n"
                     "Прибл.расход л/час:\t12,62\n"
                     "Прибл.расход л/100:\t25,2\n"
                     "\t\n"
                     "Кадр/Всего:\t2 / 3\n"
                     "Время:\t14:03:28\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Tool, ShowEveryFrameInBlocks) {
    Outcome r = Dvg({"show", Fixture("three-frames.dvg")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    // Three blocks of 28 lines with one empty line between neighbours make 86. The blocks
    // therefore start at 0, 29 and 58, and the empty lines are 28 and 57.
    ASSERT_EQ(lines.size(), 3u * 28u + 2u);
    EXPECT_EQ(lines[28], "");
    EXPECT_EQ(lines[57], "");
    EXPECT_EQ(lines[0], "Идентификатор:\t000000000000");
    EXPECT_EQ(lines[1], "1.А  Форсунки:\t0.000 мс.") << "the C locale's separator";
    EXPECT_EQ(lines[26], "Кадр/Всего:\t1 / 3");
    EXPECT_EQ(lines[58 + 0], "Идентификатор:\t000000000001");
    EXPECT_EQ(lines[58 + 26], "Кадр/Всего:\t3 / 3");
    EXPECT_EQ(lines[58 + 27], "Время:\t9:05:07");
}

TEST_F(Tool, ShowDecodesWithTheNamedSettingsFile) {
    // Options are accepted before the command, between its arguments and after them, both as two
    // words and joined with "=".
    Outcome r = Dvg({"--settings", Fixture("settings-units.ini"), "show", "--frame=2",
                     Fixture("three-frames.dvg"), "--decimal-separator=,"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 28u);
    // The same frame as with the default settings, in other units: the value shown there as 100,0
    // % is 255 steps here. Labels change together with the numbers.
    EXPECT_EQ(lines[3], "3.А  Клапан ХХ(шаг):\t255 шаг");
    EXPECT_EQ(lines[5], "5.А  MAF в гр/сек:\t255,0 гр/c");
    EXPECT_EQ(lines[7], "7.А  Дрос.засл.,%:\t111,0 %.");
    EXPECT_EQ(lines[23], "Прибл.расход л/час:\t22,95");
    EXPECT_EQ(lines[24], "Прибл.расход л/100:\t45,9");
}

TEST_F(Tool, SettingsFileOfAnotherVersionIsReadButNotChanged) {
    // The run works on a copy, so a tool that did rewrite its settings would spoil the copy and
    // not the shared fixture.
    const auto ini = dir_ / "old.ini";
    std::filesystem::copy_file(Fixture("settings-old-version.ini"), ini);
    const std::string before = Slurp(ini);
    Outcome r = Dvg({"show", Fixture("three-frames.dvg"), "--frame", "2", "--settings", ini.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // another settings version: its Param section takes the defaults
    EXPECT_EQ(Lines(r.out)[3], "3.А  Клапан ХХ(% от 255):\t100.0 %");
    EXPECT_EQ(Slurp(ini), before);
    // Expects old.ini and stderr.txt. A backup or temporary file left beside the settings would
    // make the count 3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2) << "only the copy and stderr";
}

TEST_F(Tool, ExportWritesTheTable) {
    const auto out = dir_ / "run.csv";
    Outcome r = Dvg({"export", Fixture("three-frames.dvg"), out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // A byte for byte comparison, so the encoding, the separators and the CR LF line ends are
    // pinned as well as the values.
    EXPECT_EQ(Slurp(out), Slurp(Fixture("three-frames.csv")));
    EXPECT_EQ(r.out, "");
}

TEST_F(Tool, ExportIntoAMissingFolderFails) {
    Outcome r = Dvg({"export", Fixture("three-frames.dvg"), (dir_ / "absent" / "run.csv").string()});
    EXPECT_EQ(r.status, 1);
    // The second line is the system's reason, and it is expected in Russian although the run has
    // LC_ALL=C.
    EXPECT_NE(r.err.find("Ошибка записи в файл.\nНет такого файла или папки."), std::string::npos) << r.err;
}

TEST_F(Tool, CheckSummarisesTheFile) {
    Outcome r = Dvg({"check", Fixture("three-frames.dvg")});
    ASSERT_EQ(r.status, 0) << r.err;
    // First and last mean position in the recording, not the smallest and largest time: the last
    // frame's 9:05:07 is earlier than the first frame's 14:03:27.
    EXPECT_EQ(r.out, "Версия файла:\t1.0.0.3\n"
                     "Кадров:\t3\n"
                     "Сбойных кадров:\t0\n"
                     "Время первого кадра:\t14:03:27\n"
                     "Время последнего кадра:\t9:05:07\n"
                     "Модель автомобиля, год выпуска:\tКорона, 1994\n"
                     "Тип двигателя:\t4S-FE\n"
                     "Тип трансмиссии:\tАКПП\n"
                     "Дополнительное описание, строк:\t1\n"
                     "\tТестовая запись; три кадра\n"
                     "Причины снятия лога, строк:\t2\n"
                     "\tПроверка dvg\n"
                     "\tвторая причина\n");
}

// A recording with suspect frames: check counts and names them, show says so in the frame line,
// export adds the "Сбой" column; every other line is what the same frames give unmarked.
TEST_F(Tool, SuspectFramesAreCountedShownAndExported) {
    const RecordingReadResult three = LoadRecordingFile(Fixture("three-frames.dvg"));
    ASSERT_EQ(three.Status, RecordingReadStatus::Ok) << three.Message;
    Recording r = three.Value;
    // The marks are the single difference from the fixture, so any output line that differs later
    // comes from them. They also have to survive saving, since the tool reads them back from the
    // file.
    r.Frames[0].Suspect = r.Frames[2].Suspect = true;
    const std::string marked = (dir_ / "marked.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(marked, r));

    Outcome check = Dvg({"check", marked});
    ASSERT_EQ(check.status, 0) << check.err;
    const std::string plainCheck = Dvg({"check", Fixture("three-frames.dvg")}).out;
    std::string expected = plainCheck;
    const std::string none = "Сбойных кадров:\t0\n";
    // Without this stop a missing line would pass npos to replace, which throws instead of showing
    // a clear failure.
    ASSERT_NE(expected.find(none), std::string::npos);
    // Frame numbers are printed counting from 1, so the indexes 0 and 2 appear as 1 and 3.
    expected.replace(expected.find(none), none.size(), "Сбойных кадров:\t2\nНомера сбойных кадров:\t1, 3\n");
    EXPECT_EQ(check.out, expected);

    Outcome show = Dvg({"show", marked});
    ASSERT_EQ(show.status, 0) << show.err;
    std::vector<std::string> lines = Lines(show.out);
    const std::vector<std::string> plain = Lines(Dvg({"show", Fixture("three-frames.dvg")}).out);
    ASSERT_EQ(lines.size(), plain.size());
    EXPECT_EQ(lines[26], "Кадр/Всего (сбой):\t1 / 3");
    EXPECT_EQ(lines[29 + 26], "Кадр/Всего:\t2 / 3");
    EXPECT_EQ(lines[58 + 26], "Кадр/Всего (сбой):\t3 / 3");
    // The two marked lines were checked above; putting the plain ones in their place lets one
    // comparison prove that no other line changed.
    lines[26] = plain[26];
    lines[58 + 26] = plain[58 + 26];
    EXPECT_EQ(lines, plain);
    EXPECT_EQ(Lines(Dvg({"show", marked, "--frame", "3"}).out)[26], "Кадр/Всего (сбой):\t3 / 3");

    const auto csv = dir_ / "marked.csv";
    ASSERT_EQ(Dvg({"export", marked, csv.string()}).status, 0);
    std::vector<std::string> rows = Lines(Slurp(csv));
    std::vector<std::string> plainRows = Lines(Slurp(Fixture("three-frames.csv")));
    ASSERT_EQ(rows.size(), plainRows.size());
    const std::string cells[] = {";\xD1\xE1\xEE\xE9", ";1", ";0", ";1"}; // ";Сбой" in Windows-1251
    for (size_t i = 0; i < 4; ++i) {
        // The new cell goes before the CR that Lines leaves: a row ending in "x\r" becomes
        // "x;1\r". Row 0 is skipped, so it must be the same in both exports.
        std::string& row = plainRows[1 + i]; // the header and the three frames, before their CR
        row.insert(row.size() - 1, cells[i]);
    }
    EXPECT_EQ(rows, plainRows);
}

TEST_F(Tool, BadFilesExitWithOne) {
    // Each case needs at least two arguments, because the failure text below prints args[0] and
    // args[1].
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"check", Fixture("damaged-time.dvg")}, "Повреждённый файл: строка 84: ожидалось время (Ч:мм:сс)"},
        {{"show", Fixture("damaged-time.dvg")}, "Повреждённый файл: строка 84"},
        {{"export", Fixture("damaged-time.dvg"), "unused.csv"}, "строка 84"},
        {{"check", Fixture("not-a-recording.dvg")}, "Файл не этой программы"},
        {{"check", Fixture("absent.dvg")}, "Не удаётся открыть файл"},
        {{"check", Fixture("three-frames.dvg"), "--settings", Fixture("absent.ini")}, "файл настроек"},
    };
    for (const Case& c : cases) {
        Outcome r = Dvg(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Nothing may reach standard output before the failure, or a script would take a partial
        // answer for a result.
        EXPECT_EQ(r.out, "");
    }
    // The export case names a relative path, so the file would appear in the working directory.
    // The damaged recording must be refused before the output is created.
    EXPECT_FALSE(std::filesystem::exists("unused.csv"));
}

TEST_F(Tool, BadUsageExitsWithTwo) {
    // Frame 4 counts as wrong usage although the tool can know it only after reading the
    // three-frame recording. Of the last two separators, the first is a lead byte with no
    // continuation and the second has one continuation byte too many.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"play", Fixture("three-frames.dvg")},
        {"show"},
        {"show", Fixture("three-frames.dvg"), "--frame", "0"},
        {"show", Fixture("three-frames.dvg"), "--frame", "4"},
        {"show", Fixture("three-frames.dvg"), "--frame", "x"},
        {"show", Fixture("three-frames.dvg"), "--frame"},
        {"show", Fixture("three-frames.dvg"), "--frames", "2"},
        {"export", Fixture("three-frames.dvg")},
        {"check", Fixture("three-frames.dvg"), "extra"},
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", ""},
        // One character, not two, a word, a digit or a minus, nor a broken UTF-8 sequence.
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", ",,"},
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", "dot"},
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", "5"},
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", "-"},
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", "\xD9"},
        {"check", Fixture("three-frames.dvg"), "--decimal-separator", "\xD9\xAB\xAB"},
    };
    for (const auto& args : cases) {
        Outcome r = Dvg(args);
        // The joined arguments name the failing case. Indexing into args, as other tests do, is
        // impossible here because the first case is empty.
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_EQ(r.status, 2) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
        EXPECT_EQ(r.out, "") << joined;
    }
}

// A character beyond ASCII is one character too: the Arabic decimal separator U+066B.
TEST_F(Tool, DecimalSeparatorOfOneCharacterOutsideAscii) {
    Outcome r = Dvg({"show", Fixture("three-frames.dvg"), "--frame", "2", "--decimal-separator", "\xD9\xAB"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The literal is split because a hex escape takes in every hex digit that follows: \xAB880
    // would be read as one number.
    EXPECT_NE(r.out.find("31\xD9\xAB"
                         "880 "),
              std::string::npos)
        << r.out;
}

TEST_F(Tool, WorksOnAFullRecordingThatTheProgramWrote) {
    Recording r;
    // Each frame is predictable from its number: the analog byte is n mod 256, the identifier bit
    // is set for even n, and the time is 10:00:00 plus n seconds. Frame 2000 is 33 min 20 s later,
    // hence 10:33:20.
    for (int n = 1; n <= kMaxFrames; ++n) {
        Frame f;
        f.Analog[4] = static_cast<uint8_t>(n % 256);
        f.Ident[1] = n % 2 == 0;
        f.FrameTime = (10 * 3600 + n) * 1000LL;
        r.Frames.push_back(f);
    }
    r.Reasons = {"полная запись"};
    r.CarModel = "Корона, 1994";
    const auto dvg = dir_ / "full.dvg";
    ASSERT_TRUE(SaveRecordingFile(dvg.string(), r));

    Outcome check = Dvg({"check", dvg.string()});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("Кадров:\t2000\n"), std::string::npos);
    EXPECT_NE(check.out.find("Время последнего кадра:\t10:33:20\n"), std::string::npos);

    Outcome show = Dvg({"show", dvg.string(), "--frame", "2000"});
    ASSERT_EQ(show.status, 0) << show.err;
    std::vector<std::string> lines = Lines(show.out);
    ASSERT_EQ(lines.size(), 28u);
    // 2000 is even, so Ident[1] is set, and it is printed as the first digit.
    EXPECT_EQ(lines[0], "Идентификатор:\t100000000000");
    // 2000 = 7 * 256 + 208, and 208 * 25 = 5200.
    EXPECT_EQ(lines[4], "4.А  Частота вращ.:\t5200 об/м"); // 2000 mod 256 = 208
    EXPECT_EQ(lines[26], "Кадр/Всего:\t2000 / 2000");

    const auto csv = dir_ / "full.csv";
    ASSERT_EQ(Dvg({"export", dvg.string(), csv.string()}).status, 0);
    // The expected table is made in-process from the saved file, so this compares the tool with
    // the library at full size; the fixture CSV is what pins the format itself.
    std::ostringstream expected(std::ios::binary);
    ASSERT_TRUE(WriteTableExport(expected, LoadRecordingFile(dvg.string()).Value));
    EXPECT_EQ(Slurp(csv), expected.str());
}

TEST_F(Tool, SpecialAndOversizedFilesAreRefusedAtOnce) {
    namespace fs = std::filesystem;
    const std::string fifo = (dir_ / "fifo.dvg").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // nobody writes: an open would wait for ever
    const auto sparse = dir_ / "sparse.dvg";
    // The file starts like a recording, so its first lines give no reason to refuse it. Growing it
    // to 2 GiB adds zeros, which take almost no disk space where the file system supports holes.
    std::ofstream(sparse, std::ios::binary) << "File for Dvigatron 1.0.0.3\r\n1\r\n";
    // The ull suffix matters: 2 << 30 does not fit in a 32-bit int.
    fs::resize_file(sparse, 2ull << 30);
    const auto bigIni = dir_ / "big.ini";
    std::ofstream(bigIni, std::ios::binary) << "[Param]\r\n";
    fs::resize_file(bigIni, 300u << 20);
    // An empty message matches any error text, so the two record cases check just the status, the
    // silent standard output and the absence of a recording. /dev/zero has no end, so reading it
    // through would never finish.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"check", fifo}, "Это не обычный файл"},
        {{"show", fifo}, "Это не обычный файл"},
        {{"export", fifo, (dir_ / "x.csv").string()}, "Это не обычный файл"},
        {{"check", dir_.string()}, "Это не обычный файл"},
        {{"check", "/dev/zero"}, "Это не обычный файл"},
        {{"check", sparse.string()}, "Файл слишком велик"},
        {{"check", Fixture("three-frames.dvg"), "--settings", fifo}, "это не обычный файл"},
        {{"check", Fixture("three-frames.dvg"), "--settings", bigIni.string()}, "слишком велик"},
        {{"record", "--port", "SIM:/dev/zero", "--frames", "1", (dir_ / "r.dvg").string()}, ""},
        {{"record", "--port", "SIM:" + fifo, "--frames", "1", (dir_ / "r.dvg").string()}, ""},
    };
    for (const Case& c : cases) {
        // Passing env replaces the default, so LC_ALL=C is repeated here. The folder is quoted
        // because Dvg inserts env as it stands.
        Outcome r = Dvg(c.args, "LC_ALL=C DVIGATRON_DEV_DIR=" + Quote(dir_.string()));
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A refused input must not leave an empty or partial output file behind.
    EXPECT_FALSE(fs::exists(dir_ / "x.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "r.dvg"));
}

TEST_F(Tool, ControlCharactersFromTheFileNeverReachATerminal) {
    Recording rec;
    rec.Frames.resize(1);
    // ESC ] 0 ; text BEL sets a terminal's window title. The later fields carry ESC [2J, which
    // clears the screen, ESC [H, which moves the cursor home, and ESC [8m, which hides text.
    rec.CarModel = "Корона\x1b]0;owned\x07";
    rec.EngineType = "4S-FE\tрядный"; // a tab is plain text
    rec.Transmission = "АКПП\x7f";
    // The X marks the place where a CR is put into the saved bytes further down; here the line is
    // still valid.
    rec.Description = {"\x1b[2J\x1b[Hстерто", "midXline"};
    rec.Reasons = {"причина\x1b[8m"};
    const auto path = (dir_ / "escapes.dvg").string();
    ASSERT_TRUE(SaveRecordingFile(path, rec));
    const Outcome terminal = DvgOnTerminal({"check", path});
    ASSERT_EQ(terminal.status, 0) << terminal.out;
    // Each control character turns into one question mark and the printable rest of the sequence
    // stays, so the reader can see that something was there.
    for (const char* expected :
         {"Модель автомобиля, год выпуска:\tКорона?]0;owned?\n", "Тип двигателя:\t4S-FE\tрядный\n",
          "Тип трансмиссии:\tАКПП?\n", "\t?[2J?[Hстерто\n", "\tmidXline\n", "\tпричина?[8m\n"})
        EXPECT_NE(terminal.out.find(expected), std::string::npos) << expected << " in\n" << terminal.out;
    EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);

    // Into a pipe or a file the bytes of the file stay as they are, for scripts.
    const Outcome piped = Dvg({"check", path});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("Корона\x1b]0;owned\x07\n"), std::string::npos);

    // A lone CR inside a line, which only another writer can leave (it would overwrite the line on
    // a terminal, and other readers take it for a line end): the file is refused at that line.
    std::string bytes = Slurp(path);
    const size_t at = bytes.find("midXline");
    // Eight bytes replace eight, so nothing else in the file moves and the position in at stays
    // valid for the line count below.
    bytes.replace(at, 8, "mid\rline");
    const auto crPath = (dir_ / "lone-cr.dvg").string();
    std::ofstream(crPath, std::ios::binary) << bytes;
    const Outcome refused = Dvg({"check", crPath});
    EXPECT_EQ(refused.status, 1);
    // The line number is counted from the bytes instead of being fixed: the LFs before the text,
    // plus one. CR LF counts once because only LF is counted.
    const int crLine =
        static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(at), '\n')) + 1;
    EXPECT_NE(refused.err.find("строка " + std::to_string(crLine) + ": символ CR внутри строки"),
              std::string::npos)
        << refused.err;

    const Outcome shown = DvgOnTerminal({"show", path});
    ASSERT_EQ(shown.status, 0) << shown.out;
    // The cast is needed where char is signed: the bytes of Cyrillic letters in UTF-8 would be
    // negative and fail the comparison with 0x20. A stray CR fails here, as DvgOnTerminal removes
    // only those before LF.
    for (char c : shown.out)
        EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST(TerminalText, ControlsBecomeQuestionMarks) {
    // A line feed is replaced too, so the filter suits a single value and not a block of finished
    // lines. The NUL case gives its length, since a plain literal would end at the NUL. U+009B
    // takes two bytes and becomes one mark, while a lead byte cut off at the end is kept.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain текст", "plain текст"},
        {"a\tb", "a\tb"},
        {"\x1b[31mred", "?[31mred"},
        {std::string("nul\0x", 5), "nul?x"},
        {"cr\rlf\n", "cr?lf?"},
        {"del\x7f", "del?"},
        {"csi\xc2\x9b"
         "1m",
         "csi?1m"},                       // U+009B, the 8-bit CSI
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"}, // U+00A0 is text
        {"cut\xc2", "cut\xc2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutControls(c.in), c.out) << c.in;
}

TEST_F(Tool, HelpListsTheCommands) {
    Outcome r = Dvg({"--help"});
    ASSERT_EQ(r.status, 0);
    for (const char* word : {"dvg show FILE.dvg [--frame N]", "dvg export FILE.dvg OUT.csv",
                             "dvg check FILE.dvg", "--settings FILE.ini", "--decimal-separator C"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    // Help takes precedence over the missing file name: "show" alone ends with status 2, but with
    // --help it succeeds.
    Outcome c = Dvg({"show", "--help"});
    EXPECT_EQ(c.status, 0);
    EXPECT_NE(c.out.find("--frame N"), std::string::npos);
}

} // namespace
