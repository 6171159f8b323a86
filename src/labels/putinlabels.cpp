#include "labels/putinlabels.h"

#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/fields.h"
#include "engine/files.h"
#include "run/yield.h"
#include "engine/number_text.h"
#include "engine/pass.h"

namespace kestrel {

namespace {

const char* const kHeader[] = {
    ".NOLIST",
    "#define     equ             .equ",
    "#define     EQU             .equ",
    "#define     END             .end",
    ".LIST",
};

struct LabelRecord {
    std::string address;
    std::string name;
};

// Four address characters and the name; a longer address (past FFFF) ends
// at a blank.
std::vector<LabelRecord> readLabels(const std::string& path) {
    std::vector<LabelRecord> records;
    for (const std::string& line : outputLines(readFile(path))) {
        const auto blank = line.find(' ');
        const std::size_t width = blank != std::string::npos && blank > 4 ? blank : 4;
        const std::string rest = line.size() > width ? line.substr(width) : std::string();
        const auto fields = fieldsOf(rest);
        records.push_back({line.substr(0, width), fields.empty() ? std::string() : fields.front()});
    }
    return records;
}

// The address field of a listing line: its characters 2 to 5, or up to the
// blank after an address past FFFF.
std::string addressField(std::string_view line) {
    if (line.size() < 2) return {};
    const auto blank = line.find(' ', 1);
    return std::string(line.substr(1, blank != std::string_view::npos && blank > 5 ? blank - 1 : 4));
}

// Moves the finished file onto the first version's name; a failure leaves
// both where they are.
void replaceQuietly(const std::string& finished, const std::string& target) {
    std::error_code ec;
    std::filesystem::remove(target, ec);
    if (ec) return;
    std::filesystem::rename(finished, target, ec);
    if (ec) {  // another file system: copy, then remove the work file
        std::filesystem::copy_file(finished, target, ec);
        if (!ec) std::filesystem::remove(finished, ec);
    }
}

}  // namespace

void removeWorkFiles(const State& s) {
    for (const char* name : {"temp.dat", "temp1.dat", "temp2.dat"})
        removeQuietly(s.Paths.tempDir + name);
    for (const char* name : {"labels.dat", "equates.dat"}) removeQuietly(s.Paths.workDir + name);
}

void putinlabels(State& s, Host& host) {
    const std::string folder = outputFolder(s);
    const std::string listPath = folder + s.ListFile;
    const std::string sourcePath = folder + s.DisassembledFile;
    const std::string temp1 = s.Paths.tempDir + "temp1.dat";
    const std::string temp2 = s.Paths.tempDir + "temp2.dat";
    const std::string listingText = readFile(listPath);
    const std::string sourceText = readFile(sourcePath);
    // Listing line and source line side by side, as views into the texts
    // (a large program has many thousands); the merge ends with the shorter.
    struct LinePairs {
        std::string_view listing, source;
        std::size_t listingPos = 0, sourcePos = 0;
        bool next(std::string_view& l, std::string_view& s) {
            return nextOutputLine(listing, listingPos, l) && nextOutputLine(source, sourcePos, s);
        }
    };
    const std::vector<LabelRecord> labels = readLabels(s.Paths.workDir + "labels.dat");
    const std::string equates = readFile(s.Paths.workDir + "equates.dat");

    // The finished texts go to temp1.dat and temp2.dat in pieces.
    constexpr std::size_t kPiece = 1 << 16;
    writeFile(temp1, "");
    writeFile(temp2, "");
    std::string L, S;
    L.reserve(kPiece + kPiece / 4);
    S.reserve(kPiece + kPiece / 4);
    auto writePieces = [&] {
        appendFile(temp1, L);
        appendFile(temp2, S);
        L.clear();
        S.clear();
    };
    auto line = [](std::string& out, std::string_view text) {
        out += text;
        out += "\r\n";
    };
    auto both = [&](std::string_view text) {
        line(L, text);
        line(S, text);
    };
    for (const char* text : kHeader) line(L, text);
    for (const char* text : kHeader) line(S, text);
    S += "\r\n";
    for (const std::string& line : outputLines(equates))
        for (const std::string& field : fieldsOf(line)) both(field);

    std::unordered_map<std::string, std::vector<const LabelRecord*>> byAddress;
    for (const LabelRecord& r : labels) byAddress[r.address].push_back(&r);

    // A name whose address begins no line (inside an instruction, past the
    // program) gets a definition, so that the source still assembles.
    if (s.StopRequested != kOn) {
        std::unordered_set<std::string> placed;
        LinePairs pairs{listingText, sourceText};
        for (std::string_view l, src; pairs.next(l, src);) {
            const std::string a = addressField(l);
            if (!s.LabelList.contains(a)) continue;
            if (const auto it = byAddress.find(a); it != byAddress.end())
                for (const LabelRecord* r : it->second) placed.insert(r->name);
        }
        std::unordered_set<std::string> defined;
        for (const LabelRecord& r : labels) {
            if (r.name.empty() || placed.count(r.name) || !defined.insert(r.name).second) continue;
            both(r.name + " equ 0" + r.address + "h");
        }
    }

    const std::string originLine = ".org        " + hexText(s.Origin) + "h";
    both("");
    both(originLine);
    both("");

    // The records are indexed once, so the window gets its turn once per
    // labelled line rather than once per record read.
    s.YieldCount = 0;
    LinePairs pairs{listingText, sourceText};
    for (std::string_view l, src; pairs.next(l, src);) {
        if (s.StopRequested == kOn) continue;
        const std::string a = addressField(l);
        if (s.LabelList.contains(a)) {
            yieldStep(s, host);
            if (const auto it = byAddress.find(a); it != byAddress.end())
                for (const LabelRecord* r : it->second) {
                    both("");
                    both(r->name + ":");
                }
        }
        line(L, l);
        line(S, src);
        if (L.size() > kPiece) writePieces();
    }

    writePieces();
    replaceQuietly(temp1, listPath);
    replaceQuietly(temp2, sourcePath);
    removeWorkFiles(s);

    host.setCaption("Kestrel");
    host.setProgressLine("");
    host.setStatus(s.StopRequested == kOn ? "  Disassembling Canceled" : "  Done Disassembling");
    host.enterIdle();
}

}  // namespace kestrel
