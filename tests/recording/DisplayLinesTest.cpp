/*
 * Checks the lines of text that a frame is shown as. FrameLines gives labels and values under the
 * same index: 0 is the identifier, 1 to 10 the analog bytes, 11 to 22 the status bits, and the
 * fuel, frame number and time lines follow. RawLines gives a separate column with the bytes and
 * bits undecoded. Several tests start from the frame that Sample builds and compare with
 * written-out Russian texts, which need the decimal comma of CommaSeparatorTest. The last test
 * takes its expected texts from the parameter and status tables themselves, so it follows a change
 * in them.
 */
#include "recording/DisplayLines.h"

#include "common/CommaSeparator.h"
#include "recording/Decode.h"
#include "recording/LocaleClock.h"
#include "recording/ParameterTable.h"
#include "recording/StatusBits.h"

#include <gtest/gtest.h>

namespace {

using DisplayLinesTest = CommaSeparatorTest;

Frame Sample() {
    Frame f;
    // The first entry fills the place of index 0, since the analog bytes are counted from 1.
    const uint8_t bytes[11] = {0, 24, 65, 255, 36, 200, 173, 199, 50, 255, 128};
    for (size_t i = 1; i <= 10; ++i) {
        f.Analog[i] = bytes[i];
    }
    // The index is the bit number. Bit 3 of the first byte and bit 6 of the second are set
    // although they have no display line, so they must not shift or change the lines of the
    // others.
    f.Flags11 = {true, false, false, true, true, false, true, false};
    f.Flags12 = {false, true, true, false, true, false, true, true};
    // Milliseconds of 14:03:27: 50607 seconds times 1000.
    f.FrameTime = ((14 * 60 + 3) * 60 + 27) * 1000LL;
    return f;
}

TEST_F(DisplayLinesTest, AllLinesOfAFrame) {
    Settings s;
    s.InjectorFlow = 55;
    s.InjectorCount = 4;
    s.InjectionsPerCycle = 2;
    Frame f = Sample();
    // Engine speed 32 in place of Sample's 36 gives 800 rpm and the known fuel rate 24 × 32 × 55 ×
    // 4 × 2 × 6.25e-6 = 2.112. With 36 the line would read 2,38.
    f.Analog[4] = 32;
    const DisplayText t = FrameLines(f, 17, 250, s);
    const char* labels[kDisplayLineCount] = {
        "Идентификатор:",
        "1.А  Форсунки:",
        "2.А  Зажигание:",
        "3.А  Клапан ХХ(% от 255):",
        "4.А  Частота вращ.:",
        "5.А  MAP в кПа:",
        "6.А  Темпер.ОЖ(Прям.):",
        "7.А  Дрос.засл.,град:",
        "8.А  Скорость:",
        "9.А  Коррекция Л:",
        "10.А  Коррекция Пр:",
        "11.0  Переоб.посл.зап.:",
        "11.1  Холодный двиг.:",
        "11.4  Детонация:",
        "11.5  Обратн.связь:",
        "11.6  Доп.обогащение:",
        "12.0  Стартер:",
        "12.1  Дроссельная засл.:",
        "12.2  Кондиционер:",
        "12.3  Нейтраль:",
        "12.4  Смесь Левая:",
        "12.5  Смесь Правая:",
        "12.7  Диагностика?:",
        "Прибл.расход л/час:",
        "Прибл.расход л/100:",
        "",
        "Кадр/Всего:",
        "Время:",
    };
    const char* values[kDisplayLineCount] = {
        "000000000000", "3,000 мс.", "0,5 град.", "100,0 %", "800 об/м", "130,0 kPa", "36,7 град.С",
        "99,5 град.",   "50 км/ч",   "4,98В",     "2,50В",   "Вкл",      "Нет",       "Да",
        "Откл",         "Вкл",       "Откл",      "Закр",    "Вкл",      "Откл",      "БОГАТАЯ",
        "бедная",       "Хорошо",    "2,11",      "4,2",     "",         "17 / 250",  "14:03:27",
    };
    for (int i = 0; i < kDisplayLineCount; ++i) {
        EXPECT_EQ(t.Labels[static_cast<size_t>(i)], labels[i]) << "line " << i;
        EXPECT_EQ(t.Values[static_cast<size_t>(i)], values[i]) << "line " << i;
    }
}

TEST_F(DisplayLinesTest, LabelColumnDependsOnlyOnTheUnitSettings) {
    Settings s;
    Frame a = Sample();
    Frame b;
    b.TailBit = true;
    for (size_t i = 1; i <= 12; ++i) {
        b.Ident[i] = true;
    }
    EXPECT_EQ(FrameLines(a, 1, 2, s).Labels, FrameLines(b, 2, 2, s).Labels);
    Settings other;
    other.AirMeter = 2;
    other.CoolantSensor = 2;
    other.IdleValveUnit = 2;
    other.ThrottleUnit = 2;
    const auto la = FrameLines(a, 1, 1, s).Labels;
    const auto lo = FrameLines(a, 1, 1, other).Labels;
    for (size_t i = 0; i < kDisplayLineCount; ++i) {
        const bool unitLine = i == 3 || i == 5 || i == 6 || i == 7;
        // Comparing the two truth values checks both directions: the four lines with a unit
        // setting must change their label, and the others must keep it.
        EXPECT_EQ(la[i] != lo[i], unitLine) << i;
    }
}

TEST_F(DisplayLinesTest, UnitPartsOfTheLabels) {
    Settings s;
    s.IdleValveUnit = 2;
    s.CoolantSensor = 2;
    s.ThrottleUnit = 2;
    const auto l = FrameLines(Frame{}, 1, 1, s).Labels;
    EXPECT_EQ(l[3], "3.А  Клапан ХХ(шаг):");
    EXPECT_EQ(l[6], "6.А  Темпер.ОЖ(Обр.):");
    EXPECT_EQ(l[7], "7.А  Дрос.засл.,%:");
    // Listed in the order of the setting, which starts at 1, hence the v - 1 below.
    const char* air[] = {"5.А  MAP в кПа:",         "5.А  MAP в мм.рт.ст.:", "5.А  MAP-T в кПа:",
                         "5.А  MAP-T в мм.рт.ст.:", "5.А  MAF в гр/сек:",    "5.А  VAF, В:"};
    for (int v = 1; v <= 6; ++v) {
        s.AirMeter = v;
        EXPECT_EQ(FrameLines(Frame{}, 1, 1, s).Labels[5], air[v - 1]);
    }
}

// An unknown unit gives a label without its unit part and an empty value, so that no number
// appears under a wrong unit. The coolant line differs: each setting other than 1 counts as
// inverse, so it keeps both label and value.
TEST_F(DisplayLinesTest, SettingsOutsideTheirValues) {
    Settings s;
    s.IdleValveUnit = 0;
    s.AirMeter = 9;
    s.CoolantSensor = 5; // decodes inverse, so it is labelled so
    s.ThrottleUnit = -1;
    const DisplayText t = FrameLines(Sample(), 1, 1, s);
    EXPECT_EQ(t.Labels[3], "3.А  Клапан ХХ:");
    EXPECT_EQ(t.Labels[5], "5.А  Воздух:");
    EXPECT_EQ(t.Labels[6], "6.А  Темпер.ОЖ(Обр.):");
    EXPECT_EQ(t.Labels[7], "7.А  Дрос.засл.:");
    EXPECT_EQ(t.Values[3], "");
    EXPECT_EQ(t.Values[5], "");
    EXPECT_EQ(t.Values[7], "");
    // Sample's coolant byte is 173, read inversely as 255 - 173 = 82, the point of the curve at 0
    // °C.
    EXPECT_EQ(t.Values[6], AnalogText(6, 173, s));
}

TEST_F(DisplayLinesTest, AlternatingIdentifierBits) {
    Frame f;
    for (size_t i = 1; i <= 12; ++i) {
        // Identifier bits are counted from 1 and written from the left, so the set odd bits put a
        // 1 first.
        f.Ident[i] = i % 2 == 1;
    }
    EXPECT_EQ(FrameLines(f, 1, 1, Settings{}).Values[0], "101010101010");
}

TEST_F(DisplayLinesTest, TailBitShowsOnlyInTheRawColumn) {
    Frame f = Sample();
    for (bool tail : {false, true}) {
        f.TailBit = tail;
        const DisplayText t = FrameLines(f, 1, 1, Settings{});
        EXPECT_EQ(t.Labels[25], "");
        EXPECT_EQ(t.Values[25], "");
        // In the raw column the tail bit has index 23, which is a fuel line in the display
        // columns; the two columns do not match line for line from there on.
        EXPECT_EQ(RawLines(f)[23], tail ? "1" : "0");
    }
}

TEST_F(DisplayLinesTest, RawColumn) {
    Frame f = Sample();
    // Flag bytes are written with bit 0 on the left, the reverse of the usual binary notation:
    // bits 0 and 5 give "10000100". The two bytes stand at 11 and 16, level with the first status
    // line of each.
    f.Flags11 = {true, false, false, false, false, true, false, false}; // bits 0 and 5
    f.TailBit = true;
    const auto raw = RawLines(f);
    const char* expected[kRawLineCount] = {
        "", "24", "65", "255",      "36", "200", "173", "199", "50", "255", "128", "10000100", "",
        "", "",   "",   "01101011", "",   "",    "",    "",    "",   "",    "1",   "",         ""};
    for (int i = 0; i < kRawLineCount; ++i) {
        EXPECT_EQ(raw[static_cast<size_t>(i)], expected[i]) << "line " << i;
    }
    // A byte of zero is printed as "0"; an empty string is kept for lines that have no raw value.
    EXPECT_EQ(RawLines(Frame{})[1], "0");
}

TEST_F(DisplayLinesTest, FrameAndTimeLines) {
    Frame f;
    // Three whole days are added to show that the time line drops the date part. The hour has no
    // leading zero, but minutes and seconds are padded to two digits.
    f.FrameTime = 3 * kMsPerDay + ((9 * 60 + 5) * 60 + 7) * 1000LL;
    const DisplayText t = FrameLines(f, 1, 2000, Settings{});
    EXPECT_EQ(t.Values[26], "1 / 2000");
    EXPECT_EQ(t.Values[27], "9:05:07");
    EXPECT_EQ(t.Values[24], "999,0"); // standstill
}

} // namespace

