/*
 * Turns the address map the analysis finished into a Listing: one line per map piece in order,
 * counting instructions and data bytes, then the end line, trace counts, symbols and comments. The
 * map is taken by value and its pieces, symbols and comments are moved out.
 */
#include "disasm/listing_emitter.h"

namespace kestrel {

namespace {

// " ; Ash Program" and an empty line above a TI-82 shell's program.
void shellComment(const ProgramKind& kind, std::vector<Line>& lines) {
    // Only TI-82 Ash, CrASH and OShell programs get the comment; every other kind starts with its
    // first piece.
    if (kind.calculator != Calculator::TI82) return;
    if (kind.shell != ShellKind::Ash && kind.shell != ShellKind::Crash && kind.shell != ShellKind::OShell) return;
    lines.emplace_back(ShellCommentLine{kind.shell});
    lines.emplace_back(BlankLine{});
}

// The listing's trailer counts each instruction and each data byte.
void count(const Piece& piece, Listing& listing) {
    if (std::holds_alternative<InstructionLine>(piece) || std::holds_alternative<UndocumentedLine>(piece))
        ++listing.instructionCount;
    else if (const auto* data = std::get_if<DataLine>(&piece))
        listing.dataByteCount += data->count;
}

void unnameLabels(Listing& listing) {
    for (Line& line : listing.lines)
        std::visit(
            [](auto& l) {
                // Only pieces with a name member are touched, and only label names are cleared;
                // equate names stay.
                if constexpr (requires { l.name; })
                    if (l.name && l.name->of == NameRef::Of::Label) l.name.reset();
            },
            line);
    listing.symbols.labels.clear();
}

}  // namespace

Listing emitListing(AddressMap map, const DisassemblyInput& input) {
    Listing listing;
    listing.origin = input.origin;
    listing.mode = input.mode;
    listing.bytes = input.image.body;
    // The four extra lines are the shell comment, its blank line, the trailing blank line and the
    // end line.
    listing.lines.reserve(map.pieces.size() + 4);
    shellComment(input.image.kind, listing.lines);
    for (Piece& piece : map.pieces) {
        count(piece, listing);
        std::visit([&](auto& p) { listing.lines.emplace_back(std::move(p)); }, piece);
    }
    // A line of numbers open at the end is followed by an empty line.
    if (map.endsInOpenNumbers) listing.lines.emplace_back(BlankLine{});
    // The end line stands just past the last program byte: the origin plus the body's size.
    listing.lines.emplace_back(EndLine{input.origin + static_cast<Address>(input.image.body.size())});
    if (map.findings.trace && input.options.traceCode) listing.traced = map.findings.trace->counts();
    listing.symbols = std::move(map.symbols);
    listing.comments = std::move(map.comments);
    if (!input.options.labels) unnameLabels(listing);
    return listing;
}

}  // namespace kestrel
