// The progress display's texts and the run clock.
#include <gtest/gtest.h>

#include "run/progress.h"
#include "run/signed_text.h"

using namespace kestrel;

// numberText always gives the sign a slot. A non-negative value gets a leading space, so 37
// becomes " 37", and a negative value fills the slot with its own minus. -32768 checks that the
// low end of a 16-bit value still prints whole.
TEST(NumberTextTest, ReservesTheFirstCharacterForTheSign) {
    EXPECT_EQ(numberText(-1), "-1");
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(37), " 37");
    EXPECT_EQ(numberText(-32768), "-32768");
}

TEST(ProgressTest, StatusLineShowsTheAddressWithoutLeadingZeros) {
    EXPECT_EQ(progressStatusText(RunProgress{0x9D95, 0x9327, 0xA000, 1, true}), "PC Address = 9D95h");
    EXPECT_EQ(progressStatusText(RunProgress{0x5, 0, 0x10, 1, true}), "PC Address = 5h");
}

// The cases fix the percent as the PC's offset from the start over the program's length,
// truncated. 2 of 3 bytes gives 66. An empty program gives 0 rather than dividing by zero. A PC
// one byte before the start gives -1. The pass number follows only when the last field is true.
TEST(ProgressTest, ProgressLineShowsPercentAndPassOnlyWithFindDataOn) {
    struct Case {
        RunProgress progress;
        const char* line;
    };
    const Case cases[] = {
        {{0x9327 + 37, 0x9327, 0x9327 + 100, 1, true}, " 37 % Done      Pass 1"},
        {{0x9327 + 37, 0x9327, 0x9327 + 100, 1, false}, " 37 % Done"},
        {{0x9327, 0x9327, 0x9327 + 100, 1, true}, " 0 % Done      Pass 1"},
        {{0x9327 + 2, 0x9327, 0x9327 + 3, 2, true}, " 66 % Done      Pass 2"},  // rounded down
        {{0x9327, 0x9327, 0x9327, 1, true}, " 0 % Done      Pass 1"},          // a program without bytes
        {{0x9326, 0x9327, 0x9327 + 100, 1, false}, "-1 % Done"},
    };
    for (const Case& c : cases) EXPECT_EQ(progressLineText(c.progress), c.line);
}

// Each tick is one second, and seconds roll into minutes at 60. The 12 * 60 + 30 loop bound counts
// ticks in total from zero, not ticks added in this loop.
TEST(ProgressTest, ClockCountsTicksIntoMinutes) {
    RunClock clock;
    EXPECT_EQ(clock.text(), "Time: 0:00");
    for (int i = 0; i < 7; ++i) clock.tick();
    EXPECT_EQ(clock.text(), "Time: 0:07");
    for (int i = 7; i < 59; ++i) clock.tick();
    EXPECT_EQ(clock.text(), "Time: 0:59");
    clock.tick();
    EXPECT_EQ(clock.text(), "Time: 1:00");
    for (int i = 60; i < 12 * 60 + 30; ++i) clock.tick();
    EXPECT_EQ(clock.text(), "Time: 12:30");
    // minutes is a public field, set directly here so that a value past 59 can be shown without
    // 4500 ticks.
    clock.minutes = 75;
    EXPECT_EQ(clock.text(), "Time: 75:30");  // never rolls into hours
}
