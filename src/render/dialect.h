// The words and rules of an assembler's source language: what the finished
// source and listing are written in. Another assembler is one more value.
#pragma once

#include <span>
#include <string_view>

#include "render/numbers.h"

namespace kestrel {

// The assembler the source is written for.
enum class SourceSyntax {
    Tasm,   // TASM, as the calculators' first programmers wrote
    Spasm,  // spasm-ng, today's assembler for the TI calculators
};

struct Dialect {
    std::string_view lineEnd;
    // The lines the source and the listing start with.
    std::span<const std::string_view> header;
    // The system-call macros' definitions after them: Z80 code (rst 28h),
    // left out of an eZ80 program's outputs.
    std::span<const std::string_view> callMacros = {};
    // Between a name and its value in a definition.
    std::string_view equate;
    std::string_view origin;  // ".org" and the blanks up to its operand
    std::string_view bytes;   // the byte directive, without blanks
    std::string_view words;   // the word directive
    std::string_view zeroFill;  // the directive for a run of zero bytes, by its count
    NumberStyle numbers;
    // The lines after the trailer's comments.
    std::span<const std::string_view> end;
    // A system call and its word are one macro line, bcall(_name) or
    // bjump(_name), with the macros defined in the header.
    bool systemCallMacros = false;
    // A TI-83 Plus program starts with the tokens that mark it as assembly
    // (.org userMem-2, .db t2ByteTok,tAsmCmp), so the assembler makes the
    // calculator file itself; the names it uses are defined in the file.
    bool programTokens = false;
    // A relative jump across the end of the address space is refused, so
    // it is written as its bytes.
    bool relativeWrapRefused = false;
    // The assembler takes the undocumented instructions' mnemonics (sll b,
    // ld a,ixh); else each is written as its bytes, commented with what it does.
    bool undocumentedMnemonics = false;
    // The assembler takes eZ80 code, and the line that puts it in the ADL
    // mode before the origin.
    bool ez80 = false;
    std::string_view adlMode = {};
};

const Dialect& dialectOf(SourceSyntax syntax);

}  // namespace kestrel
