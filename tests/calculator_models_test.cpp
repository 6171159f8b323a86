// The calculator models and shells as rows: a model of the test's own is
// read by its row alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "link/calculator_models.h"
#include "link/link_file.h"
#include "link/program_image.h"
#include "link/shells.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// A model Kestrel does not know: its link files say "8t", its programs end
// where their length says and load at A000h.
constexpr Calculator kTestModel = static_cast<Calculator>(4);
constexpr ModelSignature kTestSignatures[] = {{"8t", false, true}};
constexpr std::string_view kTestIncludes[] = {"t8.inc"};
constexpr RoutineRange kTestNeverReturn[] = {{0x4000, 0x4006}};

std::vector<CalculatorModel> modelsWithTheTestRow() {
    std::vector<CalculatorModel> models(calculatorModels().begin(), calculatorModels().end());
    models.push_back({kTestModel, "8tp", kTestSignatures, "8T", {0, 0, true}, {}, "A000", kTestIncludes,
                      {{}, {}, {}, true}, kTestNeverReturn, true});
    return models;
}

}  // namespace

TEST(CalculatorModelsTest, AModelOfItsOwnRowIsRead) {
    const std::string program = bytes("21 00 A0 C9");
    const std::string file = linkFile("8t", program);
    EXPECT_FALSE(detectProgramKind(file, "game.8tp")) << "not a model Kestrel knows";

    const std::vector<CalculatorModel> models = modelsWithTheTestRow();
    const auto kind = detectProgramKind(file, "game.8tp", models);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->calculator, kTestModel);
    EXPECT_TRUE(kind->detected && kind->squished);
    EXPECT_EQ(kind->shell, ShellKind::None);
    EXPECT_EQ(kind->origin, "A000");
    EXPECT_EQ(kindStatusText(*kind, models), "TI-8T Program");
    const ProgramImage image = readProgramImage(file, *kind, "game.8tp", models);
    EXPECT_EQ(std::string(image.body.begin(), image.body.end()), program);

    const CalculatorModel& row = calculatorModel(kTestModel, models);
    EXPECT_TRUE(leavesProgram(row, 0x4003));
    EXPECT_FALSE(leavesProgram(row, 0x4004));  // not an entry of the jump table
}

TEST(CalculatorModelsTest, EveryShellBelongsToAModelAndTellsItselfApart) {
    for (const Shell& shell : shells()) {
        SCOPED_TRACE(shell.status);
        EXPECT_EQ(calculatorModel(shell.calculator).calculator, shell.calculator);
        EXPECT_FALSE(shell.opening.empty());
        // The shell's own opening finds it, not one before it in the table.
        std::vector<std::uint8_t> opening;
        for (const OpeningByte& b : shell.opening) opening.push_back(b.value);
        EXPECT_EQ(shellOpening(shell.calculator, opening), &shell);
        EXPECT_EQ(shellRow(shell.calculator, shell.kind)->status, shell.status);
    }
    for (const CalculatorModel& model : calculatorModels()) {
        EXPECT_FALSE(model.signatures.empty());
        EXPECT_FALSE(model.includeFiles.empty());
        EXPECT_FALSE(model.name.empty());
    }
}
