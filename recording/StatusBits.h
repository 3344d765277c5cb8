#pragma once
// The status-bit table: the twelve decoded bits of data bytes 11 and 12, in the order every window
// lists them, with the main column's label and words, the graph's short words and the large
// display's caption. Decoding, the display lines, the graph and the large display all read it.
// Bits 11.2, 11.3, 11.7 and 12.6 carry no meaning and are not in it. Constant data; any thread.
#include "recording/Frame.h"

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
    {11, 0, "11.0  Переоб.посл.зап.:", "Вкл", "Откл", "Вкл", "Откл", "Переоб.посл.зап."},
    {11, 1, "11.1  Холодный двиг.:", "Да", "Нет", "Да", "Нет", "Холодный двиг."},
    {11, 4, "11.4  Детонация:", "Да", "Нет", "Да", "Нет", "Детонация"},
    {11, 5, "11.5  Обратн.связь:", "Вкл", "Откл", "Вкл", "Откл", "Обратн.связь"},
    {11, 6, "11.6  Доп.обогащение:", "Вкл", "Откл", "Вкл", "Откл", "Доп.обогащение"},
    {12, 0, "12.0  Стартер:", "Вкл", "Откл", "Вкл", "Откл", "Стартер"},
    {12, 1, "12.1  Дроссельная засл.:", "Закр", "Откр", "Закр", "Откр", "Дрос.заслонка"},
    {12, 2, "12.2  Кондиционер:", "Вкл", "Откл", "Вкл", "Откл", "Кондиционер"},
    {12, 3, "12.3  Нейтраль:", "Вкл", "Откл", "Вкл", "Откл", "Нейтраль"},
    {12, 4, "12.4  Смесь Левая:", "БОГАТАЯ", "бедная", "БОГАТ", "бедн", "Смесь Л."},
    {12, 5, "12.5  Смесь Правая:", "БОГАТАЯ", "бедная", "БОГАТ", "бедн", "Смесь Пр."},
    {12, 7, "12.7  Диагностика?:", "Хорошо", "Плохо", "Хор", "Плохо", "Диагностика?"},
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
