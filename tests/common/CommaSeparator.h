#pragma once
// A fixture whose tests see the decimal comma of ru_RU whatever the machine's locale, and the
// separator as it was afterwards.
#include "numbers/FixedText.h"

#include <gtest/gtest.h>

#include <string>

class CommaSeparatorTest : public testing::Test {
protected:
    CommaSeparatorTest() { SetDecimalSeparator(","); }
    ~CommaSeparatorTest() override { SetDecimalSeparator(saved_); }

private:
    const std::string saved_ = DecimalSeparator(); // taken before the constructor's body
};
