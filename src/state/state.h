// The one run-state record shared by every stage of Kestrel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/address_list.h"

namespace kestrel {

// Flags are 16-bit: -1 is on, 0 is off. Menu commands flip them with ~.
using Flag = std::int16_t;
constexpr Flag kOn = -1;
constexpr Flag kOff = 0;

// Folders a run works in. The engine never guesses them.
struct RunPaths {
    std::string tableDir;  // where tasm80.tab and the include files are read
    std::string workDir;   // where labels.dat and equates.dat go
    std::string tempDir;   // where temp.dat, temp1.dat and temp2.dat go
    // Where the listing, the source and the unsquished text are written;
    // empty means the input folder.
    std::string outputDir;
};

struct State {
    // Options kept in the settings file.
    Flag HighSpeed = 0;
    Flag FindDb = 0;
    Flag FindStrings = 0;
    Flag View = 0;
    Flag Labels = 0;
    std::int16_t DataType = 0;
    std::int16_t UseTIASM = 0;
    Flag Equates = 0;
    Flag Equates82 = 0;
    Flag Equates83p = 0;
    bool Save = false;
    Flag SysCalls = 0;  // TI-83 Plus: the word after rst 28h is a system call

    // Inputs of a run, held by the window's controls (or the command line).
    std::string InputDir;  // ends in the path separator
    std::string InputName;
    bool HasInput = false;  // false: nothing is selected
    std::string OrgText = "9327";
    std::string ListFile;
    std::string DisassembledFile;
    std::string UnsquishedFile;

    RunPaths Paths;

    // State of a run.
    Flag StopRequested = 0;
    std::int32_t YieldCount = 0;
    std::int16_t Pass = 0;
    // Addresses are wider than the 32 bits an origin text can give, so a
    // program loaded near 7FFFFFFFh counts on past it instead of wrapping.
    std::int64_t PC = 0;
    std::int64_t Origin = 0;
    std::int64_t EndAddress = 0;
    std::int16_t ElapsedMinutes = 0;
    std::int16_t ElapsedSeconds = 0;
    std::string FileError;
    std::string CalcSig = "  ";  // always two characters
    std::string SigTail = "  ";
    std::int16_t PlusHeader = 0;
    std::int16_t ShellKind = 0;
    std::string CalcName;
    Flag Squished = 0;
    Flag ViewerOpen = 0;

    // Opcode table: the first 24 characters of each line of tasm80.tab.
    std::vector<std::string> OpcodeTable;
    std::int16_t TableFromFile = 0;

    // Address lists and the number-text work fields.
    AddressList DataTargets;
    AddressList CodeTargets;
    AddressList LabelList;
    std::string PcText;
    std::string HexText;
    std::int32_t DecValue = 0;
    std::string InstrText;
    std::string DataText;
    std::string WorkValue;
    std::string NumberText;

    // Engine fields shared among the disassembly stages.
    std::string LoText;
    std::string HiText;
    Flag IsData = 0;
    Flag DataRun = 0;
    std::int64_t DataItems = 0;
    Flag InString = 0;
    std::int64_t LabelCount = 0;
    std::int64_t StrCount = 0;
};

// Sets CalcSig the way a fixed two-character text is assigned.
std::string fixedSig(const std::string& text);

}  // namespace kestrel
