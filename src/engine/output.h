// Lines of the listing and the source, written in step so that both files
// always have the same number of lines.
#pragma once

#include <string>

#include "engine/pass_context.h"

namespace kestrel {

inline constexpr const char* kCRLF = "\r\n";

// " 9D95   ": how every listing line that belongs to an address begins.
void listingLineStart(PassContext& c);

// An instruction line: closes an open ".db" line first.
void printInstruction(PassContext& c);

// A shell header line from WorkValue (its bytes) and InstrText (its text).
void printit(PassContext& c);

// Closes the last ".db" line, writes the end-address line and the trailer.
void endOfPass(PassContext& c);

// The trailer's date and time: ISO 8601 local time, or the instant of
// SOURCE_DATE_EPOCH (in UTC) when the environment sets it.
std::string trailerTimestamp();

}  // namespace kestrel
