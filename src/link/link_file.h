// The link file a calculator program comes in: its header as one typed
// definition, and what the header and the first bytes of the program say
// about the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"
#include "link/flash_application.h"

#include "link/calculator_models.h"
#include "link/shells.h"

namespace kestrel {

// Offsets of the link file's fields.
namespace link_layout {
constexpr std::size_t kModel = 4;        // "82" or "83", two characters
constexpr std::size_t kDataLength = 53;  // the length of the data: its variables, up to the checksum
constexpr std::size_t kData = 55;        // the first variable: header length, body length, type, name
constexpr std::size_t kVariableName = 5; // in a variable, eight characters
constexpr std::size_t kChecksum = 2;     // the last two bytes: the sum of the data's bytes
constexpr std::size_t kHeaderKind = 6;   // "**", or else a TI-83 Plus variable header
// A variable header of 0Dh bytes (version and flag after the name) puts
// the program two bytes later than one of 0Bh.
constexpr std::size_t kPlusHeaderLength = 0x0D;
constexpr std::size_t kShortHeaderLength = 0x0B;
constexpr std::size_t kBody = 72;        // the program's first byte in a TI-83 file
constexpr std::size_t kPlusExtra = 2;    // TI-83 Plus variable headers are two bytes longer
constexpr std::size_t kPlusToken = 2;    // a TI-83 Plus program opens with BB 6D or BB 6C
constexpr std::string_view kFlashSignature = "**TIFL**";
// A link file's length fields are 16-bit: no program file is larger than
// its headers, 64 KiB of program and the checksum.
constexpr std::size_t kLargestFile = 74 + 2 + 0xFFFF + 2;
}  // namespace link_layout

// The little-endian 16-bit word at `at` (two bytes must be there).
inline std::size_t wordAt(std::string_view file, std::size_t at) {
    return static_cast<unsigned char>(file[at]) | (static_cast<unsigned char>(file[at + 1]) << 8);
}

struct ProgramKind {
    Calculator calculator = Calculator::TI83;
    ShellKind shell = ShellKind::None;
    bool plusHeader = false;  // the variable header is the TI-83 Plus one
    bool squished = true;     // bytes, not hexadecimal text
    Content content = Content::MachineCode;
    // The origin the kind asks for, as hexadecimal digits; empty: keep the
    // origin the user has.
    std::string origin;
    // The file is the program's bytes alone, with no link file around them.
    bool raw = false;
    // The model the file's extension names when it is not the one the
    // content shows.
    std::optional<Calculator> extensionSays;
    // Whether the kind was worked out (a file that only says "8p" at the
    // model's place passes as a TI-83 Plus program but tells nothing more).
    bool detected = true;
    // The page of a Flash application this is (each page is disassembled
    // on its own, at 4000h); nothing for a program.
    std::optional<int> flashPage;
    // A multi-page Flash application's branch table, on each of its pages:
    // the entries of this page are where the system enters it, and a
    // system call with an entry's offset calls another page's routine.
    std::vector<BranchEntry> branchTable = {};
};

// The kind of the program in a link file, or nothing when the file is no
// calculator program (file name: its extension tells TI-83 from TI-83 Plus).
std::optional<ProgramKind> detectProgramKind(std::string_view file, std::string_view fileName,
                                             std::span<const CalculatorModel> models = calculatorModels());

// The kind of a raw binary of the model's program: its shell told by its
// first bytes; it loads where the user says.
ProgramKind rawProgramKind(std::string_view file, Calculator calculator);

// "", or what the status line says when the file's extension names another
// model than its content: "its content is a TI-83+ program, its extension
// says TI-83".
std::string extensionNote(const ProgramKind& kind, std::span<const CalculatorModel> models = calculatorModels());

// What the status line says on selecting the file: "TI-83+ Program      ION File",
// or why the program cannot be disassembled.
std::string kindStatusText(const ProgramKind& kind, std::span<const CalculatorModel> models = calculatorModels());

}  // namespace kestrel
