// The instruction sets Kestrel reads, each made from files of the data
// folder: a caller (a calculator model) names one, the loader finds its
// files.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrel {

enum class InstructionSet : std::uint8_t {
    Z80,   // every documented Z80 instruction, and the undocumented ones beside
    Ez80,  // the eZ80's, in both its modes; its suffixes among them
};

struct InstructionSetFiles {
    std::string_view table;
    // The undocumented rows, read when the file stands beside the table;
    // empty for a set whose every row is documented.
    std::string_view undocumented;
};

constexpr InstructionSetFiles filesOf(InstructionSet set) {
    switch (set) {
    case InstructionSet::Ez80:
        return {"ez80.tab", ""};
    case InstructionSet::Z80:
        break;
    }
    return {"tasm80.tab", "undocumented.tab"};
}

// The set a table file holds, by its name: ez80.tab the eZ80's, any other
// the Z80's.
constexpr InstructionSet setOfTableFile(std::string_view fileName) {
    return fileName == filesOf(InstructionSet::Ez80).table ? InstructionSet::Ez80 : InstructionSet::Z80;
}

}  // namespace kestrel
