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
    bool findData = true;       // a second pass writes loaded addresses' bytes as data
    bool findStrings = true;    // printable data bytes are written as strings
    bool labels = true;         // addresses inside the program get names
    bool systemCalls = false;   // TI-83 Plus: the word after rst 28h is a named call
    DataFormat dataFormat = DataFormat::Hex;
};

}  // namespace kestrel
