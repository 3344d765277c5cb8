/*
 * Ties each command name to its Russian texts, the options it accepts, the setup it needs and the
 * function that runs it, and supplies the small helpers the commands share. A name goes through
 * FindCommand to a row of the table, whose run member then receives the parsed arguments and the
 * context. The error helpers print to stderr and return an exit status, so a command can end with
 * a single return statement. Usage texts stay in Russian in the table and are translated only when
 * printed. The table is the only state kept here, and it is constant.
 */
#include "tool/Command.h"

#include "tool/Commands.h"

#include "serial/ComPort.h"
#include "tool/TerminalText.h"
#include "tool/ToolText.h"

#include <iostream>

// The table is built on the first call and then lives until the program ends, so spans and row
// pointers taken from it stay valid between calls. The rows hold vectors of strings, which is why
// this is a function-local static and not a compile-time constant.
std::span<const Command> Commands() {
    // Designated initialisers must follow the member order of Command. What a row leaves out takes
    // the defaults there: show, for example, names no needs, so a stop signal ends it at once and
    // it runs without Qt. An option belongs in the list that matches its form, with a value,
    // without one or repeatable. The plot row exists only when DVG_PLOT is defined; otherwise
    // looking up "plot" gives nullptr and RunPlot is not referred to at all.
    static const Command table[] = {
        {.name = "show",
         .usage = DVG_TEXT("commands", "FILE.dvg [--frame N]"),
         .summary = DVG_TEXT(
             "commands",
             "показать кадры записи: 28 строк параметров на кадр, название и значение через табуляцию;\n"
             "      у сбойного кадра (приёмник в нём сомневался) строка кадра - \"Кадр/Всего (сбой):\""),
         .valueOptions = {"--frame"},
         .run = RunShow},
        {.name = "export",
         .usage = DVG_TEXT("commands", "FILE.dvg OUT.csv [--values [--spreadsheet]]"),
         .summary = DVG_TEXT(
             "commands",
             "записать таблицу для Excel (разделитель \";\"); в записи со сбойными кадрами после \"Время\"\n"
             "      ещё столбец \"Сбой\": 1 - сбойный кадр, 0 - нет. С --values - таблица значений для "
             "программ\n"
             "      разбора логов: строка на кадр, секунды от первого кадра, время, десять параметров в\n"
             "      единицах настроек, двенадцать битов 0/1, расход, сбой; UTF-8, \",\", точка; с "
             "--spreadsheet -\n"
             "      для электронной таблицы: \";\", десятичный разделитель, метка порядка байтов"),
         .flagOptions = {"--values", "--spreadsheet"},
         .run = RunExport},
        {.name = "check",
         .usage = DVG_TEXT("commands", "FILE.dvg"),
         .summary = DVG_TEXT(
             "commands",
             "проверить файл: версия, число кадров, число сбойных кадров и их номера, время первого и\n"
             "      последнего кадра, комментарий; для повреждённого файла - номер строки с ошибкой"),
         .run = RunCheck},
        {.name = "record",
         .usage = DVG_TEXT("commands", "--port NAME [--frames N] [--reason TEXT] OUT.dvg"),
         .summary = DVG_TEXT(
             "commands",
             "читать кадры с порта без окна программы и записать их в файл, как \"Читать\" и \"Сохранить\";\n"
             "      NAME - порт, как в окне программы (COM1...COM50 или путь к устройству), SIM - эмулятор\n"
             "      ЭБУ, SIM:FILE.dvg - повтор кадров записи. Инверсный адаптер, DTR и пониженная загрузка\n"
             "      ЦП - из --settings (Adapter, DTR, LowCP). Чтение идёт до N кадров (1...2000, без\n"
             "      --frames - 2000) или до Ctrl-C/SIGTERM/SIGHUP/SIGQUIT, затем принятое записывается;\n"
             "      во время чтения OUT.dvg обновляется с первым кадром, каждые 20 кадров и не реже раза\n"
             "      в минуту; ход чтения - на stderr. Комментарий к данным: модель, двигатель и\n"
             "      трансмиссия из раздела Koment файла настроек, описание пустое, причина снятия лога -\n"
             "      TEXT (без --reason - одна строка \"dvg record, порт NAME\"). Код выхода 1: порт не\n"
             "      открылся или ни одного кадра не принято (файл не пишется), или OUT.dvg не записать\n"
             "      (запись - в запасной файл рядом, в папке данных или во временной папке, путь - на\n"
             "      stderr)"),
         .valueOptions = {"--port", "--frames", "--reason"},
         .needs = {.stopSignals = StopSignalUse::StopAndSave},
         .run = RunRecord},
        {.name = "timing",
         .usage = DVG_TEXT("commands", "[--port NAME]"),
         .summary = DVG_TEXT(
             "commands",
             "проверка производительности, как пункт меню \"Проверить производительность\": текст\n"
             "      результата на stdout; с --port проверка читает этот порт, как в программе, без него -\n"
             "      без порта"),
         .valueOptions = {"--port"},
         // It holds a port for about a second.
         .needs = {.stopSignals = StopSignalUse::PortFirst},
         .run = RunTiming},
        {.name = "stats",
         .usage = DVG_TEXT("commands", "FILE.dvg [--csv [--spreadsheet]]"),
         .summary = DVG_TEXT(
             "commands",
             "итоги поездки: начало, конец и длительность, пробег по скорости, приблизительный расход\n"
             "      топлива (по данным форсунок из --settings), время в движении, средняя (пробег / время\n"
             "      в движении) и наибольшая скорость, время работы двигателя, холостого хода (при\n"
             "      работающем двигателе) и обратной связи, наименьшее, среднее и наибольшее значение\n"
             "      каждого параметра в единицах настроек. Перерывы между кадрами дольше 10 с в пробег и\n"
             "      расход не входят; время, пройденное заново после шага часов назад, не входит никуда.\n"
             "      Сбойные кадры не входят ни во что, их число - отдельной строкой. С --csv - таблица\n"
             "      для программ (UTF-8, \",\", точка, секунды, без единиц), с --spreadsheet - для\n"
             "      электронной таблицы (\";\", десятичный разделитель, метка порядка байтов)"),
         .flagOptions = {"--csv", "--spreadsheet"},
         .run = RunStats},
        {.name = "map",
         .usage = DVG_TEXT(
             "commands",
             "FILE.dvg OUT.csv [--value injection|ignition|correction-left|correction-right]\n"
             "      [--load air|throttle] [--rpm-step N] [--load-step X] [--spreadsheet] [--png OUT.png]"),
         .summary = DVG_TEXT(
             "commands",
             "карта двигателя: среднее параметра (по умолчанию время впрыска; ignition - опережение\n"
             "      зажигания, correction-left/-right - коррекции смеси) в ячейках оборотов и нагрузки\n"
             "      (air - датчик воздуха, по умолчанию; throttle - дроссельная заслонка) и число кадров\n"
             "      в каждой; только кадры с работающим двигателем без сбоя. Ячейки шириной N об/мин (по\n"
             "      умолчанию 500) и X в единицах нагрузки (по умолчанию 10 кПа, 75 мм рт. ст., 3 дюйм рт.\n"
             "      ст., 0,5 В, 10 г/с, 10 град. или 10 %), строка и столбец - нижний край ячейки; пустая\n"
             "      ячейка - пустая клетка. Таблица для программ или с --spreadsheet - для электронной\n"
             "      таблицы, как export --values. С --png ещё картинка: средние цветом от синего к красному\n"
             "      с числами в ячейках и подписями осей"),
         .valueOptions = {"--value", "--load", "--rpm-step", "--load-step", "--png"},
         .flagOptions = {"--spreadsheet"},
         .run = RunMap},
#ifdef DVG_PLOT
        {.name = "plot",
         .usage = DVG_TEXT(
             "commands",
             "FILE.dvg OUT.png --channel ПУНКТ [--channel ПУНКТ]... [--from S] [--frames N] [--cursor C]\n"
             "      [--time-axis] [--width W] [--height H]"),
         .summary = DVG_TEXT(
             "commands",
             "картинка окна \"Графики\" в PNG, нарисованная тем же кодом, что и окно, с подписями шкал\n"
             "      и легендой; экран не нужен. ПУНКТ - пункт списка канала: номер 0...31 (как Grafik1...\n"
             "      Grafik6) или его текст по-русски или по-английски (без учёта регистра, двоеточий,\n"
             "      лишних пробелов и латинской или русской \"А\" в \"8.А\"; неизвестный текст - ошибка со\n"
             "      списком пунктов). До шести каналов; канал n (по порядку --channel) рисуется цветом\n"
             "      coln из --settings (если в настройках нет ни одного цвета - своим цветом из шести\n"
             "      различимых: красный, синий, зелёный, пурпурный, оранжевый, бирюзовый). Окно - N кадров "
             "с\n"
             "      кадра S (по умолчанию с 1 до конца записи, как при открытии окна), курсор на кадре C\n"
             "      (по умолчанию S + N/2 с округлением вверх, как при открытии окна, не дальше конца "
             "окна).\n"
             "      Значения вне записи не подрезаются: ошибка вызова с допустимым диапазоном. Окно из\n"
             "      одного кадра (запись из одного кадра) - как в окне: сетка без кривых, подписи \"0\".\n"
             "      Точка сбойного кадра - пустой квадратик 7x7 цвета канала, как в окне. --time-axis -\n"
             "      подписи оси кадров временем от первого кадра записи (мин:с). --width, --height - та же\n"
             "      картинка крупнее, до W и/или H точек (не больше 8000), с пропорциями окна. Формат - по\n"
             "      расширению OUT: .png или другой, который умеет записывать Qt (.jpg, .bmp...)"),
         .valueOptions = {"--from", "--frames", "--cursor", "--width", "--height"},
         .flagOptions = {"--time-axis"},
         .listOptions = {"--channel"},
         .needs = {.qt = true},
         .run = RunPlot},
#endif
    };
    // The span takes its length from the array type, so a new row needs no count to be updated.
    return table;
}

