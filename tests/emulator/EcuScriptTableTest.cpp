// The emulated ECU makes bytes 1..10 with the parameter table's inverse: the inverse of every row
// gives back the byte a value was decoded from, and the script's values come back out of the
// decoder, so a factor changed in the table changes what the emulator sends with it.
#include "emulator/EcuScript.h"
#include "recording/Decode.h"
#include "recording/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(ParameterInverse, EveryRowDecodesBackToTheValueItWasMadeFrom) {
    for (const ParameterUnit& row : ParameterUnits()) {
        for (int raw = 0; raw <= 255; ++raw) {
            SCOPED_TRACE(testing::Message() << "parameter " << ByteNumber(row.Param) << " unit "
                                            << row.Setting << " raw " << raw);
            const long double value = Decoded(row, static_cast<uint8_t>(raw));
            const double made = RawFor(row, static_cast<double>(value));
            EXPECT_NEAR(made, raw, 1e-6);
            const auto sent = static_cast<uint8_t>(std::lround(made));
            EXPECT_EQ(FixedText(Decoded(row, sent), row.Text.Digits, row.Text.Decimals),
                      FixedText(value, row.Text.Digits, row.Text.Decimals));
        }
    }
}

// Every byte 1..10 of every frame of the run decodes, under the default units, to the script's
// value within half a byte step: the byte nearest to the value under the table as it is now.
TEST(ParameterInverse, TheScriptsValuesComeBackOutOfTheDecoder) {
    const Settings units{};
    for (int n = 0; n < kEcuFramesPerLoop; ++n) {
        const EcuSample s = EcuScriptSample(n);
        for (int k = 1; k <= kParameterCount; ++k) {
            SCOPED_TRACE(testing::Message() << "frame " << n << " parameter " << k);
            const auto value = [&](int raw) {
                return static_cast<double>(
                    *AnalogValue(k, static_cast<uint8_t>(std::clamp(raw, 0, 255)), units));
            };
            const int raw = s.Bytes[static_cast<size_t>(k - 1)];
            const double wanted = s.Values[static_cast<size_t>(k)];
            if (wanted < value(0) || wanted > value(255)) {
                continue; // beyond the byte's range: the byte is clamped
            }
            const double halfStep = std::max(value(raw + 1) - value(raw), value(raw) - value(raw - 1)) / 2;
            EXPECT_LE(std::abs(value(raw) - wanted), halfStep + 1e-9)
                << "byte " << raw << " value " << wanted;
        }
    }
}

} // namespace
