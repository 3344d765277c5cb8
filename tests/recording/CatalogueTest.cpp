// The core's catalogue (translations/dvigatron_core_en.ts): every text has a finished English
// entry, the built table holds exactly the catalogue, the sources hold no text the catalogue
// lacks, and a few English texts read as a user sees them.
#include "graph/ChannelItems.h"
#include "numbers/FixedText.h"
#include "recording/Decode.h"
#include "recording/DisplayLines.h"
#include "recording/StatusBits.h"
#include "textio/CoreText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One message element as ReadTs finds it. The three texts have their XML entities decoded; state
// is copied from the attribute as it stands, and an empty state means that the translation tag
// carries no type.
struct TsMessage {
    std::string context;
    std::string source;
    std::string translation;
    std::string state; // the translation's type attribute: "", "unfinished", "vanished", "obsolete"
};

std::string XmlText(std::string t) {
    // The order matters: &amp; comes last. Decoded first, it would turn "&amp;lt;" into "&lt;" and
    // the next entity would make that "<". In this order the result is the intended text "&lt;".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#x9;", "\t"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : entities) {
        // The search goes on one place after the character just written, so a decoded ampersand is
        // not read again: "&amp;amp;" becomes "&amp;" and stays so.
        for (size_t at = t.find(entity); at != std::string::npos; at = t.find(entity, at + 1))
            t.replace(at, std::string(entity).size(), text);
    }
    return t;
}

// The text between open and close after from; from moves past close. False when open is missing.
bool Between(const std::string& text, size_t& from, const std::string& open, const std::string& close,
             std::string& inner) {
    // On false, whether open or close is missing, both from and inner keep their old values. The
    // first close after open ends the text, so elements of one name nested in each other would be
    // cut short.
    const size_t start = text.find(open, from);
    if (start == std::string::npos)
        return false;
    const size_t end = text.find(close, start + open.size());
    if (end == std::string::npos)
        return false;
    inner = text.substr(start + open.size(), end - start - open.size());
    // Moving past close is what lets the loops of ReadTs walk from one element to the next with
    // the same variable.
    from = end + close.size();
    return true;
}

// Cuts the file by plain text search, not with an XML parser, so it depends on the tags being
// spelled as they are here. A file that cannot be opened gives an empty buffer and so an empty
// list, with no error; a caller has to check the size.
std::vector<TsMessage> ReadTs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string ts = buffer.str();
    std::vector<TsMessage> messages;
    std::string context;
    for (size_t at = 0; Between(ts, at, "<context>", "</context>", context);) {
        size_t pos = 0;
        std::string name;
        Between(context, pos, "<name>", "</name>", name);
        std::string message;
        // The opening tag is searched without its ">", so that a message with attributes is found
        // too. The rest of the tag then stays at the front of the message text, where the searches
        // for source and translation pass over it.
        for (size_t m = 0; Between(context, m, "<message", "</message>", message);) {
            TsMessage entry;
            entry.context = XmlText(name);
            size_t p = 0;
            std::string source;
            Between(message, p, "<source>", "</source>", source);
            entry.source = XmlText(source);
            std::string translation;
            // The search starts again at the front, so the translation is found whatever its place
            // relative to the source.
            p = 0;
            // The text found starts with the tag's remainder, such as ' type="unfinished">words':
            // attributes up to the first ">", then the translation itself.
            if (Between(message, p, "<translation", "</translation>", translation)) {
                const size_t tagEnd = translation.find('>');
                const std::string attributes = translation.substr(0, tagEnd);
                // Six is the length of 'type="'. For ' type="vanished"' the attribute is found at
                // 1, its value starts at 7 and the closing quote is at 15, so 15 - 6 - 1 = 8
                // characters are taken: "vanished".
                if (const size_t type = attributes.find("type=\""); type != std::string::npos)
                    entry.state = attributes.substr(type + 6, attributes.find('"', type + 6) - type - 6);
                entry.translation = XmlText(translation.substr(tagEnd + 1));
            } else {
                // A message with no translation element must not look finished, as an empty state
                // would make it.
                entry.state = "unfinished";
            }
            messages.push_back(entry);
        }
    }
    return messages;
}

// Collects the marks %1 to %9 that occur in a text. Being a set, it ignores order and repetition,
// so a translation may move "%1" behind "%2" and still match its source. The condition i + 1 <
// size also keeps an empty text from being read.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
            found.insert(text.substr(i, 2));
    return found;
}

