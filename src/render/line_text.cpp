#include "render/line_text.h"

#include <algorithm>
#include <string_view>

#include "base/hex.h"
#include "base/lines.h"
#include "isa/address_space.h"
#include "link/flash_application.h"
#include "render/numbers.h"

namespace kestrel {

namespace {

// Text without the blanks a row's template is padded with.
void appendTrimmed(std::string& out, std::string_view text) {
    out.append(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The bytes a listing row shows: as many as the longest instruction has.
constexpr std::size_t kListedBytes = 4;

// Where a line's text goes: the listing line, then the source line.
struct Out {
    std::string& listing;
    std::string& source;

    // The listing's columns: address, then the bytes in a field of ten.
    void codePrefix(Address address, std::span<const std::uint8_t> bytes) {
        listing += ' ';
        appendAddressText(listing, address);
        listing.append(3, ' ');
        bytesStart = listing.size();
        appendHexBytes(listing, bytes);
        const std::size_t digits = 2 * bytes.size();
        listing.append(digits < 10 ? 10 - digits : 1, ' ');  // a longer header line keeps a blank
        textStart = listing.size();
    }
    // The source line is the text after the listing's columns.
    void sourceFromListing() {
        source.append(5, ' ');
        source.append(listing, textStart);
    }
    void code(Address address, std::span<const std::uint8_t> bytes, const std::string& text) {
        codePrefix(address, bytes);
        listing += text;
        sourceFromListing();
    }
    // The bytes after a line's first row, a row of the listing each, as an
    // assembler lists a long data line. The rows have no address column, so
    // that every line with one is a line of the source.
    void continuedBytes(std::size_t lineStart, std::span<const std::uint8_t> bytes, std::string_view lineEnd) {
        const std::size_t column = bytesStart - lineStart;
        for (std::size_t at = kListedBytes; at < bytes.size(); at += kListedBytes) {
            listing += lineEnd;
            listing.append(column, ' ');
            appendHexBytes(listing, bytes.subspan(at, std::min(kListedBytes, bytes.size() - at)));
        }
    }
    std::size_t bytesStart = 0;
    std::size_t textStart = 0;
};

class InstructionText {
public:
    InstructionText(const InstructionLine& line, const SymbolTable& symbols, const LineStyle& style)
        : line_(line), insn_(line.instruction), row_(*insn_.row), symbols_(symbols), style_(style) {}

    // The mnemonic takes the suffix an eZ80 prefix gives it: "ld.sis".
    void appendTo(std::string& out) const {
        const std::size_t start = out.size();
        appendText(out);
        if (!insn_.suffix) return;
        const std::string_view suffix = trimmed(insn_.suffix->text());
        // It takes the place of the blanks that line the operands up, but one.
        const std::size_t blank = out.find(' ', start);
        if (blank == std::string::npos) return out.append(suffix), void();
        const std::size_t blanks = out.find_first_not_of(' ', blank) - blank;
        out.replace(blank, std::min(blanks - 1, suffix.size()), suffix);
    }

private:
    void appendText(std::string& out) const {
        const std::string_view t = row_.text();
        const std::size_t m = row_.marker;
        switch (row_.slot) {
        case OperandSlot::None:
            out += t;
            return;
        case OperandSlot::Index:
            appendUpToIndex(out);
            out += displacement();
            if (row_.indexWithByte)
                (out += "), ") += byte(*insn_.byte);
            else if (row_.displacementInOpcode)
                appendTrimmed(out, std::string_view(t).substr(std::min(t.size(), m + 2)));  // ")", or "),b" when it also loads b
            else
                out.append(t, std::min(t.size(), m + 2), 6);
            return;
        case OperandSlot::InParentheses:
            out.append(t, 0, m + 1);
            out += operand();
            out.append(t, std::min(t.size(), m + 2));
            return;
        case OperandSlot::AfterBlank:
            out.append(t, 0, m + 1);
            out += operand();
            return;
        case OperandSlot::AfterComma:
            out.append(t, 0, m + 1);
            out += ' ';
            out += operand();
            return;
        }
    }

    std::string byte(std::uint8_t v) const { return byteText(v, style_.format, style_.dialect.numbers); }

    // The template up to its index register, a system flag's bit named:
    // "bit  3,(iy", "set  textInverse,(iy".
    void appendUpToIndex(std::string& out) const {
        const std::string_view t = row_.text();
        const std::size_t m = row_.marker;
        if (!line_.flag || !line_.flag->bit) {
            out.append(t, 0, m + 1);
            return;
        }
        const std::size_t digit = t.rfind(',', m) - 1;
        out.append(t, 0, digit);
        out += nameText(symbols_, *line_.flag->bit, style_.dialect.numbers);
        out.append(t, digit + 1, m - digit);
    }

    // "+05h", or "-" and the magnitude without a leading zero digit ("-5h");
    // "+textFlags" for a system flag byte.
    std::string displacement() const {
        if (line_.flag) return "+" + nameText(symbols_, line_.flag->byte, style_.dialect.numbers);
        const std::uint8_t d = *insn_.displacement;
        if (d > 127) return "-" + byteText(256u - d, style_.format, style_.dialect.numbers, true);
        return "+" + byte(d);
    }

    // A name replaces the number only when the number is written from a
    // leading 0: a 16-bit value below 256 written like a byte (10h) keeps
    // its digits.
    std::string named(const std::string& number) const {
        if (!line_.name || number.empty() || number[0] != '0') return number;
        return nameText(symbols_, *line_.name, style_.dialect.numbers);
    }

    // An address operand is written from a leading 0, so a name always
    // takes its place.
    std::string namedAddress(Address value) const {
        return line_.name ? nameText(symbols_, *line_.name, style_.dialect.numbers) : addressOperand(value, style_.dialect.numbers);
    }

    std::string operand() const {
        if (insn_.target) {
            std::string text = namedAddress(*insn_.target);
            if (line_.offsetComment) (text += "    ;") += std::to_string(static_cast<unsigned>(insn_.bytes[insn_.length - 1]));
            return text;
        }
        if (insn_.word) {
            // A comma operand below 256 is written like a byte.
            if (row_.slot == OperandSlot::AfterComma && *insn_.word < 256) return named(byte(static_cast<std::uint8_t>(*insn_.word)));
            return namedAddress(*insn_.word);
        }
        // A byte's name: a port's, or a key's the program compares a with.
        return line_.name ? nameText(symbols_, *line_.name, style_.dialect.numbers) : byte(*insn_.byte);
    }

    const InstructionLine& line_;
    const Instruction& insn_;
    const InstructionRow& row_;
    const SymbolTable& symbols_;
    const LineStyle& style_;
};

// The directive and the blanks up to its operands: ".db  ".
std::string directive(std::string_view word, std::size_t blanks = 2) {
    std::string text(word);
    text.append(blanks, ' ');
    return text;
}

void appendDataItems(const DataLine& line, const Listing& listing, const LineStyle& style, std::string& out) {
    const auto bytes = listing.bytes.subspan(static_cast<std::size_t>(line.address - listing.origin), line.count);
    if (line.stringLength > 0) {
        out += '"';
        out.append(bytes.begin(), bytes.begin() + line.stringLength);
        out += '"';
    }
    for (std::size_t i = line.stringLength; i < bytes.size(); ++i) {
        if (i > 0) out.append(", ", 2);
        out += byteText(bytes[i], style.format, style.dialect.numbers);
    }
}

// The byte directive and the bytes in the given format.
std::string byteList(std::span<const std::uint8_t> bytes, DataFormat format, const Dialect& dialect) {
    std::string text = directive(dialect.bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) text += (i > 0 ? ", " : "") + byteText(bytes[i], format, dialect.numbers);
    return text;
}

// The instruction's bytes as data, then what it does as a comment, with
// numbers for its operand.
std::string bytesText(const Instruction& instruction, const LineStyle& style) {
    const InstructionLine unnamed{instruction, std::nullopt, false, std::nullopt};
    const SymbolTable noSymbols;
    std::string comment;
    InstructionText(unnamed, noSymbols, style).appendTo(comment);
    std::string text = byteList(instruction.code(), style.format, style.dialect) + "    ; ";
    appendTrimmed(text, comment);
    return text;
}

// A field of a Flash application's header: its bytes and what it is.
std::string flashFieldText(const HeaderLine& line, const Dialect& dialect) {
    const auto id = static_cast<std::uint16_t>((line.bytes[0] << 8) | line.bytes[1]);
    const FlashFieldKind kind = flashFieldKind(id);
    std::string text = byteList(line.bytes, DataFormat::Hex, dialect);
    text += "    ; " + std::string(flashFieldName(kind));
    switch (kind) {
    case FlashFieldKind::Length:
    case FlashFieldKind::Key:
        return text + " " + hexNumber(line.value, dialect.numbers, 4);
    case FlashFieldKind::Revision:
    case FlashFieldKind::Build:
    case FlashFieldKind::Pages:
        return text + " " + std::to_string(line.value);
    case FlashFieldKind::Signature:
        return text + ", " + std::to_string(line.value) + " bytes";
    case FlashFieldKind::Other:
        return text + " " + hexNumber(id, dialect.numbers, 4);
    default:
        return text;
    }
}

// The fields of the shell headers; a comment column follows most of them.
std::string headerText(const HeaderLine& line, const Listing& listing, const Dialect& dialect) {
    const std::string comment = "       ;";
    const std::string operand =
        line.name ? nameText(listing.symbols, *line.name, dialect.numbers) : addressOperand(line.value, dialect.numbers);
    const std::string db = directive(dialect.bytes, 3);
    const std::string dw = directive(dialect.words);
    switch (line.field) {
    case HeaderField::IonModuleReturn:
        return "ret    " + comment + " ION MODULE";
    case HeaderField::IonModuleMarker:
        return db + (line.value == 1 ? "1" : "2") + comment + " ION MODULE";
    case HeaderField::SosModuleMarker:
        return directive(dialect.words, 1) + hexNumber(0x100, dialect.numbers, 4) + comment + " SOS MODULE";
    case HeaderField::AShellNop:
        return "nop";
    case HeaderField::JumpOverHeader:
        return std::string(line.bytes[0] == 0x28 ? "jr   z, " : "jr   ") + operand;
    case HeaderField::SosFileFirst:
        return line.bytes[0] == 0x3F ? "ccf" : "xor   a";
    case HeaderField::Version:
        return dw + operand + comment + " Version";
    case HeaderField::Description:
        return dw + operand + comment + " Description";
    case HeaderField::Icon:
        return line.name ? dw + operand : dw + operand + comment + " Icon";
    case HeaderField::FutureStuff:
        return dw + addressOperand(0, dialect.numbers) + "    ; Future Stuff?";
    case HeaderField::LibraryPointer:
        return dw + operand + " - " + hexNumber(listing.origin, dialect.numbers) + comment + " Pointer to Libraries";
    case HeaderField::LibrariesNotUsed:
        return dw + addressOperand(0, dialect.numbers) + comment + " Libs Not Used";
    case HeaderField::VenusLauncher:
        return byteList(line.bytes, DataFormat::Hex, dialect) + comment + " Venus: Send(9prgm";
    case HeaderField::MirageOsReturn:
        return "ret    " + comment + " MirageOS";
    case HeaderField::MirageOsMarker:
        return db + std::to_string(line.value) + comment + " MirageOS";
    case HeaderField::DoorsCsXor:
        return "xor  d " + comment + " DoorsCS";
    case HeaderField::DoorsCsReturn:
        return "ret    " + comment + " DoorsCS";
    case HeaderField::AleList:
        return dw + operand + comment + " Libraries (ALE)";
    case HeaderField::CrashSignature:
        return byteList(line.bytes, DataFormat::Hex, dialect) + comment + " CrASH";
    case HeaderField::IconRow:
        return byteList(line.bytes, DataFormat::Binary, dialect) + (line.value == 0 ? comment + " Icon" : "");
    case HeaderField::FlashField:
        return flashFieldText(line, dialect);
    case HeaderField::FlashName:
        return directive(dialect.bytes) + "\"" + std::string(line.bytes.begin(), line.bytes.end()) + "\"";
    case HeaderField::FlashSignatureRow:
        return byteList(line.bytes, DataFormat::Hex, dialect);
    }
    return {};
}

// "", or where a call through a Flash application's branch table goes.
std::string branchComment(const SystemCallLine& line, const Dialect& dialect) {
    if (!line.branch) return {};
    return "    ; branch table: page " + std::to_string(line.branch->page) + ", " +
           hexNumber(line.branch->address, dialect.numbers, 4);
}

// A relative jump whose way crosses the end of the address space (FFFFh
// in the Z80 mode), or which lies past it: an assembler whose address
// wraps there cannot write it.
bool jumpsAcrossTheEnd(const Instruction& insn, Mode mode) {
    if (!insn.row->relative || !insn.target) return false;
    const Address space = addressSpace(mode);
    const Address offset = static_cast<std::int8_t>(insn.bytes[insn.length - 1]);
    const Address reach = insn.address % space + insn.length + offset;
    return reach < 0 || reach >= space || reach != *insn.target;
}

// The address a word holds, by its name where it has one.
std::string wordOperand(const Listing& listing, std::uint16_t value, const std::optional<NameRef>& name,
                        const NumberStyle& numbers) {
    return name ? nameText(listing.symbols, *name, numbers) : addressOperand(value, numbers);
}

const char* shellComment(ShellKind shell) {
    switch (shell) {
    case ShellKind::Ash:
        return " ; Ash Program";
    case ShellKind::Crash:
        return " ; Crash Program";
    default:
        return " ; OShell Program";
    }
}

}  // namespace

std::string labelName(const Label& label) {
    if (!label.userName.empty()) return label.userName;
    switch (label.kind) {
    case LabelKind::Label:
        return "Label" + std::to_string(label.number);
    case LabelKind::String:
        return "Str" + std::to_string(label.number);
    case LabelKind::Description:
        return "Description";
    case LabelKind::Icon:
        return "Icon";
    }
    return {};
}

std::vector<const Label*> labelsByAddress(const SymbolTable& symbols) {
    std::vector<const Label*> labels;
    labels.reserve(symbols.labels.size());
    for (const Label& label : symbols.labels) labels.push_back(&label);
    std::stable_sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) { return a->address < b->address; });
    return labels;
}

std::string nameText(const SymbolTable& symbols, const NameRef& name, const NumberStyle& numbers) {
    std::string text =
        name.of == NameRef::Of::Equate ? symbols.equates[name.index].name : labelName(symbols.labels[name.index]);
    if (name.offset > 0) text += "+" + offsetText(name.offset, numbers);
    return text;
}

void appendLineText(const Line& line, const Listing& listing, const LineStyle& style, std::string& listingText,
                    std::string& sourceText) {
    struct Visitor {
        const Listing& listing;
        const LineStyle& style;
        Out out;
        void operator()(const InstructionLine& l) {
            if (style.dialect.relativeWrapRefused && jumpsAcrossTheEnd(l.instruction, listing.mode))
                return out.code(l.instruction.address, l.instruction.code(), bytesText(l.instruction, style));
            out.codePrefix(l.instruction.address, l.instruction.code());
            InstructionText(l, listing.symbols, style).appendTo(out.listing);
            out.sourceFromListing();
        }
        void operator()(const UndocumentedLine& l) {
            if (style.dialect.undocumentedMnemonics)
                return (*this)(InstructionLine{l.instruction, std::nullopt, false, std::nullopt});
            out.code(l.instruction.address, l.instruction.code(), bytesText(l.instruction, style));
        }
        void operator()(const DataLine& l) {
            const auto bytes = listing.bytes.subspan(static_cast<std::size_t>(l.address - listing.origin), l.count);
            const std::size_t lineStart = out.listing.size();
            out.codePrefix(l.address, bytes.first(std::min(bytes.size(), kListedBytes)));
            if (l.zeroFill) {
                out.listing += directive(style.dialect.zeroFill, 1) + std::to_string(l.count);
            } else {
                out.listing += directive(style.dialect.bytes);
                const LineStyle items{l.binary ? DataFormat::Binary : style.format, style.dialect};
                appendDataItems(l, listing, items, out.listing);
            }
            out.sourceFromListing();
            // A zero run's line says what the rest of its bytes are.
            if (!l.zeroFill) out.continuedBytes(lineStart, bytes, style.dialect.lineEnd);
        }
        void operator()(const SystemCallLine& l) { word(l.address, l.word, l.name, branchComment(l, style.dialect)); }
        void operator()(const JumpTableLine& l) { word(l.address, l.word, l.name); }
        // The word directive and the address a word holds, by its name where
        // it has one.
        void word(Address address, std::uint16_t value, const std::optional<NameRef>& name,
                  const std::string& comment = {}) {
            const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
            out.code(address, bytes,
                     directive(style.dialect.words) + wordOperand(listing, value, name, style.dialect.numbers) + comment);
        }
        void operator()(const HeaderLine& l) { out.code(l.address, l.bytes, headerText(l, listing, style.dialect)); }
        void operator()(const ShellCommentLine& l) {
            out.listing += shellComment(l.shell);
            out.source += shellComment(l.shell);
        }
        void operator()(const BlankLine&) {}
        // A program that ends at the last address ends at the first: the
        // column keeps the instruction set's width.
        void operator()(const EndLine& l) {
            out.listing += ' ';
            appendAddressText(out.listing, l.address % addressSpace(listing.mode));
            out.listing += "   ";
        }
    };
    std::visit(Visitor{listing, style, Out{listingText, sourceText}}, line);
}

bool appendSystemCallMacro(const InstructionLine& call, const SystemCallLine& word, const Listing& listing,
                           const Dialect& dialect, std::string& listingText, std::string& sourceText) {
    const Instruction& insn = call.instruction;
    if (!dialect.systemCallMacros || word.address != insn.address + insn.length) return false;
    // rst 28h is the one-byte call; call 50h the jump.
    const char* macro = insn.length == 1 ? "bcall(" : insn.word == 0x50 ? "bjump(" : nullptr;
    if (!macro) return false;
    const auto bytes = listing.bytes.subspan(static_cast<std::size_t>(insn.address - listing.origin), insn.length + 2u);
    Out{listingText, sourceText}.code(insn.address, bytes,
                                      macro + wordOperand(listing, word.word, word.name, dialect.numbers) + ")" +
                                          branchComment(word, dialect));
    return true;
}

}  // namespace kestrel
