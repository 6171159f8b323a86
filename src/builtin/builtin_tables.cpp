#include "builtin/builtin_tables.h"

#include <algorithm>

#include "builtin/shipped_data.h"

namespace kestrel {

namespace {

InstructionRow rowOf(const shipped::Row& s) {
    InstructionRow r;
    r.text = s.text;
    std::copy(std::begin(s.opcode), std::end(s.opcode), r.opcode.bytes.begin());
    r.opcode.count = s.opcodeCount;
    r.length = s.length;
    r.slot = s.slot;
    r.marker = s.marker;
    r.relative = s.relative;
    r.indexWithByte = s.indexWithByte;
    r.displacementInOpcode = s.displacementInOpcode;
    r.roles = {s.jumpOrCall, s.loadAddress};
    r.undocumented = s.undocumented;
    return r;
}

}  // namespace

std::optional<InstructionTable> builtinInstructionTable(std::string_view table, std::string_view undocumented) {
    if (table != shipped::kTableText || undocumented != shipped::kUndocumentedText) return std::nullopt;
    std::vector<InstructionRow> rows;
    rows.reserve(shipped::kRows.size());
    for (const shipped::Row& row : shipped::kRows) rows.push_back(rowOf(row));
    return InstructionTable::fromRows(std::move(rows));
}

std::optional<EquateTable> builtinEquateTable(std::string_view text) {
    const auto file = std::find_if(shipped::kIncludeFiles.begin(), shipped::kIncludeFiles.end(),
                                   [&](const shipped::IncludeFile& f) { return f.text == text; });
    if (file == shipped::kIncludeFiles.end()) return std::nullopt;
    std::vector<Equate> equates;
    equates.reserve(file->equates.size());
    for (const shipped::Equate& e : file->equates) equates.push_back({e.name, e.value});
    std::vector<FlagByte> flagBytes;
    for (const shipped::FlagByte& f : file->flagBytes) {
        FlagByte& flag = flagBytes.emplace_back(FlagByte{f.name, f.offset, {}});
        std::copy(std::begin(f.bits), std::end(f.bits), flag.bits.begin());
    }
    return EquateTable::fromEntries(std::move(equates), std::move(flagBytes));
}

}  // namespace kestrel
