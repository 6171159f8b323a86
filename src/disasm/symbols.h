// The symbol table of a disassembly: the labels it made and the equates it
// used, referred to by the lines and named when the text is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/address.h"

namespace kestrel {

enum class LabelKind {
    Label,        // code: Label1, Label2, ...
    String,       // data: Str1, Str2, ...
    Description,  // an ION program's description
    Icon,         // an AShell program's icon
};

// A name an operand is written with, and what is added to it: an address
// inside a system RAM area is its start's name plus the distance
// (plotSScreen+1).
// Kept small: every instruction line holds one or two.
struct NameRef {
    enum class Of : std::uint8_t { Label, Equate } of = Of::Label;
    std::uint16_t offset = 0;
    std::uint32_t index = 0;

    static NameRef label(std::size_t i) { return {Of::Label, 0, static_cast<std::uint32_t>(i)}; }
    static NameRef equate(std::size_t i) { return {Of::Equate, 0, static_cast<std::uint32_t>(i)}; }
};

struct Label {
    Address address = 0;
    LabelKind kind = LabelKind::Label;
    int number = 0;  // for Label and String
    std::string userName;  // the symbol file's name for the address, written in place of all others
    // A place inside a line (an instruction's operand a store changes): the
    // label of the line and the distance, so that the source keeps pointing
    // there when it is edited. References are written from the line's label
    // (Label12+1); a user's name is defined so (name equ Label12+1).
    std::optional<NameRef> within;
};

// An include file's name for an address the program uses; the finished
// files define it.
struct UsedEquate {
    std::string name;
    std::uint32_t value = 0;  // 24 bits on the TI-84 Plus CE
};

struct SymbolTable {
    std::vector<Label> labels;  // in the order they were made; an address may have several
    std::vector<UsedEquate> equates;  // in the order first used
};

}  // namespace kestrel
