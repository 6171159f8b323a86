/*
 * Loads the instruction table and prepares it for lookup. loadOpcodeTable reads the rows into the
 * run state, cut to 24 characters. indexOpcodeTable then works out each row's opcode, lower-cased
 * text, length and marker positions once, and groups rows by the first two opcode characters.
 * OpcodeList precomputes, for each of the 256 byte values, where its two digits first occur in a
 * fixed list, so a position call with a two-digit byte is an array read.
 */
#include "engine/opcode_table.h"

#include <cctype>
#include <utility>

#include "engine/files.h"
#include "engine/number_text.h"
#include "state/run_error.h"

namespace kestrel {

const char* const kCallJumpList = "DC FC D4 CD C4 F4 EC E4 CC C3 DA FA D2 C2 EA E2 CA F2";
const char* const kRelativeList = "38 30 20 28 18 10";
const char* const kLoadList =
    "3A ED4B 01 ED5B 11 2A 21 DD2A DD21 FD21 FD2A ED7B 31 32 ED43 ED53 22 DD22 FD22 ED73";

int positionIn(const std::string& text, const std::string& needle) {
    const auto at = text.find(needle);
    // Positions count from 1 so that 0 can mean absent: "30" in "38 30 20" gives 4.
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

OpcodeList::OpcodeList(std::string text) : text_(std::move(text)) {
    // The last two of hex4's four digits are the byte in upper case: for 0x3A this is "3A".
    for (int b = 0; b < 256; ++b) byByte_[static_cast<std::size_t>(b)] = positionIn(text_, hex4(b).substr(2));
}

int OpcodeList::position(const std::string& firstByte) const {
    if (firstByte.size() == 2) {
        const int high = upperHexDigit(firstByte[0]), low = upperHexDigit(firstByte[1]);
        if (high >= 0 && low >= 0) return byByte_[static_cast<std::size_t>(high * 16 + low)];
    }
    // Any other text, such as a four-digit or lower-case key, falls back to a search of the list
    // text.
    return positionIn(text_, firstByte);
}

void loadOpcodeTable(State& s) {
    const std::string path = s.Paths.tableDir + "tasm80.tab";
    std::string content;
    if (!tryReadFile(path, content))
        throw RunError("cannot read the instruction table " + path);
    std::vector<std::string> lines = editedLines(content);
    if (lines.empty()) throw RunError("the instruction table " + path + " is empty");
    for (auto& line : lines)
        if (line.size() > 24) line.resize(24);
    s.OpcodeTable = std::move(lines);
    s.TableFromFile = 0;
}

OpcodeIndex indexOpcodeTable(const std::vector<std::string>& table) {
    OpcodeIndex index;
    index.rows.reserve(table.size());
    for (const std::string& row : table) {
        OpcodeRow r;
        r.row = row;
        if (row.size() > 16) {
            // Columns 17 to 22. A row of 17 to 21 characters gives a shorter field.
            r.opcode = row.substr(16, 6);
            while (!r.opcode.empty() && r.opcode.back() == ' ') r.opcode.pop_back();
        }
        r.lowered = row.substr(0, 13);
        for (char& c : r.lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Length is set only from a digit, so a row that ends in anything else keeps length 0.
        if (!row.empty() && std::isdigit(static_cast<unsigned char>(row.back())))
            r.length = row.back() - '0';
        // The x marker is tried first, so a row with both markers records the x position.
        r.indexPos = positionIn(row, "x*)");
        if (r.indexPos == 0) r.indexPos = positionIn(row, "y*)");
        r.parenPos = positionIn(row, "(*)");
        r.blankPos = positionIn(row, " * ");
        r.commaPos = positionIn(row, ",* ");
        // Rows of 16 characters or fewer are grouped under the empty key.
        const std::string first = row.size() > 16 ? row.substr(16, 2) : std::string();
        index.byFirstByte[first].push_back(index.rows.size());
        index.rows.push_back(std::move(r));
    }
    return index;
}

}  // namespace kestrel
