/*
 * Writes the comments that say where a place is used. Each reference kind's phrase comes from a
 * table indexed by the kind's value, and the references are grouped by kind and packed into
 * comment lines by packedComment.
 */
#include "render/reference_text.h"

#include <array>

#include "render/comment_lines.h"

namespace kestrel {

namespace {

// By ReferenceKind.
constexpr std::array<std::string_view, 6> kPhrases = {"called from", "jumped to from", "branched to from",
                                                      "read at", "written at", "address taken at"};

}  // namespace

// The table is indexed by the enum's value, so its order must follow ReferenceKind's.
std::string_view referencePhrase(ReferenceKind kind) { return kPhrases[static_cast<std::size_t>(kind)]; }

std::vector<std::string> referenceLines(std::span<const Reference> refs, const NumberStyle& numbers,
                                        std::string_view name) {
    // A named place gets its name between the comment mark and the phrases.
    const std::string lead = name.empty() ? std::string(" ; ") : " ; " + std::string(name) + " ";
    if (refs.empty()) return {lead + "not referenced"};
    // Each kind's phrase, then its places; the phrase goes with the first.
    std::vector<CommentItem> items;
    // Kinds come out in table order whatever the order of refs; within one kind the places keep
    // their order in refs.
    for (std::size_t kind = 0; kind < kPhrases.size(); ++kind) {
        bool first = true;
        for (const Reference& ref : refs) {
            if (static_cast<std::size_t>(ref.kind) != kind) continue;
            const std::string place = addressOperand(ref.from, numbers);
            // A kind's first place carries the phrase and a ';' separator, later ones a ',',
            // giving "called from 09D9Ah, 09E12h; read at 0A010h".
            items.push_back(first ? CommentItem{';', std::string(referencePhrase(static_cast<ReferenceKind>(kind))) + " " + place} : CommentItem{',', place});
            first = false;
        }
    }
    return packedComment(lead, items);
}

}  // namespace kestrel