// Drops the double quotes and all between them: 'no "Время" column' becomes 'no  column'. A quote
// without its partner drops the rest of the text.
std::string WithoutQuotes(const std::string& text) {
    std::string out;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted)
            out += c;
    }
    return out;
}

TEST(CoreCatalogue, EveryEntryIsFinished) {
    const std::vector<TsMessage> messages = ReadTs(DVG_CORE_CATALOGUE);
    // Without a lower bound an unreadable file would give no messages, and the loop below would
    // pass without having checked anything.
    ASSERT_GT(messages.size(), 100u) << DVG_CORE_CATALOGUE;
    for (const TsMessage& m : messages) {
        SCOPED_TRACE(m.context + " / \"" + m.source + "\"");
        EXPECT_EQ(m.state, "") << "unfinished or stale entry";
        EXPECT_FALSE(m.translation.empty());
        // A placeholder lost or added in translation would drop a file name or a number.
        EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source));
        // The English interface is English: no Cyrillic letter is left in it, but for the texts of
        // files quoted as the files hold them ("Время", a column of the table export).
        const std::string unquoted = WithoutQuotes(m.translation);
        // In UTF-8 the letters U+0400 to U+047F, which include the whole Russian alphabet, start
        // with the byte D0 or D1. Looking for these two bytes is enough to find a Russian letter.
        EXPECT_EQ(unquoted.find("\xD0"), std::string::npos);
        EXPECT_EQ(unquoted.find("\xD1"), std::string::npos);
    }
}

TEST(CoreCatalogue, BuiltTableIsTheCatalogue) {
    const std::vector<TsMessage> messages = ReadTs(DVG_CORE_CATALOGUE);
    // The lookups below find entries that the table lacks or holds differently, but not an entry
    // it has in excess. Comparing the sizes covers that direction.
    EXPECT_EQ(EnglishCatalogue().size(), messages.size());
    for (const TsMessage& m : messages)
        EXPECT_STREQ(EnglishText(m.context, m.source.c_str()), m.translation.c_str()) << m.source;
}

TEST(CoreCatalogue, MissingEntryGivesTheRussianText) {
    const char* russian = "текст, которого нет в каталоге";
    // EXPECT_EQ on two C strings compares addresses, so a text without an entry has to come back
    // as the very pointer passed in, not as an equal copy.
    EXPECT_EQ(EnglishText("Parameters", russian), russian);
    // The context is part of the key: a text of one context is not the same text of another.
    EXPECT_STREQ(EnglishText("StatusBits", "Вкл"), "On");
    EXPECT_STREQ(EnglishText("NoSuchContext", "Вкл"), "Вкл");
    EXPECT_EQ(CoreText("StatusBits", russian, false), russian);
}

TEST(CoreCatalogue, FillTextReplacesEachPlaceholderOnce) {
    EXPECT_EQ(FillText("в файле нет кадра %1, всего кадров: %2", {"7", "5"}),
              "в файле нет кадра 7, всего кадров: 5");
    // Inserted values are not searched for placeholders. The value of %1 is "a%2", and its "%2"
    // remains in the result although a second value, "b", is at hand.
    EXPECT_EQ(FillText("%2 / %1", {"a%2", "b"}), "b / a%2");
    // A percent sign with no digit after it is ordinary text, and a placeholder beyond the values
    // given is left standing.
    EXPECT_EQ(FillText("100% и %3", {"x"}), "100% и %3");
}