// Compares the whole name by content and case, so "Check" or "che" finds nothing. RunCheck and
// RunExport dereference the result for their own names without a test, so renaming a row means
// changing the string in its command's source too.
const Command* FindCommand(std::string_view name) {
    // The loop variable has to be a reference: the address returned must be that of the row in the
    // static table, and a copy would be gone after the return.
    for (const Command& c : Commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

// Prints three lines: the complaint, the command's own usage and a pointer to the general help.
// For check with no file, the first begins "dvg check: " and the second ends in "dvg check
// FILE.dvg". The message is passed through NameForStderr, while the name and usage come straight
// from the table.
int UsageError(const Command& command, const std::string& message) {
    std::cerr << "dvg " << command.name << ": " << NameForStderr(message) << "\n"
              << ToolText("dvg", "Использование: dvg ") << command.name << " " << CommandText(command.usage)
              << "\n"
              << ToolText("dvg", "Подробнее: dvg --help") << "\n";
    // Status 2 tells a script that the call itself was wrong, as opposed to 1 for a file that
    // could not be used.
    return kExitUsage;
}

// The Russian text is itself the lookup key, and the context "commands" has to be the same one the
// DVG_TEXT marks in the table use. A text passed here should therefore come from a row unchanged,
// not be assembled or trimmed first.
const char* CommandText(const char* text) {
    return ToolText("commands", text);
}

// Serves output files as well as input: RunExport passes the path of the table it could not save,
// and the settings option passes the path of its ini file. The command name is not printed, since
// the failure may come before any command has started.
int FileError(const std::string& path, const std::string& message) {
    std::cerr << "dvg: " << NameForStderr(path) << ": " << message << "\n";
    // Lets the caller write "return FileError(...)" and have the message and the exit status
    // agree.
    return kExitBadFile;
}

// The line break is part of the result, so a caller can append it to its own message without
// testing it: with no known reason nothing is added, not even an empty line.
std::string PortFailureLine() {
    // The reason is looked up under the "serial" context, not one of the tool's own, because the
    // wording comes from the serial code.
    const std::string why = MessageText("serial", serial::OpenFailureText(serial::LastOpenFailure()));
    return why.empty() ? std::string() : "\n" + why;
}

// Reads the digits by hand so that nothing but digits gets through: "+5", " 5", "5x" and "0x10"
// all give nullopt, while leading zeros are accepted and "007" gives 7. A result lies between 1
// and 999999999; a narrower limit is for the caller to check.
std::optional<long> PositiveNumber(const std::string& text) {
    // Nine digits at most keeps the arithmetic below from overflowing where long has 32 bits, as
    // on Windows: 999999999 fits under 2147483647, but ten digits might not. The limit counts
    // characters, not value, so "0000000001" is refused as well.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long v = 0;
    // The first character that is not a digit rejects the whole text; a number before it is not
    // kept.
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Shifts what has been read one decimal place and adds the new digit: "305" goes through 3
        // and 30 to 305.
        v = v * 10 + (c - '0');
    }
    // Zero, also when written as "000", passes the digit test and is turned away only here.
    if (v < 1)
        return std::nullopt;
    return v;
}
