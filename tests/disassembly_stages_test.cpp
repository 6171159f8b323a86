// The stages of a disassembly as its observer sees them: a first walk over
// the bytes, a second only when Find Data finds data, each told from its
// start to its end; a missing include file said once however many walks meet
// it; Stop ending the disassembly in either walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disasm/disassembler.h"
#include "harness.h"
#include "isa/instruction_table.h"
#include "link/program_image.h"

using namespace kestrel;
using kestrel::test::dataDir;

namespace {

constexpr Address kOrigin = 0x9327;
// ld hl,Str1 / call 4000h / ret / Str1: "Hi", 0
const std::vector<std::uint8_t> kLoadsAString{0x21, 0x2E, 0x93, 0xCD, 0x00, 0x40, 0xC9, 0x48, 0x69, 0x00};
// call 4000h / ret
const std::vector<std::uint8_t> kLoadsNothing{0xCD, 0x00, 0x40, 0xC9};

// What the disassembly told, in order: "start 1", "end 1", ...; where each
// stage was reached, and the include file's notices.
struct Recorder : PassObserver {
    std::vector<std::string> events;
    std::vector<std::vector<Address>> reachedIn;  // per stage told
    int equatesNotices = 0;
    int stopInStage = 0;  // the stage whose first step asks Stop; 0: never

    bool stopRequested() override { return stopInStage != 0 && !reachedIn.empty() && stage == stopInStage; }
    void passStarted(int pass) override {
        events.push_back("start " + std::to_string(pass));
        stage = pass;
        reachedIn.emplace_back();
    }
    void reached(Address pc, int pass) override {
        EXPECT_EQ(pass, stage);
        reachedIn.back().push_back(pc);
    }
    void passEnded(int pass) override { events.push_back("end " + std::to_string(pass)); }
    void equatesMissing(const std::string&) override { ++equatesNotices; }

    int stage = 0;
};

// Whether the disassembly finished.
bool run(const std::vector<std::uint8_t>& bytes, DisassemblyOptions options, Recorder& recorder,
         const EquateTable* equates = nullptr) {
    static const InstructionTable table = InstructionTable::load(dataDir() + "tasm80.tab");
    const ProgramImage image{ProgramKind{}, bytes};
    return disassemble({image, kOrigin, table, equates, options}, recorder).has_value();
}

}  // namespace

TEST(DisassemblyStages, SecondWalkOnlyWhenFindDataFindsData) {
    DisassemblyOptions noFindData;
    noFindData.findData = false;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DisassemblyOptions options;
        std::vector<std::string> events;
    } cases[] = {
        {"data found", kLoadsAString, {}, {"start 1", "end 1", "start 2", "end 2"}},
        {"Find Data off", kLoadsAString, noFindData, {"start 1", "end 1"}},
        {"no data found", kLoadsNothing, {}, {"start 1", "end 1"}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        ASSERT_TRUE(run(c.bytes, c.options, recorder)) << c.what;
        EXPECT_EQ(recorder.events, c.events) << c.what;
        // Each walk goes from the origin forward, inside the program.
        for (const auto& reached : recorder.reachedIn) {
            ASSERT_FALSE(reached.empty()) << c.what;
            EXPECT_EQ(reached.front(), kOrigin) << c.what;
            EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end())) << c.what;
            EXPECT_LT(reached.back(), kOrigin + static_cast<Address>(c.bytes.size())) << c.what;
        }
    }
}

TEST(DisassemblyStages, MissingIncludeFileSaidOnceForBothWalks) {
    const EquateTable missing = EquateTable::missing("ti83asm.inc");
    Recorder recorder;
    ASSERT_TRUE(run(kLoadsAString, {}, recorder, &missing));
    EXPECT_EQ(recorder.events.size(), 4u);  // both walks named call 4000h's operand
    EXPECT_EQ(recorder.equatesNotices, 1);
}

TEST(DisassemblyStages, StopEndsEitherWalk) {
    for (const int stage : {1, 2}) {
        Recorder recorder;
        recorder.stopInStage = stage;
        EXPECT_FALSE(run(kLoadsAString, {}, recorder)) << stage;
        EXPECT_EQ(recorder.events.back(), "start " + std::to_string(stage)) << "a stopped walk does not end";
    }
}
