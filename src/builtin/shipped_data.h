// The data files as shipped, and what reading them gives, compiled in by
// the table generator (generator/) when Kestrel is built.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "isa/instruction_table.h"

namespace kestrel::shipped {

// A template's columns from its text, for the generated rows.
constexpr std::array<char, kTemplateWidth> columnsOf(const char (&text)[kTemplateWidth + 1]) {
    std::array<char, kTemplateWidth> columns{};
    for (std::size_t i = 0; i < kTemplateWidth; ++i) columns[i] = text[i];
    return columns;
}

struct Equate {
    const char* name;
    std::uint16_t value;
};

struct FlagByte {
    const char* name;
    std::uint8_t offset;
    const char* bits[8];
};

struct ValueName {
    const char* name;
    std::uint8_t kind;  // a kestrel::ValueKind
    std::uint8_t value;
};

struct IncludeFile {
    std::string_view text;
    std::span<const Equate> equates;
    std::span<const FlagByte> flagBytes;
    std::span<const ValueName> valueNames;
};

extern const std::string_view kTableText;         // tasm80.tab
extern const std::string_view kUndocumentedText;  // undocumented.tab
extern const std::span<const InstructionRow> kRows;  // in InstructionTable::rows() order
extern const std::span<const IncludeFile> kIncludeFiles;

}  // namespace kestrel::shipped
