// What an input of the fuzz targets stands for, and the checks both make.
//
// Input layout: byte 0 and byte 1 are option bits, the rest is the link
// file. Byte 0: High Speed, Find Data, Find Strings, Labels, two bits of
// data format (hex, decimal, binary, hex with system calls named), equates,
// Save Unsquished File. Byte 1: two bits of extension
// (.83p .82p .8xp .8XP), TI-83 include file (set: ti83asm.inc, clear:
// squish.inc), three bits of origin (the proposed one, 0, FFFF, FFFFFFF0,
// 7FFFFFF0, zz, nine digits, " 9d 95"), two bits of the Stop button (never,
// at the 1st, 3rd or 50th step: a line of the passes in memory, a status
// line in a whole run).
// The program also has a symbol file made from its last bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <set>
#include <string>

#include "run/options.h"

namespace kestrel::fuzz {

struct Choice {
    RunOptions options;
    std::string name, origin;  // origin "": the one the program's kind proposes
    std::string symbolFileName = "prog.sym";
    int stopAt = 0;
};

// The options of the first two bytes.
Choice choiceFrom(std::uint8_t a, std::uint8_t b);

// An input split into its options and the link file after them; nothing
// for an input too short to hold the options.
struct FuzzInput {
    Choice choice;
    std::string file;
};
std::optional<FuzzInput> splitInput(const std::uint8_t* data, std::size_t size);

// A symbol file from the program's last bytes: entries of every kind at
// addresses near the usual origins, some cutting instructions or headers.
std::string symbolFileFrom(const std::string& file);

// The names a symbol file gives, as its reader takes them.
using UserNames = std::set<std::string, std::less<>>;
UserNames userNamesOf(const std::string& symbolFile);

// What is wrong with the names of a finished source: a label line whose
// name is none of Kestrel's own (LabelN, StrN, Description, Icon) nor the
// symbol file's, a name defined twice, or such a name that an instruction
// or directive uses but no label line or equ line defines; the empty text
// when nothing is.
std::string sourceNameProblem(const std::string& source, const UserNames& userNames);

}  // namespace kestrel::fuzz
