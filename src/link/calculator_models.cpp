#include "link/calculator_models.h"

#include <algorithm>

#include "base/text_case.h"
#include "link/link_file.h"

namespace kestrel {

namespace {

using link_layout::kPlusToken;

constexpr ModelSignature kTi82Signatures[] = {{"82", false, true}};
constexpr ModelSignature kTi83Signatures[] = {{"83", false, true}};
// "**TI83F*" is a TI-83 Plus file; an older one says "**TI83**" like a
// TI-83 file, and its program's token or, without one, its name tells it.
// A file that says "8p" at the model's place passes as a TI-83 Plus
// program but tells nothing more. A Flash application ("**TIFL**") is
// read by its sections (flash_application.h), not as a program.
// A TI-84 Plus CE program is a TI-83 Plus file ("F*") whose program opens
// with EF 7B: a row that asks for the token decides before the TI-83
// Plus's. A TI-83 program may open with the same bytes (rst 28h, ld a,e).
constexpr ModelSignature kTi84PlusCeSignatures[] = {
    {"83", false, true, "F*", true},
};
constexpr ModelSignature kTi83PlusSignatures[] = {
    {"83", false, true, "F*"},
    {"83", false, true, {}, true},
    {"83", true, true},
    {"8p", false, false},
    {"FL", false, true, "**", false, Content::FlashApplication},
};

// BB 6D machine code, BB 6C hex text, EF 69 a TI-84 Plus C Silver Edition
// program (EF 7B is a TI-84 Plus CE one: its own row).
constexpr ProgramToken kTi83PlusTokens[] = {
    {0xBB, 0x6D, Content::MachineCode, true},
    {0xBB, 0x6C, Content::MachineCode, false},
    {0xEF, 0x69, Content::ColorZ80, true},
};

constexpr ProgramToken kTi84PlusCeTokens[] = {
    {0xEF, 0x7B, Content::MachineCode, true},
};

constexpr std::string_view kTi82RawNames[] = {"82"};
constexpr std::string_view kTi83RawNames[] = {"83"};
constexpr std::string_view kTi83PlusRawNames[] = {"83p", "84p"};

constexpr std::string_view kTi82Includes[] = {"82.inc"};
constexpr std::string_view kTi83Includes[] = {"ti83asm.inc", "squish.inc"};
constexpr std::string_view kTi83PlusIncludes[] = {"ti83plus.inc"};
constexpr std::string_view kTi84PlusCeIncludes[] = {"ti84pce.inc"};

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

// The OS's jump table, called at its 4-byte entries.
constexpr RoutineRange kTi84PlusCeNeverReturn[] = {
    {0x02012C, 0x02012C, 4},  // _JErrorNo
    {0x020160, 0x020164, 4},  // _JForceCmdNoChar, _JForceCmd
    {0x02072C, 0x02072C, 4},  // _ErrNotEnoughMem
    {0x020738, 0x020790, 4},  // _ErrOverflow ... _ErrLinkXmit, _JError
    {0x02147C, 0x021480, 4},  // _JForceGraphNoKey, _JForceGraphKey
};

constexpr CalculatorModel kModels[] = {
    {Calculator::TI83, "83p", kTi83Signatures, "83", {0, 0, false}, {}, {}, kTi83Includes, {{}, {}, {}, true}, kTi83NeverReturn,
     true, "83g", kTi83RawNames},
    // Its system calls come with the CrASH shell.
    {Calculator::TI82, "82p", kTi82Signatures, "82", {3, 0, false}, {}, "9104", kTi82Includes, {{}, {}, {}, false},
     kTi82NeverReturn, false, "82g", kTi82RawNames},
    {Calculator::TI83Plus, "8xp", kTi83PlusSignatures, "83+", {0, kPlusToken, true}, kTi83PlusTokens, "9D95",
     kTi83PlusIncludes,
     {0x0028, {}, 0x0050, false}, kTi83PlusNeverReturn, true, "8xg", kTi83PlusRawNames, "8xk", Processor::Z80,
     AssemblyTokens{"userMem", 0x9D95, "t2ByteTok", "tAsmCmp", 0xBB, 0x6D}},
    // Its programs are eZ80 code in the ADL mode, loaded at userMem, and
    // call the OS at the entries of its jump table.
    {Calculator::TI84PlusCE, "8xp", kTi84PlusCeSignatures, "84+CE", {0, kPlusToken, true}, kTi84PlusCeTokens,
     "D1A881", kTi84PlusCeIncludes, {{}, {}, {}, true}, kTi84PlusCeNeverReturn, true, {}, {}, {},
     Processor::Ez80Adl, AssemblyTokens{"userMem", 0xD1A881, "tExtTok", "tAsm84CeCmp", 0xEF, 0x7B}, true},
};

}  // namespace

std::span<const CalculatorModel> calculatorModels() { return kModels; }

const CalculatorModel& calculatorModel(Calculator calculator, std::span<const CalculatorModel> models) {
    const auto row = std::ranges::find(models, calculator, &CalculatorModel::calculator);
    return row == models.end() ? models.front() : *row;
}

const CalculatorModel* modelOfExtension(std::string_view fileName, std::span<const CalculatorModel> models) {
    const auto endsWith = [&](std::string_view extension) {
        return !extension.empty() && fileName.size() > extension.size() &&
               fileName[fileName.size() - extension.size() - 1] == '.' &&
               sameIgnoringCase(fileName.substr(fileName.size() - extension.size()), extension);
    };
    for (const CalculatorModel& model : models)
        if (endsWith(model.extension) || endsWith(model.groupExtension)) return &model;
    return nullptr;
}

const CalculatorModel* modelOfRawName(std::string_view name, std::span<const CalculatorModel> models) {
    for (const CalculatorModel& model : models)
        if (std::ranges::any_of(model.rawNames, [&](std::string_view n) { return sameIgnoringCase(n, name); }))
            return &model;
    return nullptr;
}

bool leavesProgram(const CalculatorModel& model, std::uint32_t routine) {
    return std::ranges::any_of(model.neverReturn, [&](const RoutineRange& r) {
        return routine >= r.first && routine <= r.last && (routine - r.first) % r.step == 0;
    });
}

}  // namespace kestrel
