/*
 * Describes the options common to every command as table rows, each with its help text, a function
 * that applies the value and, for most, one that checks it first. A check returns an empty string
 * to accept a value or the complaint to show; an apply function returns an exit status and stores
 * its result in the ToolContext or, for the decimal separator, through SetDecimalSeparator. Row
 * order matters, because the language and units options must overwrite what the settings file has
 * put in the context.
 */
#include "tool/GlobalOptions.h"

#include "numbers/FixedText.h"
#include "tool/ToolSettings.h"
#include "tool/ToolText.h"

namespace {

int ApplySettingsFile(const std::string& path, ToolContext& context) {
    // An empty path counts as no settings file: the context keeps its defaults and settingsPath
    // stays empty.
    if (path.empty())
        return kExitOk;
    std::string error;
    if (!ReadToolSettings(path, context.settings, error))
        return FileError(path, error);
    // Set only after a successful read, so a path found here means its settings were loaded.
    context.settingsPath = path;
    return kExitOk;
}

// The length of the UTF-8 sequence that starts with byte lead; 0 for a byte no sequence starts with.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms, and 80 to BF because
    // they are continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    // F4 is the last lead byte, since Unicode ends at U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// One character: a separator of two ("1,,5") or a word would make every number unreadable, and a
// digit or a minus a different number. A character beyond ASCII (the Arabic decimal separator) is
// one UTF-8 sequence.
std::string CheckDecimalSeparator(const std::string& separator) {
    // The test for an empty text must come first, because the code below reads separator[0].
    if (separator.empty() || separator.find_first_of("\r\n\t") != std::string::npos)
        return ToolText("dvg", "десятичный разделитель не может быть пустым или пробельным");
    const size_t length = SequenceLength(static_cast<unsigned char>(separator[0]));
    // A byte that cannot start a sequence gives length 0, which never equals the size of a text
    // that is not empty. For ",," the length is 1 and the size 2, so it fails here too.
    bool one = length == separator.size();
    // The remaining bytes must be continuation bytes: D9 AB, the Arabic separator, passes because
    // AB masked with C0 gives 80.
    for (size_t i = 1; one && i < separator.size(); ++i)
        one = (static_cast<unsigned char>(separator[i]) & 0xC0) == 0x80;
    if (!one || (separator[0] >= '0' && separator[0] <= '9') || separator[0] == '-')
        return FillText(
            ToolText("dvg", "--decimal-separator: нужен один знак (не цифра и не минус), а не %1"),
            {separator});
    return "";
}

// The context goes unnamed because the separator is not one of its fields.
int ApplyDecimalSeparator(const std::string& separator, ToolContext&) {
    SetDecimalSeparator(separator);
    return kExitOk;
}

std::string CheckLanguage(const std::string& value) {
    // Check and apply use the same parser, so they cannot disagree about which words are accepted.
    return LanguageOption(value) ? ""
                                 : FillText(ToolText("dvg", "--lang: нужно ru или en, а не %1"), {value});
}

int ApplyLanguage(const std::string& value, ToolContext& context) {
    // The dereference relies on CheckLanguage having accepted this same value beforehand.
    context.settings.Language = *LanguageOption(value);
    return kExitOk;
}

std::string CheckUnits(const std::string& value) {
    return UnitsOption(value)
               ? ""
               : FillText(ToolText("dvg", "--units: нужно metric или imperial, а не %1"), {value});
}

int ApplyUnits(const std::string& value, ToolContext& context) {
    // As with the language, CheckUnits must have passed first, or there is no value to
    // dereference.
    context.settings.Units = *UnitsOption(value);
    return kExitOk;
}

} // namespace

// In the order of dvg --help. The values are applied in this order too, each after every check.
std::span<const GlobalOption> GlobalOptions() {
    // The settings row has no check: a file that cannot be read is reported when it is applied,
    // with the status for a bad file.
    static const GlobalOption table[] = {
        {.name = "--settings",
         .help = DVG_TEXT("help",
                          "  --settings FILE.ini       настройки из этого файла (только чтение): единицы,\n"
                          "                            данные форсунок; для record также адаптер, DTR,\n"
                          "                            снижение загрузки и комментарий (без него -\n"
                          "                            значения первого запуска программы)\n"),
         .apply = ApplySettingsFile},
        {.name = "--decimal-separator",
         .help =
             DVG_TEXT("help", "  --decimal-separator C     десятичный разделитель (без него - из локали,\n"
                              "                            запятая для ru_RU)\n"),
         .check = CheckDecimalSeparator,
         .apply = ApplyDecimalSeparator},
        // After --settings: the options override the file's choices.
        {.name = "--lang",
         .help = DVG_TEXT(
             "help", "  --lang ru|en              язык сообщений и показанных значений (без него -\n"
                     "                            из файла настроек, иначе из локали: en* - английский,\n"
                     "                            остальные - русский); файлы всегда пишутся по-русски\n"),
         .check = CheckLanguage,
         .apply = ApplyLanguage},
        {.name = "--units",
         .help =
             DVG_TEXT("help", "  --units metric|imperial   единицы показанных значений (без него - из файла\n"
                              "                            настроек, иначе метрические): °F, миль/ч, мили,\n"
                              "                            дюймы рт. ст., галлоны США и миль/гал\n"),
         .check = CheckUnits,
         .apply = ApplyUnits},
    };
    return table;
}

// Expects the full spelling with its dashes, such as "--units"; nullptr means the argument is not
// a common option.
const GlobalOption* FindGlobalOption(std::string_view name) {
    for (const GlobalOption& o : GlobalOptions())
        if (name == o.name)
            return &o;
    return nullptr;
}
