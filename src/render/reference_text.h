// The comments that say where a place is used, written above its label.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disasm/cross_references.h"
#include "render/numbers.h"

namespace kestrel {

// "called from", "read at": how a place is used, before the user's place.
std::string_view referencePhrase(ReferenceKind kind);

// " ; called from 09D9Ah, 09E12h; read at 0A010h", on more lines when
// long, or " ; not referenced". A place inside a line has its name first
// (" ; Label12+1 written at 09D9Ah").
std::vector<std::string> referenceLines(std::span<const Reference> refs, const NumberStyle& numbers,
                                        std::string_view name = {});

}  // namespace kestrel
