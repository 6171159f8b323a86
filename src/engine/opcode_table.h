// The instruction table: rows of tasm80.tab, indexed by their first opcode
// byte, and the fixed opcode lists that sort instructions into jumps,
// relative jumps and loads of addresses.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/state.h"

namespace kestrel {

// The call and jump list, the relative list and the load list.
extern const char* const kCallJumpList;
extern const char* const kRelativeList;
extern const char* const kLoadList;

// What a lookup needs of one row, worked out once per run.
struct OpcodeRow {
    std::string row;       // the first 24 characters of the line
    std::string opcode;    // columns 17 to 22, trailing blanks removed
    std::string lowered;   // columns 1 to 13 in lower case
    int length = 0;        // the row's last character as a digit, else 0
    // Marker positions counted from 1, 0 when absent.
    int indexPos = 0;      // "x*)", or else "y*)"
    int parenPos = 0;      // "(*)"
    int blankPos = 0;      // " * "
    int commaPos = 0;      // ",* "
};

struct OpcodeIndex {
    std::vector<OpcodeRow> rows;  // in file order
    // Rows by the first two characters of their opcode field, in file order.
    std::unordered_map<std::string, std::vector<std::size_t>> byFirstByte;
};

// Reads tableDir + "tasm80.tab" into State::OpcodeTable. A missing, unreadable
// or empty table refuses the run (RunError).
void loadOpcodeTable(State& s);

// Builds the lookup index over State::OpcodeTable.
OpcodeIndex indexOpcodeTable(const std::vector<std::string>& table);

// Position (from 1) of needle in text, 0 when absent: the list tests.
int positionIn(const std::string& text, const std::string& needle);

// An opcode list with the position in it of every byte's two upper-case
// digits worked out beforehand: a pass tests the lists for every
// instruction.
class OpcodeList {
public:
    OpcodeList() : OpcodeList(std::string()) {}
    explicit OpcodeList(std::string text);
    // positionIn(text, firstByte)
    int position(const std::string& firstByte) const;

private:
    std::string text_;
    std::array<int, 256> byByte_{};
};

}  // namespace kestrel
