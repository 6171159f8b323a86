#include "disasm/pass.h"

#include <limits>

#include "base/hex.h"
#include "disasm/operand_naming.h"
#include "disasm/system_calls.h"

namespace kestrel {

namespace {

// Equates name 16-bit values; a wider one has no name.
bool fitsEquate(Address value) { return value >= 0 && value <= std::numeric_limits<std::uint16_t>::max(); }

}  // namespace

AddressSet programAddresses(const DisassemblyInput& input) {
    return AddressSet(input.origin, input.image.body.size());
}

Pass::Pass(const DisassemblyInput& input, int number, Targets& targets, PassObserver& observer,
           MissingEquatesNotice& notice)
    : in_(input),
      opt_(input.options),
      number_(number),
      targets_(targets),
      observer_(observer),
      notice_(notice),
      bytes_(input.image.body),
      pc_(input.origin),
      end_(input.origin + static_cast<Address>(input.image.body.size())) {
    listing_.origin = input.origin;
    listing_.mode = input.mode;
    listing_.bytes = bytes_;
    listing_.lines.reserve(bytes_.size() + 16);
    if (input.user) {
        for (const auto& [address, name] : input.user->names) userNames_.insert(nameKey(name.text));
        for (const auto& [value, name] : input.user->equates) userNames_.insert(nameKey(name.text));
    }
}

bool Pass::run() {
    observer_.passStarted(number_);
    shellHeader();
    if (number_ == 1) traceProgram();
    while (remaining() > 0) {
        if (observer_.stopRequested()) return false;
        observer_.reached(pc_, number_);
        step();
    }
    finish();
    observer_.passEnded(number_);
    return true;
}

void Pass::step() {
    if (userRangeStep()) return;
    if (tracedStep()) return;
    const auto bytes = rest();
    if (anyRowFits(in_.table, bytes)) {
        // Pass 2 writes data where pass 1 found it loaded, and goes on with
        // data while a line is open or a run of data has not ended.
        if (number_ == 2 && (targets_.data.contains(pc_) || lineOpen_ || dataRun_)) return dataStep();
        dataItems_ = 0;
        if (const auto insn = decode(in_.table, bytes, pc_, in_.mode); insn && !crossesTrace(*insn) && !crossesUserRange(*insn))
            return instructionStep(*insn);
    }
    dataStep();
}

void Pass::finish() {
    // A line of numbers open at the end is followed by an empty line.
    if (lineOpen_ && !inString_) listing_.lines.emplace_back(BlankLine{});
    listing_.lines.emplace_back(EndLine{pc_});
    if (targets_.trace && opt_.traceCode) listing_.traced = targets_.trace->counts();
    userLabelsAndComments();
    placeLabelsInsideLines();
    if (!opt_.labels) unnameLabels();
}

// Labels off: the passes made the same labels, to find code and data and
// to part data lines, but no line is written with them.
void Pass::unnameLabels() {
    for (Line& line : listing_.lines)
        std::visit(
            [](auto& l) {
                if constexpr (requires { l.name; })
                    if (l.name && l.name->of == NameRef::Of::Label) l.name.reset();
            },
            line);
    listing_.symbols.labels.clear();
}

void Pass::instructionStep(const Instruction& insn) {
    ++listing_.instructionCount;
    pc_ += insn.length;
    pos_ += static_cast<std::size_t>(insn.length);
    if (lineOpen_) closeDataLine();
    const InstructionRow& row = *insn.row;
    if (row.undocumented) {
        listing_.lines.emplace_back(UndocumentedLine{insn});
        return;
    }
    InstructionLine line{insn, std::nullopt, false, std::nullopt};
    if (row.slot != OperandSlot::Index) {
        std::optional<Address> operand;
        if (insn.target) operand = *insn.target;
        if (insn.word) operand = *insn.word;
        if (operand) {
            const OperandNaming naming = operandNaming(insn);
            if (naming.exact) line.name = equateFor(*operand);
            if (!line.name) line.name = labelFor(insn, *operand);
            if (!line.name && naming.area) line.name = areaName(*operand);
            line.offsetComment = row.relative && (!opt_.labels || !line.name);
        }
    }
    if (row.slot == OperandSlot::Index) line.flag = flagNames(insn);
    listing_.lines.emplace_back(std::move(line));
    if (callsSystem(in_.image.kind, insn)) systemCall();
}

// The include file, when the run has one; a missing one is said once.
const EquateTable* Pass::equates() {
    if (!in_.equates) return nullptr;
    if (in_.equates->isMissing()) {
        if (!notice_.said) observer_.equatesMissing(in_.equates->missingFile());
        notice_.said = true;
        return nullptr;
    }
    return in_.equates;
}

std::optional<NameRef> Pass::equateFor(Address value) {
    if (!fitsEquate(value)) return std::nullopt;
    const auto key = static_cast<std::uint16_t>(value);
    if (const auto it = equateIndex_.find(key); it != equateIndex_.end()) return NameRef::equate(it->second);
    // The user's equates come before the include file's.
    std::optional<NameRef> name;
    if (const std::string* mine = userEquateFor(key))
        name = useEquate(*mine, key);
    else if (const EquateTable* table = equates())
        if (const Equate* equate = table->find(key)) name = useIncludeName(equate->name, key);
    if (name) equateIndex_.emplace(key, name->index);
    return name;
}

// An address inside a system RAM area is named from the area's start. The
// program's own addresses are not: they get labels. A user's equate starts
// an area too, up to the next name, the user's or the include file's, and
// comes first; the start of an area is named as any value is, so a user's
// name for it wins.
std::optional<NameRef> Pass::areaName(Address value) {
    if (!fitsEquate(value) || (value >= in_.origin && value <= end_)) return std::nullopt;
    const auto key = static_cast<std::uint16_t>(value);
    const EquateTable* table = equates();
    std::optional<std::uint16_t> start;
    if (const auto mine = userAreaStart(key, table)) {
        start = *mine;
    } else if (table) {
        if (const auto area = table->area(key)) start = area->start->value;
    }
    if (!start) return std::nullopt;
    auto name = equateFor(*start);
    if (name) name->offset = static_cast<std::uint16_t>(key - *start);
    return name;
}

// The user's equate whose area holds value: the nearest at or below it,
// with no include file's name between them, at most kLargestArea bytes.
std::optional<std::uint16_t> Pass::userAreaStart(std::uint16_t value, const EquateTable* table) const {
    if (!in_.user || in_.user->equates.empty()) return std::nullopt;
    const auto& mine = in_.user->equates;
    const auto next = mine.upper_bound(value);
    if (next == mine.begin()) return std::nullopt;
    const std::uint16_t start = std::prev(next)->first;
    if (start < kLowestRam || value - start >= kLargestArea) return std::nullopt;
    if (table) {
        const Equate* below = table->nameBelow(value);
        if (below && below->value > start) return std::nullopt;
    }
    return start;
}

// bit, set and res n,(iy+d): iy points at the system flags, so d names a
// flag byte and n one of its bits.
std::optional<FlagNames> Pass::flagNames(const Instruction& insn) {
    const int bit = insn.row->bit;
    const bool onIy = insn.row->index == IndexRegister::Iy;
    if (!onIy || bit < 0 || static_cast<std::int8_t>(*insn.displacement) < 0) return std::nullopt;
    const EquateTable* table = equates();
    if (!table) return std::nullopt;
    const FlagByte* flag = table->flagByte(*insn.displacement, bit);
    if (!flag) return std::nullopt;
    const auto byte = useIncludeName(flag->name, flag->offset);
    if (!byte) return std::nullopt;
    FlagNames names{*byte, std::nullopt};
    if (!flag->bits[bit].empty()) names.bit = useIncludeName(flag->bits[bit], static_cast<std::uint16_t>(bit));
    return names;
}

// A name the finished files define, each once: a name already defined with
// another value is not used again.
std::optional<NameRef> Pass::useEquate(const std::string& name, std::uint16_t value) {
    auto& used = listing_.symbols.equates;
    const auto [it, added] = equateByName_.try_emplace(name, used.size());
    if (added)
        used.push_back({name, value});
    else if (used[it->second].value != value)
        return std::nullopt;
    return NameRef::equate(it->second);
}

// An include file's name, unless the user gave it to something else.
std::optional<NameRef> Pass::useIncludeName(const std::string& name, std::uint16_t value) {
    if (!userNames_.empty() && userTook(nameKey(name))) return std::nullopt;
    return useEquate(name, value);
}

// A jump, call or relative target inside the program becomes LabelN, a
// loaded address StrN; an address named before in this pass keeps the
// first name it got.
std::optional<NameRef> Pass::labelFor(const Instruction& insn, Address a) {
    const InstructionRow& row = *insn.row;
    // Without Find Data, loaded addresses are named like jump targets; so
    // are those where Trace Code found an instruction.
    const bool load = opt_.findData && loadsWord(row) && !tracedInstruction(a);
    return targetName(a, row.relative, jumpsToWord(row) || (loadsWord(row) && !load), load);
}

std::optional<NameRef> Pass::targetName(Address a, bool relative, bool jump, bool load) {
    if (!relative && !jump && !load) return std::nullopt;

    bool isNew = true;
    if (!load && targets_.data.contains(a) && !targets_.code.contains(a) && (relative || jump))
        isNew = true;  // data to pass 1, but jumped to: it gets a name of its own
    else if (isLabelled(a))
        isNew = false;

    const std::int32_t value = as32Bit(a);
    if (value < in_.origin || value > end_) relative = jump = load = false;  // outside the program
    if (load && value == in_.origin) load = false;

    if (!isNew) {
        if (load && jump) load = false;
        if (!relative && !jump && !load) return std::nullopt;
        const auto first = firstLabelAt_.find(a);
        if (!first) return std::nullopt;
        return NameRef::label(*first);
    }
    std::optional<NameRef> name;
    if (jump || relative) {
        name = addLabel(a, LabelKind::Label);
        if (number_ == 1) targets_.code.add(a);
    }
    if (load && !jump) {
        name = addLabel(a, LabelKind::String);
        if (number_ == 1) targets_.data.add(a);
    }
    return name;
}

// The word after a system call is the called routine's address: one ".dw"
// line, named where it can be.
void Pass::systemCall() {
    if (!opt_.systemCalls) return;
    if (remaining() < 2 || !traceAllowsCallWord()) return;
    const std::uint16_t word = wordOf(rest());
    const auto name = equateFor(word);
    listing_.lines.emplace_back(SystemCallLine{pc_, word, name});
    pc_ += 2;
    pos_ += 2;
}

NameRef Pass::addLabel(Address address, LabelKind kind) {
    auto& labels = listing_.symbols.labels;
    const std::string* userName = userNameAt(address);
    if (userName) {
        // The user's name stands for every label at its address.
        if (const auto first = firstLabelAt_.find(address)) return NameRef::label(*first);
    }
    labels.push_back({address, kind, nextNumber(kind), userName ? *userName : std::string(), std::nullopt});
    firstLabelAt_.add(address, static_cast<std::uint32_t>(labels.size() - 1));
    return NameRef::label(labels.size() - 1);
}

// The next LabelN or StrN; a number whose name the user took is passed over.
int Pass::nextNumber(LabelKind kind) {
    if (kind != LabelKind::Label && kind != LabelKind::String) return 0;
    int& count = kind == LabelKind::Label ? labelCount_ : stringCount_;
    const char* prefix = kind == LabelKind::Label ? "label" : "str";
    do ++count;
    while (!userNames_.empty() && userTook(prefix + std::to_string(count)));
    return count;
}

NameRef Pass::dataLabel(Address address, LabelKind kind) {
    if (number_ == 1) targets_.data.add(address);
    return addLabel(address, kind);
}

// The code after a header is Label1, and pass 1's first code target.
NameRef Pass::codeLabelOne(Address address) {
    codeStarts_.push_back(address);
    if (number_ == 1) {
        targets_.code.clear();
        targets_.code.add(address);
    }
    labelCount_ = 0;
    return addLabel(address, LabelKind::Label);
}

std::optional<Listing> disassemble(const DisassemblyInput& input, PassObserver& observer) {
    Targets targets{programAddresses(input), programAddresses(input), std::nullopt};
    MissingEquatesNotice notice;
    {
        Pass first(input, 1, targets, observer, notice);
        if (!first.run()) return std::nullopt;
        if (targets.data.empty() || !input.options.findData) return first.takeListing();
    }  // pass 1's lines are not needed any more
    if (observer.stopRequested()) return std::nullopt;
    Pass second(input, 2, targets, observer, notice);
    if (!second.run()) return std::nullopt;
    return second.takeListing();
}

}  // namespace kestrel
