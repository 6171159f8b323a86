// Each calculator model Kestrel reads, one row: how its link files name it,
// where the program lies in them, what the status line calls it, where it
// loads programs, its include files and the system routines that never
// return. A new model is a row here and its include file in data/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kestrel {

// A model's name in the program; a new model takes the next number.
enum class Calculator : std::uint8_t { TI82, TI83, TI83Plus };

// What a TI-83 Plus program variable holds: only Z80 machine code can be
// disassembled.
enum class Content {
    MachineCode,
    TiBasic,  // tokens without the assembly token: TI-BASIC, Axe source
    Ez80,     // a TI-84 Plus CE program
};

// How a link file names the model: its model field and, for a model that
// shares the field with another, the file name's ending (any case).
struct ModelSignature {
    std::string_view field;  // "82", "83"
    bool byExtension;        // the name ends with the model's extension
    bool detected;           // false: the file tells nothing beyond the model
};

// A token a model's program opens with, and what it says the program is.
struct ProgramToken {
    std::uint8_t first, second;
    Content content;
    bool squished;  // bytes, not hexadecimal text
};

// Where a model's program lies in its link file.
struct BodyLayout {
    std::size_t shellSignature;  // bytes a shell keeps between the variable header and the program
    std::size_t token;           // bytes of the token that opens the program
    bool endsByLength;           // where its length says, not before the checksum
};

// Every third address from first to last: entries of the ROM's jump table.
struct RoutineRange {
    std::uint16_t first, last;
};

// How programs call the system. A routine's address follows the restart or
// either call in the program's bytes.
struct SystemCallForms {
    std::optional<std::uint16_t> restartVector;  // a one-byte call through a restart: rst 28h, bcall
    std::optional<std::uint16_t> callAddress;   // call 8D74h, ROM_CALL
    std::optional<std::uint16_t> jumpAddress;   // call 50h, bjump: it never comes back
    bool callsRoutines;                         // the ROM's routines are called at their addresses
};

struct CalculatorModel {
    Calculator calculator;
    std::string_view extension;  // of its program files: "83p"
    std::span<const ModelSignature> signatures;
    std::string_view name;  // "83+", as in "TI-83+ Program"
    BodyLayout body;
    // With BodyLayout::token: the tokens it knows; another token is a
    // program of another language unless a shell's header follows.
    std::span<const ProgramToken> tokens;
    std::string_view origin;  // where it loads a program, hex digits; empty: the user's origin
    // Its system names; the first unless an option chooses another.
    std::span<const std::string_view> includeFiles;
    SystemCallForms systemCalls;
    // System routines that leave the program, as its include files name them.
    std::span<const RoutineRange> neverReturn;
    // Without a shell's entries the code starts at the first byte (a TI-82
    // program opens with its description instead).
    bool entryAtStart;
};

std::span<const CalculatorModel> calculatorModels();

// The row of the model among these rows; the first row when none is its.
const CalculatorModel& calculatorModel(Calculator calculator,
                                       std::span<const CalculatorModel> models = calculatorModels());

// Whether the routine is one of the model's that never return.
bool leavesProgram(const CalculatorModel& model, std::uint16_t routine);

}  // namespace kestrel
