/*
 * Rebuilds the disassembler's tables from the compiled-in shipped data when a data file's text is
 * exactly a shipped one, and gives nullopt otherwise so that the caller parses the text.
 * Instruction rows are taken as they are; an include file's equates, flag bytes and value names
 * are copied from static arrays into the vectors EquateTable::fromEntries takes.
 */
#include "builtin/builtin_tables.h"

#include <algorithm>

#include "builtin/shipped_data.h"

namespace kestrel {

std::optional<InstructionTable> builtinInstructionTable(std::string_view table, std::string_view undocumented) {
    // A difference in either text, even one byte, gives nullopt.
    if (table != shipped::kTableText || undocumented != shipped::kUndocumentedText) return std::nullopt;
    return InstructionTable::fromRows({shipped::kRows.begin(), shipped::kRows.end()});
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
        // Each flag byte carries eight bit names.
        std::copy(std::begin(f.bits), std::end(f.bits), flag.bits.begin());
    }
    std::vector<ValueName> valueNames;
    for (const shipped::ValueName& v : file->valueNames)
        valueNames.push_back({v.name, static_cast<ValueKind>(v.kind), v.value});
    return EquateTable::fromEntries(std::move(equates), std::move(flagBytes), std::move(valueNames));
}

}  // namespace kestrel
