#include "isa/instruction_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "base/files.h"
#include "base/hex.h"
#include "base/lines.h"
#include "base/run_error.h"

namespace kestrel {

namespace {

// The opcode lists that sort instructions by the opcode's first byte. A
// byte counts when its two digits stand anywhere in a list, so "D2" and
// "D4" (inside DD22 and ED4B) count as loads too.
const char* const kJumpAndCallList = "DC FC D4 CD C4 F4 EC E4 CC C3 DA FA D2 C2 EA E2 CA F2";
const char* const kLoadList =
    "3A ED4B 01 ED5B 11 2A 21 DD2A DD21 FD21 FD2A ED7B 31 32 ED43 ED53 22 DD22 FD22 ED73";

OperandRoles rolesOf(std::uint8_t firstByte) {
    const std::string digits = hexDigits(firstByte, 2);
    return {std::string_view(kJumpAndCallList).find(digits) != std::string_view::npos,
            std::string_view(kLoadList).find(digits) != std::string_view::npos};
}

// Table columns: the template in 1 to 16 (13 of them printed), the opcode
// digits in 17 to 22, the length as the row's 24th character.
constexpr std::size_t kRowWidth = 24;
constexpr std::size_t kTextWidth = 13;
constexpr std::size_t kOpcodeColumn = 16;
constexpr std::size_t kOpcodeWidth = 6;

bool parseOpcode(std::string_view digits, std::vector<std::uint8_t>& out) {
    if (digits.empty() || digits.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int value = hexPairValue(digits[i], digits[i + 1]);
        if (value < 0) return false;
        out.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

void findSlot(std::string_view row, InstructionRow& r) {
    auto at = [&](const char* marker) { return row.find(marker); };
    const auto index = at("x*)") != std::string::npos ? at("x*)") : at("y*)");
    if (r.length == 4 && index != std::string::npos) {
        r.indexWithByte = at(",* ") != std::string::npos;
        r.displacementInOpcode = !r.indexWithByte && r.opcode.size() == 3;
    }
    struct Candidate {
        std::size_t position;
        OperandSlot slot;
    };
    // The first kind present wins, in this order.
    for (const Candidate c : {Candidate{at("(*)"), OperandSlot::InParentheses},
                              Candidate{at(" * "), OperandSlot::AfterBlank},
                              Candidate{index, OperandSlot::Index},
                              Candidate{at(",* "), OperandSlot::AfterComma}}) {
        if (c.position == std::string::npos) continue;
        r.slot = c.slot;
        r.marker = c.position;
        break;
    }
    if (r.indexWithByte || r.displacementInOpcode) {
        r.slot = OperandSlot::Index;
        r.marker = index;
    }
    r.relative = r.length == 2 && (r.text.find("jr") != std::string::npos || r.text.find("djnz") != std::string::npos) &&
                 (r.slot == OperandSlot::AfterBlank || r.slot == OperandSlot::AfterComma);
}

}  // namespace

InstructionTable InstructionTable::parse(const std::string& text, const std::string& undocumentedText) {
    InstructionTable table;
    table.addRows(text, false);
    table.addRows(undocumentedText, true);
    table.indexSecondBytes();
    return table;
}

void InstructionTable::addRows(const std::string& text, bool undocumented) {
    for (const std::string_view line : splitLines(text)) {
        const std::string_view row = line.substr(0, kRowWidth);
        if (row.size() <= kOpcodeColumn) continue;
        std::string_view digits = row.substr(kOpcodeColumn, kOpcodeWidth);
        while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
        InstructionRow r;
        if (!parseOpcode(digits, r.opcode)) continue;  // a comment or a heading
        if (std::isdigit(static_cast<unsigned char>(row.back()))) r.length = row.back() - '0';
        r.text = row.substr(0, kTextWidth);
        for (char& c : r.text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        findSlot(row, r);
        r.roles = rolesOf(r.opcode.front());
        r.undocumented = undocumented;
        byFirstByte_[r.opcode.front()].push_back(std::move(r));
    }
}

void InstructionTable::indexSecondBytes() {
    for (std::size_t first = 0; first < 256; ++first) {
        const auto& rows = byFirstByte_[first];
        for (const InstructionRow& row : rows) allByFirstByte_[first].push_back(&row);
        const bool prefix = std::any_of(rows.begin(), rows.end(), [](const InstructionRow& r) { return r.opcode.size() > 1; });
        if (!prefix) continue;
        auto& bySecond = *(bySecondByte_[first] = std::make_unique<std::array<RowList, 256>>());
        for (const InstructionRow& row : rows) {
            if (row.opcode.size() > 1) {
                bySecond[row.opcode[1]].push_back(&row);
                continue;
            }
            for (RowList& list : bySecond) list.push_back(&row);
        }
    }
}

std::span<const InstructionRow* const> InstructionTable::candidates(std::span<const std::uint8_t> bytes) const {
    const auto& bySecond = bySecondByte_[bytes[0]];
    if (bySecond && bytes.size() >= 2) return (*bySecond)[bytes[1]];
    return allByFirstByte_[bytes[0]];
}

InstructionTable InstructionTable::load(const std::string& path) {
    const auto content = readWholeFile(path);
    if (!content) throw RunError("cannot read the instruction table " + path);
    const std::string undocumentedPath = (std::filesystem::path(path).parent_path() / "undocumented.tab").string();
    std::optional<std::string> undocumented;
    if (std::filesystem::exists(undocumentedPath)) {
        undocumented = readWholeFile(undocumentedPath);
        if (!undocumented) throw RunError("cannot read the instruction table " + undocumentedPath);
    }
    InstructionTable table = parse(*content, undocumented.value_or(""));
    if (table.size() == 0) throw RunError("the instruction table " + path + " is empty");
    return table;
}

std::size_t InstructionTable::size() const {
    std::size_t n = 0;
    for (const auto& rows : byFirstByte_) n += rows.size();
    return n;
}

}  // namespace kestrel
