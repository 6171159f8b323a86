// What a program compares a with after it reads the keyboard: _GetKey
// leaves a key code in a (kLeft), _GetCSC a scan code (skLeft), and the
// comparisons that follow are written with those names.
#pragma once

#include <optional>
#include <string_view>

#include "disasm/equate_table.h"
#include "isa/instruction.h"

namespace kestrel {

class KeyReading {
public:
    // A call went to the routine the include file names so.
    void called(std::string_view routine);
    // The instruction ran: a holds no key any more when it takes a new
    // value or execution leaves the straight line (a jump, call or return;
    // a branch keeps it, as cp and jr z follow each other).
    void after(const Instruction& insn);
    // The kind of value the instruction compares a with: a key's while a
    // holds one, for cp with a number.
    std::optional<ValueKind> compared(const Instruction& insn) const;

private:
    std::optional<ValueKind> holds_;
};

}  // namespace kestrel
