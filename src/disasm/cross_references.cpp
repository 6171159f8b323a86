#include "disasm/cross_references.h"

namespace kestrel {

namespace {

// What an instruction does with its operand's label, as its row says.
ReferenceKind instructionUse(const InstructionRow& row) {
    switch (row.flow) {
    case Flow::Call:
    case Flow::Restart:
        return ReferenceKind::Call;
    case Flow::Jump:
        return ReferenceKind::Jump;
    case Flow::Branch:
        return ReferenceKind::Branch;
    default:
        break;
    }
    if (row.role == OperandRole::Load) return ReferenceKind::Read;
    if (row.role == OperandRole::Store) return ReferenceKind::Write;
    return ReferenceKind::Address;
}

struct Use {
    std::optional<NameRef> name;
    ReferenceKind kind = ReferenceKind::Address;
};

// The label a line names, and how; a jump table's or header's word is an address.
Use useOf(const Line& line) {
    if (const auto* l = std::get_if<InstructionLine>(&line)) return {l->name, instructionUse(*l->instruction.row)};
    if (const auto* l = std::get_if<JumpTableLine>(&line)) return {l->name};
    if (const auto* l = std::get_if<HeaderLine>(&line)) {
        // The jr over a header is a jump as any other.
        const auto kind = l->field == HeaderField::JumpOverHeader ? ReferenceKind::Jump : ReferenceKind::Address;
        return {l->name, kind};
    }
    return {};
}

}  // namespace

CrossReferences crossReferences(const Listing& listing) {
    CrossReferences refs;
    const auto& labels = listing.symbols.labels;
    for (const Line& line : listing.lines) {
        const Use use = useOf(line);
        if (!use.name || use.name->of != NameRef::Of::Label) continue;
        refs[labels[use.name->index].address + use.name->offset].push_back({*lineAddress(line), use.kind});
    }
    return refs;
}

}  // namespace kestrel
