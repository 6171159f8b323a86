#include <gtest/gtest.h>

#include "run/signed_text.h"
#include "run/progress.h"

using namespace kestrel;

TEST(NumberTextTest, ReservesTheFirstCharacterForTheSign) {
    EXPECT_EQ(numberText(-1), "-1");
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(37), " 37");
    EXPECT_EQ(numberText(-32768), "-32768");
}

TEST(ProgressTest, StatusLineShowsTheAddressWithoutLeadingZeros) {
    State s;
    s.PC = 0x9D95;
    EXPECT_EQ(progressStatusText(s), "PC Address = 9D95h");
    s.PC = 0x5;
    EXPECT_EQ(progressStatusText(s), "PC Address = 5h");
}

TEST(ProgressTest, ProgressLineShowsPercentAndPassOnlyWithFindDataOn) {
    struct Case {
        int pc, origin, end;
        Flag findDb;
        std::int16_t pass;
        const char* line;
    };
    const Case cases[] = {
        {0x9327 + 37, 0x9327, 0x9327 + 100, kOn, 1, " 37 % Done      Pass 1"},
        {0x9327 + 37, 0x9327, 0x9327 + 100, kOff, 1, " 37 % Done"},
        {0x9327, 0x9327, 0x9327 + 100, kOn, 1, " 0 % Done      Pass 1"},
        {0x9327 + 2, 0x9327, 0x9327 + 3, kOn, 2, " 66 % Done      Pass 2"},  // rounded down
        {0x9327, 0x9327, 0x9327, kOn, 1, " 0 % Done      Pass 1"},  // a program without bytes
        {0x9327 + 1, 0x9327, 0x9327 + 100, 5, 1, " 1 % Done"},  // ticked, not exactly on
        {0x9326, 0x9327, 0x9327 + 100, kOff, 1, "-1 % Done"},
    };
    for (const Case& c : cases) {
        State s;
        s.PC = c.pc;
        s.Origin = c.origin;
        s.EndAddress = c.end;
        s.FindDb = c.findDb;
        s.Pass = c.pass;
        EXPECT_EQ(progressLineText(s), c.line);
    }
}

TEST(ProgressTest, ClockCountsTicksIntoMinutes) {
    State s;
    resetClock(s);
    EXPECT_EQ(clockText(s), "Time: 0:00");
    for (int i = 0; i < 7; ++i) clockTick(s);
    EXPECT_EQ(clockText(s), "Time: 0:07");
    for (int i = 7; i < 59; ++i) clockTick(s);
    EXPECT_EQ(clockText(s), "Time: 0:59");
    clockTick(s);
    EXPECT_EQ(clockText(s), "Time: 1:00");
    for (int i = 60; i < 12 * 60 + 30; ++i) clockTick(s);
    EXPECT_EQ(clockText(s), "Time: 12:30");
    s.ElapsedMinutes = 75;
    EXPECT_EQ(clockText(s), "Time: 75:30");  // never rolls into hours
}
