#include "disasm/system_calls.h"

namespace kestrel {

namespace {

// Routines that leave the program, as the include files name them. Each
// range holds every third address from first to last: entries of the ROM's
// jump table, three bytes each.
struct NoReturnRange {
    Calculator calculator;
    std::uint16_t first, last;
};

constexpr NoReturnRange kNoReturn[] = {
    // TI-83 Plus, the word after rst 28h.
    {Calculator::TI83Plus, 0x4000, 0x4000},  // _JErrorNo
    {Calculator::TI83Plus, 0x4027, 0x4027},  // _JForceCmdNoChar
    {Calculator::TI83Plus, 0x448C, 0x448C},  // _ErrNotEnoughMem
    {Calculator::TI83Plus, 0x4495, 0x44D7},  // _ErrOverflow ... _ErrLinkXmit, _JError
    {Calculator::TI83Plus, 0x5002, 0x5005},  // _JForceGraphNoKey, _JForceGraphKey
    // TI-83, the address called.
    {Calculator::TI83, 0x4024, 0x4027},  // _JforceCmdNoChar, _JforceCmd
    {Calculator::TI83, 0x464E, 0x464E},  // _ErrNotEnoughMem
    {Calculator::TI83, 0x465A, 0x469F},  // _ErrOverflow ... _ErrLinkXmit, _JError, _JErrorNo
    // TI-82 CrASH, the address called.
    {Calculator::TI82, 0x8D88, 0x8D88},  // EXIT_2_TIOS
};

bool leavesProgram(Calculator calculator, std::uint16_t routine) {
    for (const NoReturnRange& r : kNoReturn)
        if (r.calculator == calculator && routine >= r.first && routine <= r.last && (routine - r.first) % 3 == 0)
            return true;
    return false;
}

// The addresses the system's calls go through: the TI-83 Plus's rst 28h
// (bcall) and call 50h (bjump), the TI-82 CrASH shell's ROM_CALL.
constexpr Address kBcall = 0x0028;
constexpr Address kBjump = 0x0050;
constexpr Address kRomCall = 0x8D74;

bool isCall(const Instruction& insn) { return insn.flow() == Flow::Call && !insn.row->conditional; }
bool isRestart(const Instruction& insn, Address vector) {
    return insn.flow() == Flow::Restart && insn.destination() == vector;
}
bool calls(const Instruction& insn, Address routine) { return isCall(insn) && insn.destination() == routine; }

}  // namespace

bool callsSystem(const ProgramKind& kind, const Instruction& insn) {
    if (kind.calculator == Calculator::TI83Plus) return isRestart(insn, kBcall) || calls(insn, kBjump);
    return kind.calculator == Calculator::TI82 && kind.shell == ShellKind::Crash && calls(insn, kRomCall);
}

bool neverReturns(const ProgramKind& kind, const Instruction& insn, std::uint16_t word) {
    if (kind.calculator == Calculator::TI83Plus) {
        if (calls(insn, kBjump)) return true;
        return isRestart(insn, kBcall) && leavesProgram(kind.calculator, word);
    }
    if (kind.calculator == Calculator::TI82 && kind.shell != ShellKind::Crash) return false;
    return isCall(insn) && leavesProgram(kind.calculator, *insn.word);
}

}  // namespace kestrel