// lupdate, run over the core's sources as the catalogue's maintainer runs it, finds no text the
// catalogue lacks and the catalogue holds no text the sources dropped.
TEST(CoreCatalogue, SourcesHoldNoTextMissingFromIt) {
    const std::string lupdate = DVG_LUPDATE;
    if (lupdate.empty() || !std::filesystem::exists(lupdate))
        GTEST_SKIP() << "lupdate (qt6-l10n-tools) is not installed: the sources' texts are not compared";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("dvg-catalogue-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    const std::string fresh = (dir / "fresh.ts").string();
    // The paths are quoted so that spaces in them survive the shell. The options go in without
    // quotes, so the shell can split them into separate arguments.
    std::string command = "\"" + lupdate + "\" " + DVG_CORE_LUPDATE_OPTIONS;
    // The folder list is split at white space, and each folder is taken relative to the source
    // directory. A folder name can therefore hold no space.
    std::istringstream folders(DVG_CORE_TEXT_FOLDERS);
    for (std::string folder; folders >> folder;)
        command += std::string(" \"") + DVG_SOURCE_DIR + "/" + folder + "\"";
    command += " -ts \"" + fresh + "\" > \"" + (dir / "lupdate.log").string() + "\" 2>&1";
    // A failed run leaves the test here, before the directory is removed, so lupdate.log stays
    // behind with what the tool printed.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    // Pairs of context and source are compared, since the same Russian words in two contexts are
    // two entries with translations of their own.
    std::set<std::pair<std::string, std::string>> inSources, inCatalogue;
    for (const TsMessage& m : ReadTs(fresh))
        inSources.insert({m.context, m.source});
    for (const TsMessage& m : ReadTs(DVG_CORE_CATALOGUE))
        inCatalogue.insert({m.context, m.source});
    // Both catalogues are in memory by now, so the fresh one can go before the checks, whatever
    // their outcome.
    std::filesystem::remove_all(dir);
    // An extraction that found nothing would let the first loop below pass without one comparison.
    ASSERT_GT(inSources.size(), 100u);
    for (const auto& [context, source] : inSources)
        EXPECT_TRUE(inCatalogue.contains({context, source}))
            << "not in the catalogue: " << context << " / \"" << source << "\"";
    for (const auto& [context, source] : inCatalogue)
        EXPECT_TRUE(inSources.contains({context, source}))
            << "no longer in the sources: " << context << " / \"" << source << "\"";
}

// Sets up English texts with a decimal point. The separator is shared by the whole program, so the
// old one is saved before the test and restored after it; otherwise tests that run later and
// expect a comma would fail. Tests that need other units copy english_ and change the copy.
class EnglishTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = DecimalSeparator();
        SetDecimalSeparator(".");
        english_.Language = InterfaceLanguage::English;
    }
    void TearDown() override { SetDecimalSeparator(saved_); }
    std::string saved_;
    Settings english_;
};

TEST_F(EnglishTextsTest, DisplayLines) {
    // The bytes are chosen for round results: 24 × 0.125 = 3.000 ms, 32 × 25 = 800 rpm and 50
    // km/h. Of the pairs 11.5 and 11.6, 12.4 and 12.5, one bit is set and one clear, so both words
    // of each kind appear.
    Frame f;
    f.Analog[1] = 24;
    f.Analog[4] = 32;
    f.Analog[8] = 50;
    english_.InjectionsPerCycle = 2;
    f.Flags11[5] = true;
    f.Flags12[4] = true;
    const DisplayText t = FrameLines(f, 3, 9, english_);
    // The fuel per 100 km follows from the hourly rate and the speed: 2.11 / 50 × 100 = 4.2. The
    // time line takes its expected value from the result itself, so its label is what is tested
    // here.
    const std::pair<size_t, std::pair<const char*, const char*>> lines[] = {
        {0, {"Identifier:", "000000000000"}},
        {1, {"1.A  Injection:", "3.000 ms"}},
        {2, {"2.A  Ignition:", "-30.0 deg"}},
        {4, {"4.A  Engine speed:", "800 rpm"}},
        {6, {"6.A  Coolant(direct):", "-70.0 °C"}},
        {8, {"8.A  Speed:", "50 km/h"}},
        {14, {"11.5  Closed loop:", "On"}},
        {15, {"11.6  Extra enrichment:", "Off"}},
        {20, {"12.4  Mixture left:", "RICH"}},
        {21, {"12.5  Mixture right:", "lean"}},
        {23, {"Approx. fuel l/h:", "2.11"}},
        {24, {"Approx. fuel l/100:", "4.2"}},
        {26, {"Frame/Total:", "3 / 9"}},
        {27, {"Time:", t.Values[27].c_str()}},
    };
    for (const auto& [line, texts] : lines) {
        EXPECT_EQ(t.Labels[line], texts.first) << line;
        EXPECT_EQ(t.Values[line], texts.second) << line;
    }
    f.Suspect = true;
    EXPECT_EQ(FrameLines(f, 3, 9, english_).Labels[26], "Frame/Total (suspect):");
}

