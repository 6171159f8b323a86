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
enum class Calculator : std::uint8_t { TI82, TI83, TI83Plus, TI84PlusCE };

// What a TI-83 Plus program variable holds: only machine code (Z80, or
// eZ80 on the TI-84 Plus CE) can be disassembled.
enum class Content {
    MachineCode,
    TiBasic,  // tokens without the assembly token: TI-BASIC, Axe source
    ColorZ80,  // a TI-84 Plus C Silver Edition program: Z80, another system
    FlashApplication,  // a **TIFL** file: an application, not a program variable
};

// How a link file names the model: its model field and, for a model that
// shares the field with another, what follows the field, the token its
// program opens with or, last, the file name's ending (any case). The
// content decides before the name: a row with a marker first, then one
// asking for the token, then one asking for the extension, then the rest.
struct ModelSignature {
    std::string_view field;  // "82", "83"
    bool byExtension;        // the name ends with one of the model's extensions
    bool detected;           // false: the file tells nothing beyond the model
    std::string_view marker = {};  // the two bytes after the field ("F*"); empty: any
    bool byToken = false;          // the program opens with one of the model's tokens
    // What such a file holds when it is no program the model's layout reads.
    Content content = Content::MachineCode;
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

// Every step-th address from first to last: entries of the ROM's jump
// table (three bytes each, four on the TI-84 Plus CE).
struct RoutineRange {
    std::uint32_t first, last;
    std::uint8_t step = 3;
};

// How programs call the system. A routine's address follows the restart or
// either call in the program's bytes.
struct SystemCallForms {
    std::optional<std::uint16_t> restartVector;  // a one-byte call through a restart: rst 28h, bcall
    std::optional<std::uint16_t> callAddress;   // call 8D74h, ROM_CALL
    std::optional<std::uint16_t> jumpAddress;   // call 50h, bjump: it never comes back
    bool callsRoutines;                         // the ROM's routines are called at their addresses
};

// The processor a model runs its programs on, and in which mode.
enum class Processor : std::uint8_t {
    Z80,
    Ez80Adl,  // the eZ80 in its ADL mode: 24-bit addresses and words
};

// The tokens an assembler writes before the program so that it makes the
// calculator's file itself (.db t2ByteTok,tAsmCmp), with the values of
// their names, and the name of the origin (userMem).
struct AssemblyTokens {
    std::string_view originName;
    std::uint32_t origin;
    std::string_view first, second;
    std::uint8_t firstValue, secondValue;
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
    std::string_view groupExtension = {};  // of its group files: "8xg"
    // The names --model takes for a raw binary of the model's programs.
    std::span<const std::string_view> rawNames = {};
    std::string_view applicationExtension = {};  // of its Flash applications: "8xk"
    Processor processor = Processor::Z80;
    // Its programs start with these tokens; none: the source holds no tokens.
    std::optional<AssemblyTokens> assemblyTokens = {};
    // Its programs keep routines no path reaches (tests, unused screens)
    // that call more such routines: the trace keeps a dead routine whose
    // calls go to bytes no path reached and follows them.
    bool deadCodeCallsDeadCode = false;
};

std::span<const CalculatorModel> calculatorModels();

// The row of the model among these rows; the first row when none is its.
const CalculatorModel& calculatorModel(Calculator calculator,
                                       std::span<const CalculatorModel> models = calculatorModels());

// The model whose program or group extension the file name ends with (any
// case), if any.
const CalculatorModel* modelOfExtension(std::string_view fileName,
                                        std::span<const CalculatorModel> models = calculatorModels());

// The model --model names for a raw binary ("83p"), if any.
const CalculatorModel* modelOfRawName(std::string_view name,
                                      std::span<const CalculatorModel> models = calculatorModels());

// Whether the routine is one of the model's that never return.
bool leavesProgram(const CalculatorModel& model, std::uint32_t routine);

}  // namespace kestrel
