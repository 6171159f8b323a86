// One walk over the program deciding what each byte is: instruction, data
// line, header field, a system call's or a table's word, and the names of
// each. It writes an AddressMap; the listing's lines are made from that
// (listing_emitter.h). The first walk reads the references it has found so
// far and makes the trace after the shell header; a walk given an earlier
// walk's findings reads those and its trace instead, and writes the data
// they found.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "disasm/address_map.h"
#include "disasm/disassembler.h"
#include "disasm/walk_report.h"
#include "disasm/key_reading.h"

namespace kestrel {

// Bytes written as characters in a string: letters, digits and the
// punctuation an assembler takes inside quotes.
bool printable(std::uint8_t v);

class Decisions {
public:
    // earlier: what an earlier walk found, or nothing for the first walk.
    Decisions(const DisassemblyInput& input, WalkReport& report, std::optional<Findings> earlier);
    // Walks the whole program; false when a stop request ended the walk.
    bool run();
    AddressMap takeMap();

private:
    // The walk.
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }
    void step();
    void finish();

    // Instructions (decisions.cpp) and their equates (operand_equates.cpp).
    void instructionStep(const Instruction& insn);
    void systemCall();
    const EquateTable* equates();
    std::optional<NameRef> equateFor(Address value);
    bool inOwnPage(Address value) const;
    std::optional<NameRef> areaName(Address value);
    std::optional<std::uint16_t> userAreaStart(std::uint16_t value, const EquateTable* table) const;
    std::optional<FlagNames> flagNames(const Instruction& insn);
    std::optional<NameRef> valueNameFor(const Instruction& insn);
    void noteRoutine(Address address);
    std::optional<NameRef> useEquate(const std::string& name, std::uint32_t value);
    std::optional<NameRef> useIncludeName(const std::string& name, std::uint32_t value);

    // Trace Code (traced_steps.cpp).
    void traceProgram();
    bool tracedStep();
    void jumpTableStep();
    bool crossesTrace(const Instruction& insn) const;
    bool traceAllowsCallWord() const;
    bool tracedInstruction(Address a) const;

    // The user's symbol file (user_entries.cpp).
    const std::string* userNameAt(Address a) const;
    const std::string* userEquateFor(std::uint16_t value) const;
    bool userTook(const std::string& key) const { return userNames_.contains(key); }
    bool userMarks(Address a) const;
    std::vector<Address> userCodeEntries() const;
    std::vector<UserRange>::const_iterator nextUserRange() const;
    bool userRangeStep();
    Address userStringEnd(const UserRange& range, Address limit, std::uint32_t& printables) const;
    bool crossesUserRange(const Instruction& insn) const;
    std::size_t byteLines(Address end, std::uint32_t stringLength, std::uint32_t perLine, bool fromUser);
    void userWords(Address end, bool pointers);
    void userLabelsAndComments();

    // Data lines (data_lines.cpp).
    void dataStep();
    void startDataLine();
    void closeDataLine();
    DataLine& openLine();
    bool nextIsKnown() const;
    bool jumpsToNext() const;
    bool stringAhead();
    std::size_t zerosAhead() const;
    bool copiedBlockStep();
    bool zeroRunStep();
    bool spriteStep();
    // The data lines from this one on are rows of a picture, in binary.
    void inBinary(std::size_t firstLine);
    std::size_t rangeLines(Address end, Address perLine);

    // Shell headers (shell_headers.cpp).
    void shellHeader();
    void ti82Description();
    void ionModule();
    void sosModule();
    void ashellFile();
    void sosFile();
    void venusProgram();
    void mirageOsProgram();
    void doorsCsProgram();
    void flashApplicationHeader();
    std::optional<NameRef> headerPointer(Address a, LabelKind kind);
    void iconRows(std::size_t rows);
    void descriptionString();
    void codeStart();
    bool take(std::size_t n, std::span<const std::uint8_t>& out);
    void headerLine(std::span<const std::uint8_t> bytes, HeaderField field, Address value = 0,
                    std::optional<NameRef> name = std::nullopt);
    void headerJump(std::span<const std::uint8_t> bytes);

    // Labels (label_decisions.cpp; places_inside_lines.cpp).
    std::optional<NameRef> labelFor(const Instruction& insn, Address operand);
    std::optional<NameRef> targetName(Address a, bool relative, bool jump, bool load);
    NameRef addLabel(Address address, LabelKind kind);
    NameRef dataLabel(Address address, LabelKind kind);
    int nextNumber(LabelKind kind);
    NameRef codeLabelOne(Address address);
    bool isLabelled(Address a) const { return firstLabelAt_.find(a).has_value(); }
    void placeLabelsInsideLines();

    const DisassemblyInput& in_;
    const DisassemblyOptions& opt_;
    WalkReport& report_;
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    Address pc_;
    Address end_;  // the address just past the program

    AddressMap map_;
    std::optional<Targets> earlier_;  // an earlier walk's references, when given
    Targets& found_;                  // the references this walk finds
    const Targets& known_;            // those it reads: the earlier walk's, else its own so far
    std::optional<CodeMap>& trace_;   // the trace: the earlier walk's, else made by this one
    FirstIndex firstLabelAt_{in_.origin, in_.image.body.size()};
    std::unordered_map<std::uint32_t, std::size_t> equateIndex_;
    std::unordered_map<std::string, std::size_t> equateByName_;
    std::unordered_set<std::string> userNames_;  // the user's names and equates, as nameKey gives them
    KeyReading keys_;
    int labelCount_ = 0;
    int stringCount_ = 0;
    std::vector<Address> codeStarts_;  // where the shell header says the code starts
    std::vector<Address> headerCode_;  // instructions of the header the shell reads, not runs

    // The data line being written.
    bool lineOpen_ = false;  // it holds items and takes more
    bool inString_ = false;  // its last item is a string that takes more characters
    int dataItems_ = 0;      // items since the count was last reset
    bool dataRun_ = false;   // given earlier findings: data goes on until a zero before a known address
    Address stringEnd_ = 0;       // with Trace Code: the string being written ends here
    Address noStringBefore_ = 0;  // with Trace Code: no string starts before here
};

}  // namespace kestrel