TEST_F(EnglishTextsTest, GraphTexts) {
    const auto lists = ChannelListTexts(english_);
    EXPECT_EQ(lists[0], "1.A  Injection:");
    EXPECT_EQ(lists[1], "1.A  Injection:-(averaged)");
    EXPECT_EQ(lists[31], "12.7  Diagnosis?:");
    EXPECT_EQ(ChannelScale(16, english_), (ScaleTexts{"5V", "2.5V", "0V"}));
    EXPECT_EQ(ChannelScale(29, english_), (ScaleTexts{"RICH", "", "lean"}));
    Settings imperial = english_;
    imperial.Units = UnitSystem::Imperial;
    // The scale limits are converted and then rounded to three significant digits: 200 km/h is
    // 124.27 mph and 100 km/h is 62.14 mph. Likewise 150, 50 and -50 °C become 302, 122 and -58
    // °F.
    EXPECT_EQ(ChannelScale(14, imperial), (ScaleTexts{"124mph", "62.1mph", "0mph"}));
    EXPECT_EQ(ChannelScale(10, imperial), (ScaleTexts{"302F", "122F", "-58F"}));
    const std::vector<Frame> frames(1);
    // Frames are numbered from 1 here, not from 0. The coolant byte of an empty frame is 0, which
    // decodes to -70 °C, and -70 × 1.8 + 32 = -94.
    EXPECT_EQ(ChannelValueText(10, frames, 1, imperial), "-94.0 °F");
}

bool HasCyrillic(const std::string& text) {
    return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
}

// Every text the tables can give a window, under every unit setting and both unit systems, has
// its English: nothing Cyrillic is left in the English display lines, channel lists, scale and
// cursor texts, captions and fuel units.
TEST_F(EnglishTextsTest, EveryTableTextHasItsEnglish) {
    // Counts the texts checked, so that the end of the test can tell a full run from loops that
    // hardly ran.
    int checked = 0;
    auto check = [&checked](const std::string& text, const std::string& where) {
        EXPECT_FALSE(HasCyrillic(text)) << where << ": " << text;
        ++checked;
    };
    Frame set;
    set.Flags11.fill(true);
    set.Flags12.fill(true);
    set.Suspect = true;
    // One frame with all flags clear and one with all set bring out both words of each status bit;
    // the second also brings the label of a suspect frame.
    const std::vector<Frame> frames{Frame{}, set};
    for (const UnitSystem units : {UnitSystem::Metric, UnitSystem::Imperial}) {
        // The range runs past the real units at both ends: the air meter has 1 to 6, the idle
        // valve and the throttle 1 and 2. The texts used for a setting out of range are thus
        // checked too.
        for (int unit = 0; unit <= 7; ++unit) {
            Settings s = english_;
            s.Units = units;
            s.AirMeter = s.CoolantSensor = s.IdleValveUnit = s.ThrottleUnit = unit;
            for (const Frame& f : frames) {
                const DisplayText t = FrameLines(f, 1, 2, s);
                for (int line = 0; line < kDisplayLineCount; ++line) {
                    check(t.Labels[static_cast<size_t>(line)], "label " + std::to_string(line));
                    check(t.Values[static_cast<size_t>(line)], "value " + std::to_string(line));
                }
            }
            for (const std::string& text : ChannelListTexts(s))
                check(text, "channel list");
            for (int item = 0; item < kChannelItemCount; ++item) {
                // A channel may have no scale, and below no cursor text; such items are passed
                // over, not failed.
                if (const auto scale = ChannelScale(item, s)) {
                    check(scale->Top + scale->Middle + scale->Bottom, "scale of " + std::to_string(item));
                }
                for (int f = 1; f <= 2; ++f) {
                    if (const auto value = ChannelValueText(item, frames, f, s))
                        check(*value, "cursor text of " + std::to_string(item));
                }
            }
            check(FuelRateUnit(s), "fuel rate unit");
            check(FuelEconomyUnit(s), "fuel economy unit");
        }
    }
    for (int k = 1; k <= kParameterCount; ++k)
        check(LargeCaption(ParameterOfByte(k), english_), "large display caption");
    for (const StatusBit& status : kStatusBits)
        check(StatusCaption(status, english_), "large display indicator");
    // The display lines alone give 2 systems × 8 units × 2 frames × 28 lines × 2 texts = 1792
    // checks, so a lower count means that loops were cut short.
    EXPECT_GT(checked, 1000);
}

TEST_F(EnglishTextsTest, LargeDisplayCaptions) {
    EXPECT_STREQ(LargeCaption(Parameter::EngineSpeed, english_), "RPM:");
    EXPECT_STREQ(LargeCaption(Parameter::EngineSpeed, Settings{}), "Обороты:");
    EXPECT_STREQ(StatusCaption(kStatusBits[7], english_), "A/C");
}

} // namespace
