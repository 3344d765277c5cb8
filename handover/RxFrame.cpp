#include "handover/RxFrame.h"

uint8_t ByteValue(const std::array<bool, 8>& bits) {
    unsigned value = 0;
    for (size_t j = 0; j < 8; ++j)
        value |= static_cast<unsigned>(bits[j]) << j;
    return static_cast<uint8_t>(value);
}

// No reading runs until the first start.
SharedFlag Idle{true};
