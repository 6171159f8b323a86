// The data files as shipped, and what reading them gives, compiled in by
// the table generator (generator/) when Kestrel is built.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "isa/instruction_table.h"

namespace kestrel::shipped {

struct Row {
    const char* text;
    std::uint8_t opcode[3];
    std::uint8_t opcodeCount;
    std::uint8_t length;
    OperandSlot slot;
    std::uint8_t marker;
    bool relative, indexWithByte, displacementInOpcode, jumpOrCall, loadAddress, undocumented;
};

struct Equate {
    const char* name;
    std::uint16_t value;
};

struct FlagByte {
    const char* name;
    std::uint8_t offset;
    const char* bits[8];
};

struct IncludeFile {
    std::string_view text;
    std::span<const Equate> equates;
    std::span<const FlagByte> flagBytes;
};

extern const std::string_view kTableText;         // tasm80.tab
extern const std::string_view kUndocumentedText;  // undocumented.tab
extern const std::span<const Row> kRows;          // in InstructionTable::rows() order
extern const std::span<const IncludeFile> kIncludeFiles;

}  // namespace kestrel::shipped
