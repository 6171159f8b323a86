// The disassembly's stages: decision walks make the address map, the
// emitter its lines.
#include "disasm/decisions.h"
#include "disasm/listing_emitter.h"

namespace kestrel {

namespace {

// One decision walk; its stage number is what progress displays show.
std::optional<AddressMap> decide(const DisassemblyInput& input, WalkReport& report, int stage,
                                 std::optional<Findings> earlier) {
    report.stageStarted(stage);
    Decisions walk(input, report, std::move(earlier));
    if (!walk.run()) return std::nullopt;
    report.stageEnded();
    return walk.takeMap();
}

}  // namespace

// The first walk decodes everything it can and finds where data is loaded
// and code jumped to; when it found data and Find Data is on, a second walk
// given those findings decides again, writing those places as data.
std::optional<Listing> disassemble(const DisassemblyInput& input, PassObserver& observer) {
    WalkReport report(observer);
    std::optional<AddressMap> map = decide(input, report, 1, std::nullopt);
    if (!map) return std::nullopt;
    if (input.options.findData && !map->findings.targets.data.empty()) {
        if (observer.stopRequested()) return std::nullopt;
        std::optional<Findings> findings = std::move(map->findings);
        map.reset();  // the first walk's pieces are not needed any more
        map = decide(input, report, 2, std::move(findings));
        if (!map) return std::nullopt;
    }
    return emitListing(std::move(*map), input);
}

}  // namespace kestrel
