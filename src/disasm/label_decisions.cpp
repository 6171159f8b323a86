// Labels: which addresses get one, of what kind, and their numbers, given in
// the order the walk makes them.
#include "disasm/decisions.h"

#include "base/hex.h"
#include "disasm/operand_naming.h"

namespace kestrel {

// A jump, call or relative target inside the program becomes LabelN, a
// loaded address StrN; an address named before in this walk keeps the
// first name it got.
std::optional<NameRef> Decisions::labelFor(const Instruction& insn, Address a) {
    const InstructionRow& row = *insn.row;
    // Without Find Data, loaded addresses are named like jump targets; so
    // are those where Trace Code found an instruction.
    const bool load = opt_.findData && loadsWord(row) && !tracedInstruction(a);
    return targetName(a, row.relative, jumpsToWord(row) || (loadsWord(row) && !load), load);
}

std::optional<NameRef> Decisions::targetName(Address a, bool relative, bool jump, bool load) {
    if (!relative && !jump && !load) return std::nullopt;

    bool isNew = true;
    if (!load && known_.data.contains(a) && !known_.code.contains(a) && (relative || jump))
        isNew = true;  // found as data, but jumped to: it gets a name of its own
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
        found_.code.add(a);
    }
    if (load && !jump) {
        name = addLabel(a, LabelKind::String);
        found_.data.add(a);
    }
    return name;
}

NameRef Decisions::addLabel(Address address, LabelKind kind) {
    auto& labels = map_.symbols.labels;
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
int Decisions::nextNumber(LabelKind kind) {
    if (kind != LabelKind::Label && kind != LabelKind::String) return 0;
    int& count = kind == LabelKind::Label ? labelCount_ : stringCount_;
    const char* prefix = kind == LabelKind::Label ? "label" : "str";
    do ++count;
    while (!userNames_.empty() && userTook(prefix + std::to_string(count)));
    return count;
}

NameRef Decisions::dataLabel(Address address, LabelKind kind) {
    found_.data.add(address);
    return addLabel(address, kind);
}

// The code after a header is Label1, and the first code target found.
NameRef Decisions::codeLabelOne(Address address) {
    codeStarts_.push_back(address);
    found_.code.clear();
    found_.code.add(address);
    labelCount_ = 0;
    return addLabel(address, LabelKind::Label);
}

}  // namespace kestrel