// The display lines read the parameter table and the status-bit table: each row of the table,
// chosen by its unit setting, gives line k its label and its value text; each status bit gives
// its line the label and the word.
TEST_F(DisplayLinesTest, LinesReadTheTables) {
    for (const ParameterUnit& row : ParameterUnits()) {
        for (const UnitSystem units : {UnitSystem::Metric, UnitSystem::Imperial}) {
            Settings s;
            s.Units = units;
            // FrameLines picks the row by the unit setting, so the setting that belongs to this
            // parameter is set to the row's own number. A parameter without units has one form and
            // needs nothing.
            switch (Describe(row.Param).Unit) {
            case UnitSetting::IdleValveUnit:
                s.IdleValveUnit = row.Setting;
                break;
            case UnitSetting::AirMeter:
                s.AirMeter = row.Setting;
                break;
            case UnitSetting::CoolantSensor:
                s.CoolantSensor = row.Setting;
                break;
            case UnitSetting::ThrottleUnit:
                s.ThrottleUnit = row.Setting;
                break;
            case UnitSetting::None:
                break;
            }
            // The byte number of a parameter is also its line number, so k serves as index for the
            // frame and for both columns.
            const auto k = static_cast<size_t>(ByteNumber(row.Param));
            Frame f;
            f.Analog[k] = 201;
            const DisplayText t = FrameLines(f, 1, 1, s);
            if (units == UnitSystem::Metric) {
                EXPECT_EQ(t.Labels[k], row.Label);
                EXPECT_EQ(t.Values[k],
                          FixedText(Decoded(row, 201), row.Text.Digits, row.Text.Decimals) + row.Text.Suffix);
                continue;
            }
            // Imperial: the row's imperial form, where it has one, converts the decoded value.
            const ImperialForm* form = row.Imperial;
            // An imperial form brings its own digits, decimals and suffix. A row without one is
            // shown under imperial units just as under metric ones.
            const ValueText text = form != nullptr ? form->Text : row.Text;
            // The offset is added after the scaling, as a change from Celsius to Fahrenheit needs:
            // -70 × 1.8 + 32 = -94.
            const long double value = form != nullptr
                                          ? Decoded(row, 201) * form->Factor / form->Divisor + form->Offset
                                          : Decoded(row, 201);
            // A form may have no label of its own, and then the metric label stays.
            EXPECT_EQ(t.Labels[k], form != nullptr && form->Label != nullptr ? form->Label : row.Label);
            EXPECT_EQ(t.Values[k], FixedText(value, text.Digits, text.Decimals) + text.Suffix);
        }
    }
    for (size_t i = 0; i < kStatusBitCount; ++i) {
        const StatusBit& status = kStatusBits[i];
        // A new frame with a single bit set: if FrameLines read another bit for this line, the
        // line would show its clear word and the check would fail.
        Frame f;
        (status.Byte == 11 ? f.Flags11 : f.Flags12)[static_cast<size_t>(status.Bit)] = true;
        const DisplayText set = FrameLines(f, 1, 1, Settings{});
        const DisplayText clear = FrameLines(Frame{}, 1, 1, Settings{});
        EXPECT_EQ(set.Labels[11 + i], status.Label);
        EXPECT_EQ(set.Values[11 + i], status.Set);
        EXPECT_EQ(clear.Values[11 + i], status.Clear);
    }
}
