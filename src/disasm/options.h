// What the user chose for a disassembly.
#pragma once

namespace kestrel {

// How data bytes and byte operands are written.
enum class DataFormat {
    Digits,   // two hexadecimal digits as stored (a settings file with an unknown value)
    Hex,      // 0A0h
    Decimal,  // 160
    Binary,   // 10100000b
};

struct DisassemblyOptions {
    bool findData = true;       // a second walk writes loaded addresses' bytes as data
    bool findStrings = true;    // printable data bytes are written as strings
    bool labels = true;         // addresses inside the program get names
    // The word after a system call (TI-83 Plus rst 28h and call 50h, TI-82
    // CrASH call 8D74h) is a named ".dw", not decoded as instructions.
    bool systemCalls = true;
    // The paths from the program's entry points are followed first: the
    // bytes they reach are code, never data.
    bool traceCode = true;
    DataFormat dataFormat = DataFormat::Hex;
};

}  // namespace kestrel
