/*
 * Gives the address a typed line stands at, the number of program bytes it covers, and a way to
 * grow runs of consecutive addresses. Each visitor has one overload per Line alternative, so a new
 * alternative in the variant fails to compile until both visitors handle it.
 */
#include "disasm/listing.h"

namespace kestrel {

// Shell comments and blank lines stand at no address, so nothing keyed by address can be placed
// above them.
std::optional<Address> lineAddress(const Line& line) {
    struct Visitor {
        std::optional<Address> operator()(const InstructionLine& l) const { return l.instruction.address; }
        std::optional<Address> operator()(const UndocumentedLine& l) const { return l.instruction.address; }
        std::optional<Address> operator()(const DataLine& l) const { return l.address; }
        std::optional<Address> operator()(const SystemCallLine& l) const { return l.address; }
        std::optional<Address> operator()(const JumpTableLine& l) const { return l.address; }
        std::optional<Address> operator()(const HeaderLine& l) const { return l.address; }
        std::optional<Address> operator()(const EndLine& l) const { return l.address; }
        std::optional<Address> operator()(const ShellCommentLine&) const { return std::nullopt; }
        std::optional<Address> operator()(const BlankLine&) const { return std::nullopt; }
    };
    return std::visit(Visitor{}, line);
}

// Summed over a listing's lines, these lengths give the program bytes it writes: a three-byte
// header line adds 3, while end, comment and blank lines add 0.
Address lineLength(const Line& line) {
    struct Visitor {
        Address operator()(const InstructionLine& l) const { return l.instruction.length; }
        Address operator()(const UndocumentedLine& l) const { return l.instruction.length; }
        Address operator()(const DataLine& l) const { return l.count; }
        // A system call word and a jump table word always cover exactly two bytes, whatever their
        // name.
        Address operator()(const SystemCallLine&) const { return 2; }
        Address operator()(const JumpTableLine&) const { return 2; }
        Address operator()(const HeaderLine& l) const { return static_cast<Address>(l.bytes.size()); }
        Address operator()(const EndLine&) const { return 0; }
        Address operator()(const ShellCommentLine&) const { return 0; }
        Address operator()(const BlankLine&) const { return 0; }
    };
    return std::visit(Visitor{}, line);
}

// With runs {[10,12)}, a = 12 gives {[10,13)} and then a = 14 appends [14,15). Runs stay merged
// only when addresses arrive in increasing order without repeats; an address below or inside the
// last run starts a new one-byte run.
void addToRuns(std::vector<ByteRange>& runs, Address a) {
    if (!runs.empty() && runs.back().end == a)
        ++runs.back().end;
    else
        runs.push_back({a, a + 1});
}

}  // namespace kestrel
