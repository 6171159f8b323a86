/*
 * Measures how well a disassembler listing splits a program's bytes into code and data, using
 * z80asm's listing of the same source as the reference. assembleTraceProgram assembles a trace
 * source with assembleTasm, reassembles the prog.asm that call leaves with z80asm for a listing,
 * and turns that listing into Statements (address, length, code or data). It also builds the link
 * file named by the source's first line. scoreListing parses Kestrel's listing into address spans
 * and checks each Statement against them. Score totals add up with +=, and percent formats the
 * ratios.
 */
#include "trace_measure.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "base/files.h"

namespace fs = std::filesystem;

namespace kestrel::test {

namespace {

// The trace sources live in a "trace" directory beside the golden directory.
const fs::path kTraceDir = fs::path(KESTREL_GOLDEN_DIR).parent_path() / "trace";

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The statement's first word, without a label before it or a comment after.
std::string mnemonicOf(const std::string& statement) {
    std::string text = statement.substr(0, statement.find(';'));
    const auto colon = text.find(':');
    // The label is stripped only when no quote comes before the colon; with no quote,
    // find_first_of gives npos, which is larger than any colon position, so a colon inside a
    // string such as db "a:b" is kept.
    if (colon != std::string::npos && text.find_first_of("\"'") > colon) text.erase(0, colon + 1);
    const auto start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return {};
    const auto end = text.find_first_of(" \t", start);
    return lower(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// z80asm's listing: "9d95 21 a0 9d<tabs>start:  ld hl, msg", and the end
// address alone on the last line.
std::vector<Statement> statementsOf(const std::string& listing) {
    std::vector<Statement> out;
    // The last line holds only an address and no tab; it gives the end used for the final
    // statement's length.
    long end = 0;
    for (const std::string& line : linesOf(listing)) {
        if (line.empty() || line[0] == '#') continue;
        const long address = std::strtol(line.c_str(), nullptr, 16);
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            end = address;
            continue;
        }
        const std::string word = mnemonicOf(line.substr(line.find_first_not_of('\t', tab)));
        // These lines make no bytes and are left out.
        if (word.empty() || word == "org" || word == "equ" || word == "end") continue;
        const bool data = word == "db" || word == "dw" || word == "ds";
        out.push_back({address, 0, !data});
    }
    // A statement's length is the next statement's address minus its own, so statements at 9D95h
    // and 9D98h give the first a length of 3; the last statement runs to the end address.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].length = (i + 1 < out.size() ? out[i + 1].address : end) - out[i].address;
    // A statement that makes no bytes shares its address with the next one and gets a length of 0,
    // so it is dropped here.
    out.erase(std::remove_if(out.begin(), out.end(), [](const Statement& s) { return s.length <= 0; }), out.end());
    return out;
}

struct ListedLine {
    long address = 0;
    bool code = false;
    bool end = false;  // the address line after the last line
};

bool isHex(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Kestrel's listing: " 9D95   C9        ret", " 9DB5             .db  ...", and
// the end address alone.
std::vector<ListedLine> listedLines(const std::string& listing) {
    std::vector<ListedLine> out;
    for (const std::string& line : linesOf(listing)) {
        // Only lines that begin with a space and then a hex digit are address lines; all other
        // lines are skipped.
        if (line.size() < 5 || line[0] != ' ' || !std::isxdigit(static_cast<unsigned char>(line[1]))) continue;
        const auto addressEnd = line.find(' ', 1);
        const std::string address = line.substr(1, addressEnd == std::string::npos ? std::string::npos : addressEnd - 1);
        if (!isHex(address)) continue;
        ListedLine listed{std::strtol(address.c_str(), nullptr, 16), false, false};
        const auto textStart = line.find_first_not_of(' ', addressEnd == std::string::npos ? line.size() : addressEnd);
        // An address with nothing after it is the end line; it only marks where the line before it
        // stops.
        if (textStart == std::string::npos) {
            listed.end = true;
        } else {
            std::string text = line.substr(textStart);
            // Instruction lines have a bytes column before the mnemonic, and data lines start with
            // '.'; when there is no space, npos is clamped to size, which leaves the text empty.
            if (text[0] != '.') text = text.substr(std::min(text.size(), text.find(' ')));  // the bytes column
            text = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
            // rfind(prefix, 0) == 0 is a starts-with test; any line that is not .db, .dw or .block
            // counts as code.
            listed.code = text.rfind(".db", 0) != 0 && text.rfind(".dw", 0) != 0 && text.rfind(".block", 0) != 0;
        }
        out.push_back(listed);
    }
    return out;
}

// Sets fileName as an out parameter; an unknown kind, including the empty kind from a source
// without a link tag, fails the test and returns an empty link.
std::string linkFor(const std::string& kind, const std::string& code, std::string& fileName) {
    if (kind == "83") {
        fileName = "prog.83p";
        return linkFile("83", code);
    }
    if (kind == "8xp") {
        fileName = "prog.8xp";
        return linkFile("83", plusBody(code), true);
    }
    if (kind == "82 crash") {  // the source assembles the signature in front of the origin
        fileName = "prog.82p";
        return linkFile("82", code);
    }
    ADD_FAILURE() << "unknown link kind " << kind;
    return {};
}

}  // namespace

std::vector<std::string> traceProgramPaths() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kTraceDir))
        if (entry.path().extension() == ".z80") out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

TraceProgram assembleTraceProgram(const TempDir& dir, const std::string& path) {
    TraceProgram p;
    p.name = fs::path(path).stem().string();
    p.source = readWholeFile(path).value_or("");
    p.code = assembleTasm(dir, p.source);
    // The same source again, for the listing: assembleTasm leaves prog.asm.
    const std::string command = "cd '" + dir.path + "' && z80asm --list=truth.lst -o truth.bin prog.asm 2> truth.err";
    // A nonzero exit status from z80asm fails the test and reports what it wrote to truth.err.
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.read("truth.err");
    p.statements = statementsOf(dir.read("truth.lst"));
    const std::string firstLine = linesOf(p.source).front();
    const std::string tag = "; link: ";
    p.link = linkFor(firstLine.rfind(tag, 0) == 0 ? firstLine.substr(tag.size()) : "", p.code, p.fileName);
    return p;
}

Score& Score::operator+=(const Score& other) {
    codeBytes += other.codeBytes;
    codeRight += other.codeRight;
    dataBytes += other.dataBytes;
    dataRight += other.dataRight;
    return *this;
}

Score scoreListing(const TraceProgram& program, const std::string& listing) {
    // Where each of Kestrel's lines starts, how long it is and what it is.
    struct Span {
        long length;
        bool code;
    };
    std::map<long, Span> spans;
    const auto lines = listedLines(listing);
    // Each line's length is the next listed line's address minus its own, so " 9D95 C9 ret"
    // followed by 9D96h spans 1 byte; the last line has no successor and gets no span.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (!lines[i].end) spans[lines[i].address] = {lines[i + 1].address - lines[i].address, lines[i].code};
    // upper_bound followed by a step back finds the last span starting at or before a; the byte
    // counts as data only if it lies inside that span and the span is not code.
    const auto dataAt = [&](long a) {
        auto it = spans.upper_bound(a);
        if (it == spans.begin()) return false;
        --it;
        return a < it->first + it->second.length && !it->second.code;
    };

    Score s;
    for (const Statement& st : program.statements) {
        const auto n = static_cast<std::size_t>(st.length);
        if (st.code) {
            s.codeBytes += n;
            const auto it = spans.find(st.address);
            // A code statement is all or nothing: Kestrel must start a code line at the same
            // address with the same length.
            if (it != spans.end() && it->second.code && it->second.length == st.length) s.codeRight += n;
        } else {
            s.dataBytes += n;
            // Data is scored byte by byte, so a statement partly covered by Kestrel's data lines
            // earns partial credit.
            for (long a = st.address; a < st.address + st.length; ++a) s.dataRight += dataAt(a) ? 1 : 0;
        }
    }
    return s;
}

std::string percent(std::size_t part, std::size_t whole) {
    char text[16];
    // An empty whole counts as 100%, so a program with no data bytes does not pull the percentage
    // down.
    std::snprintf(text, sizeof text, "%.1f%%", whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

}  // namespace kestrel::test
