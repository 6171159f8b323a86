/*
 * Drives one fuzz input through detection, image reading, symbol fitting, disassembly and
 * rendering, all in memory. It then checks the rendered source's names and the symbol file written
 * back. An input that a run would refuse ends with the empty text, not a finding. Instruction
 * tables and include files are loaded on first use and kept in function statics across inputs.
 */
#include "in_memory_run.h"

#include <map>

#include "fuzz_input.h"
#include "time_limit.h"

#include "base/run_error.h"
#include "disasm/disassembler.h"
#include "disasm/user_symbols.h"
#include "link/link_damage.h"
#include "link/program_image.h"
#include "render/document.h"
#include "render/symbol_file_text.h"
#include "run/data_dir.h"
#include "run/include_file.h"
#include "run/start_command.h"

using namespace kestrel;
using namespace kestrel::fuzz;

namespace {

// The data files are read once, for every input after.
const InstructionTable& table(InstructionSet set) {
    static std::map<InstructionSet, InstructionTable> loaded;
    auto it = loaded.find(set);
    if (it == loaded.end()) it = loaded.emplace(set, loadInstructionTable(KESTREL_DATA_DIR "/", set)).first;
    return it->second;
}

const EquateTable* equatesFor(const std::string& includeFile) {
    static std::map<std::string, IncludeFile> loaded;
    if (includeFile.empty()) return nullptr;
    auto it = loaded.find(includeFile);
    if (it == loaded.end()) it = loaded.emplace(includeFile, loadIncludeFile(KESTREL_DATA_DIR "/", includeFile)).first;
    // The pointer points into a map node, which stays in place as later entries are added. An
    // include file without equates gives null, as an empty name does.
    return it->second.equates ? &*it->second.equates : nullptr;
}

// Stop pressed at the given line (0: never), and kept pressed.
class StoppingPasses : public PassObserver {
public:
    explicit StoppingPasses(int stopAt) : stopAt_(stopAt) {}
    bool stopRequested() override { return pressed(); }
    // Each line the passes reach counts toward the Stop step. The count never resets, so once
    // pressed, Stop stays pressed.
    void reached(Address, int) override { ++lines_; }
    bool pressed() const { return stopAt_ > 0 && lines_ >= stopAt_; }

private:
    int stopAt_;
    int lines_ = 0;
};

}  // namespace

namespace kestrel::fuzz {

std::string checkInMemoryRun(const std::uint8_t* data, std::size_t size) {
    const auto input = splitInput(data, size);
    if (!input) return {};
    const TimeLimit limit;
    const auto& [choice, file] = *input;
    const auto kind = detectProgramKind(file, choice.name);
    if (!kind || kind->content != Content::MachineCode) return {};
    (void)kindStatusText(*kind);
    (void)linkFileDamage(file);
    // An empty origin choice becomes 9327 before originFor adjusts it to the kind. An origin with
    // a problem ends the input with the empty text.
    const std::string origin = originFor(*kind, choice.origin.empty() ? "9327" : choice.origin);
    if (!originProblem(origin).empty()) return {};
    ProgramImage image;
    try {
        image = readProgramImage(file, *kind, choice.name);
    } catch (const RunError&) {
        return {};  // hex text that is none: refused, as a run refuses it
    }
    const CalculatorModel& model = calculatorModel(kind->calculator);
    const auto [set, mode] = processorSet(model.processor);
    if (!originRoomProblem(origin, image.body.size(), mode).empty()) return {};
    const Address start = originValue(origin);

    const std::string include = includeFileFor(*kind, choice.options);
    const EquateTable* equates = equatesFor(include);
    const std::string symbols = symbolFileFrom(file);
    UserSymbols user = parseUserSymbols(symbols);
    // User symbols are fitted to the start, the image size and the equates before the disassembly
    // sees them.
    fitUserSymbols(user, start, image.body.size(), equates);
    StoppingPasses observer(choice.stopAt);
    const auto listing = disassemble(
        {image, start, table(set), equates, choice.options.disassembly, &user, mode},
        observer);
    // A missing listing is accepted only after Stop. With stopAt 0 the observer never presses, so
    // any missing listing is reported.
    if (!listing) return observer.pressed() ? std::string() : "a disassembly ended without Stop";

    const SourceForm form{choice.options.disassembly.dataFormat, choice.options.syntax, model.assemblyTokens,
                          equates ? include : ""};
    const Document doc = renderDocument(*listing, form, Timestamp{0, true});
    if (std::string problem = sourceNameProblem(doc.source, userNamesOf(symbols)); !problem.empty()) return problem;
    const std::string after = symbolFileText(symbols, *listing, choice.name);
    // Both sides go through userLinesOf, so only the user's lines are compared.
    if (userLinesOf(after) != userLinesOf(symbols)) return "the symbol file lost or changed the user's lines";
    return {};
}

}  // namespace kestrel::fuzz
