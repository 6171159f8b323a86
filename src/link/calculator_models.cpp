#include "link/calculator_models.h"

#include <algorithm>

#include "link/link_file.h"

namespace kestrel {

namespace {

using link_layout::kPlusToken;

constexpr ModelSignature kTi82Signatures[] = {{"82", false, true}};
constexpr ModelSignature kTi83Signatures[] = {{"83", false, true}};
// A file that says "8p" at the model's place passes as a TI-83 Plus
// program but tells nothing more.
constexpr ModelSignature kTi83PlusSignatures[] = {{"83", true, true}, {"8p", false, false}};

// BB 6D machine code, BB 6C hex text, EF 7B a TI-84 Plus CE program.
constexpr ProgramToken kTi83PlusTokens[] = {
    {0xBB, 0x6D, Content::MachineCode, true},
    {0xBB, 0x6C, Content::MachineCode, false},
    {0xEF, 0x7B, Content::Ez80, true},
};

constexpr std::string_view kTi82Includes[] = {"82.inc"};
constexpr std::string_view kTi83Includes[] = {"ti83asm.inc", "squish.inc"};
constexpr std::string_view kTi83PlusIncludes[] = {"ti83plus.inc"};

constexpr RoutineRange kTi82NeverReturn[] = {
    {0x8D88, 0x8D88},  // EXIT_2_TIOS (CrASH)
};
// The address called.
constexpr RoutineRange kTi83NeverReturn[] = {
    {0x4024, 0x4027},  // _JforceCmdNoChar, _JforceCmd
    {0x464E, 0x464E},  // _ErrNotEnoughMem
    {0x465A, 0x469F},  // _ErrOverflow ... _ErrLinkXmit, _JError, _JErrorNo
};
// The word after rst 28h.
constexpr RoutineRange kTi83PlusNeverReturn[] = {
    {0x4000, 0x4000},  // _JErrorNo
    {0x4027, 0x4027},  // _JForceCmdNoChar
    {0x448C, 0x448C},  // _ErrNotEnoughMem
    {0x4495, 0x44D7},  // _ErrOverflow ... _ErrLinkXmit, _JError
    {0x5002, 0x5005},  // _JForceGraphNoKey, _JForceGraphKey
};

constexpr CalculatorModel kModels[] = {
    {Calculator::TI83, "83p", kTi83Signatures, "83", {0, 0, false}, {}, {}, kTi83Includes, {{}, {}, {}, true}, kTi83NeverReturn,
     true},
    // Its system calls come with the CrASH shell.
    {Calculator::TI82, "82p", kTi82Signatures, "82", {3, 0, false}, {}, "9104", kTi82Includes, {{}, {}, {}, false},
     kTi82NeverReturn, false},
    {Calculator::TI83Plus, "8xp", kTi83PlusSignatures, "83+", {0, kPlusToken, true}, kTi83PlusTokens, "9D95",
     kTi83PlusIncludes,
     {0x0028, {}, 0x0050, false}, kTi83PlusNeverReturn, true},
};

}  // namespace

std::span<const CalculatorModel> calculatorModels() { return kModels; }

const CalculatorModel& calculatorModel(Calculator calculator, std::span<const CalculatorModel> models) {
    const auto row = std::ranges::find(models, calculator, &CalculatorModel::calculator);
    return row == models.end() ? models.front() : *row;
}

bool leavesProgram(const CalculatorModel& model, std::uint16_t routine) {
    return std::ranges::any_of(model.neverReturn, [&](const RoutineRange& r) {
        return routine >= r.first && routine <= r.last && (routine - r.first) % 3 == 0;
    });
}

}  // namespace kestrel
