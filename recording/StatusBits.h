#pragma once
// The status-bit table: the twelve decoded bits of data bytes 11 and 12, in the order every window
// lists them, with the main column's label and words, the graph's short words and the large
// display's caption, in Russian (the catalogue's source texts; the functions below give them in
// the language of a settings record). Decoding, the display lines, the graph and the large display all read
// it. Bits 11.2, 11.3, 11.7 and 12.6 carry no meaning and are not in it. Constant data; any thread.
#include "recording/Frame.h"
#include "settings/Settings.h"
#include "textio/CoreText.h"

#include <array>
#include <cstddef>

struct StatusBit {
    int Byte;             // 11 or 12
    int Bit;              // 0..7
    const char* Label;    // the main column's label line
    const char* Set;      // the main column's word for a set bit
    const char* Clear;    // ... and for a clear one
    const char* ShortSet; // the graph's scale and cursor words
    const char* ShortClear;
    const char* Caption; // the large display's indicator caption
};

inline constexpr size_t kStatusBitCount = 12;

inline constexpr std::array<StatusBit, kStatusBitCount> kStatusBits{{
    {11, 0, DVG_TEXT("StatusBits", "11.0  Переоб.посл.зап.:"), DVG_TEXT("StatusBits", "Вкл"),
     DVG_TEXT("StatusBits", "Откл"), DVG_TEXT("StatusBits", "Вкл"), DVG_TEXT("StatusBits", "Откл"),
     DVG_TEXT("StatusBits", "Переоб.посл.зап.")},
    {11, 1, DVG_TEXT("StatusBits", "11.1  Холодный двиг.:"), DVG_TEXT("StatusBits", "Да"),
     DVG_TEXT("StatusBits", "Нет"), DVG_TEXT("StatusBits", "Да"), DVG_TEXT("StatusBits", "Нет"),
     DVG_TEXT("StatusBits", "Холодный двиг.")},
    {11, 4, DVG_TEXT("StatusBits", "11.4  Детонация:"), DVG_TEXT("StatusBits", "Да"),
     DVG_TEXT("StatusBits", "Нет"), DVG_TEXT("StatusBits", "Да"), DVG_TEXT("StatusBits", "Нет"),
     DVG_TEXT("StatusBits", "Детонация")},
    {11, 5, DVG_TEXT("StatusBits", "11.5  Обратн.связь:"), DVG_TEXT("StatusBits", "Вкл"),
     DVG_TEXT("StatusBits", "Откл"), DVG_TEXT("StatusBits", "Вкл"), DVG_TEXT("StatusBits", "Откл"),
     DVG_TEXT("StatusBits", "Обратн.связь")},
    {11, 6, DVG_TEXT("StatusBits", "11.6  Доп.обогащение:"), DVG_TEXT("StatusBits", "Вкл"),
     DVG_TEXT("StatusBits", "Откл"), DVG_TEXT("StatusBits", "Вкл"), DVG_TEXT("StatusBits", "Откл"),
     DVG_TEXT("StatusBits", "Доп.обогащение")},
    {12, 0, DVG_TEXT("StatusBits", "12.0  Стартер:"), DVG_TEXT("StatusBits", "Вкл"),
     DVG_TEXT("StatusBits", "Откл"), DVG_TEXT("StatusBits", "Вкл"), DVG_TEXT("StatusBits", "Откл"),
     DVG_TEXT("StatusBits", "Стартер")},
    {12, 1, DVG_TEXT("StatusBits", "12.1  Дроссельная засл.:"), DVG_TEXT("StatusBits", "Закр"),
     DVG_TEXT("StatusBits", "Откр"), DVG_TEXT("StatusBits", "Закр"), DVG_TEXT("StatusBits", "Откр"),
     DVG_TEXT("StatusBits", "Дрос.заслонка")},
    {12, 2, DVG_TEXT("StatusBits", "12.2  Кондиционер:"), DVG_TEXT("StatusBits", "Вкл"),
     DVG_TEXT("StatusBits", "Откл"), DVG_TEXT("StatusBits", "Вкл"), DVG_TEXT("StatusBits", "Откл"),
     DVG_TEXT("StatusBits", "Кондиционер")},
    {12, 3, DVG_TEXT("StatusBits", "12.3  Нейтраль:"), DVG_TEXT("StatusBits", "Вкл"),
     DVG_TEXT("StatusBits", "Откл"), DVG_TEXT("StatusBits", "Вкл"), DVG_TEXT("StatusBits", "Откл"),
     DVG_TEXT("StatusBits", "Нейтраль")},
    {12, 4, DVG_TEXT("StatusBits", "12.4  Смесь Левая:"), DVG_TEXT("StatusBits", "БОГАТАЯ"),
     DVG_TEXT("StatusBits", "бедная"), DVG_TEXT("StatusBits", "БОГАТ"), DVG_TEXT("StatusBits", "бедн"),
     DVG_TEXT("StatusBits", "Смесь Л.")},
    {12, 5, DVG_TEXT("StatusBits", "12.5  Смесь Правая:"), DVG_TEXT("StatusBits", "БОГАТАЯ"),
     DVG_TEXT("StatusBits", "бедная"), DVG_TEXT("StatusBits", "БОГАТ"), DVG_TEXT("StatusBits", "бедн"),
     DVG_TEXT("StatusBits", "Смесь Пр.")},
    {12, 7, DVG_TEXT("StatusBits", "12.7  Диагностика?:"), DVG_TEXT("StatusBits", "Хорошо"),
     DVG_TEXT("StatusBits", "Плохо"), DVG_TEXT("StatusBits", "Хор"), DVG_TEXT("StatusBits", "Плохо"),
     DVG_TEXT("StatusBits", "Диагностика?")},
}};

// Whether the bit is set in frame f.
inline bool IsSet(const StatusBit& status, const Frame& f) {
    const auto& bits = status.Byte == 11 ? f.Flags11 : f.Flags12;
    return bits[static_cast<size_t>(status.Bit)];
}

// The entry of bit `bit` of byte `byte`; nullptr for a bit without meaning.
constexpr const StatusBit* FindStatusBit(int byte, int bit) {
    for (const StatusBit& status : kStatusBits) {
        if (status.Byte == byte && status.Bit == bit) {
            return &status;
        }
    }
    return nullptr;
}

// The entries' texts in the language of s.
inline const char* StatusText(const char* text, const Settings& s) {
    return CoreText("StatusBits", text, s.Language == InterfaceLanguage::English);
}
inline const char* StatusLabel(const StatusBit& status, const Settings& s) {
    return StatusText(status.Label, s);
}
inline const char* StatusWord(const StatusBit& status, bool set, const Settings& s) {
    return StatusText(set ? status.Set : status.Clear, s);
}
inline const char* StatusShortWord(const StatusBit& status, bool set, const Settings& s) {
    return StatusText(set ? status.ShortSet : status.ShortClear, s);
}
inline const char* StatusCaption(const StatusBit& status, const Settings& s) {
    return StatusText(status.Caption, s);
}
