// One pass over the program: what it keeps while it walks the bytes.
#pragma once

#include <span>
#include <unordered_map>

#include "disasm/address_set.h"
#include "disasm/disassembler.h"

namespace kestrel {

// Where pass 1 found data loaded and code jumped to. Pass 1 fills them;
// pass 2 reads them.
struct Targets {
    AddressSet data;
    AddressSet code;
};

// The program's addresses, for the sets of a disassembly.
AddressSet programAddresses(const DisassemblyInput& input);

// Says the include file is missing once per disassembly.
struct MissingEquatesNotice {
    bool said = false;
};

class Pass {
public:
    Pass(const DisassemblyInput& input, int number, Targets& targets, PassObserver& observer,
         MissingEquatesNotice& notice);
    // Walks the whole program; false when a stop request ended the pass.
    bool run();
    Listing takeListing() { return std::move(listing_); }

private:
    // The walk.
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(pos_); }
    void step();
    void finish();
    void unnameLabels();

    // Instructions and their names (pass.cpp).
    void instructionStep(const Instruction& insn);
    std::optional<NameRef> equateFor(Address value);
    std::optional<NameRef> labelFor(const Instruction& insn, Address operand);
    void systemCall();

    // Data lines (data_lines.cpp).
    void dataStep();
    void startDataLine();
    void closeDataLine();
    DataLine& openLine();
    bool nextIsKnown() const;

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
    std::optional<NameRef> headerPointer(Address a, LabelKind kind);
    void iconRows(std::size_t rows);
    void descriptionString();
    void codeStart();
    bool take(std::size_t n, std::span<const std::uint8_t>& out);
    void headerLine(std::span<const std::uint8_t> bytes, HeaderField field, Address value = 0,
                    std::optional<NameRef> name = std::nullopt);
    void headerJump(std::span<const std::uint8_t> bytes);

    // Labels.
    NameRef addLabel(Address address, LabelKind kind, int number = 0);
    NameRef dataLabel(Address address, LabelKind kind, int number = 0);
    NameRef codeLabelOne(Address address);
    bool isLabelled(Address a) const { return labelled_.contains(a); }

    const DisassemblyInput& in_;
    const DisassemblyOptions& opt_;
    const int number_;
    Targets& targets_;
    PassObserver& observer_;
    MissingEquatesNotice& notice_;
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    Address pc_;
    Address end_;  // the address just past the program

    Listing listing_;
    AddressSet labelled_ = programAddresses(in_);
    std::unordered_map<Address, std::size_t> firstLabelAt_;
    std::unordered_map<std::uint16_t, std::size_t> equateIndex_;
    int labelCount_ = 0;
    int stringCount_ = 0;

    // The data line being written.
    bool lineOpen_ = false;  // it holds items and takes more
    bool inString_ = false;  // its last item is a string that takes more characters
    int dataItems_ = 0;      // items since the count was last reset
    bool dataRun_ = false;   // pass 2: data goes on until a zero before a known address
};

}  // namespace kestrel
