// The finished listing (.lst) and source (.z80): a header, the equates
// used, the origin, and every line with its labels above it.
#pragma once

#include <ctime>
#include <string>

#include "disasm/listing.h"
#include "disasm/options.h"

namespace kestrel {

// When the disassembly was made, as its trailer says.
struct Timestamp {
    std::time_t when = 0;
    bool utc = false;  // a fixed time (SOURCE_DATE_EPOCH) is written in UTC
};

struct Document {
    std::string listing;
    std::string source;
};

Document renderDocument(const Listing& listing, DataFormat format, const Timestamp& stamp);

}  // namespace kestrel
