/*
 * Helpers shared by the tests: they build TI link files and program bodies, give each test a
 * temporary folder, and run the core on a file there (runFile) or disassemble bytes in memory
 * (disassembleBytes) with the example options. To check that written sources assemble back, they
 * run z80asm, spasm-ng or binutils through the shell, each with a probe that first returns a skip
 * reason, and programBytes works out the bytes a link file holds to compare against. The remaining
 * functions cut listings and sources into comparable lines and build expected listing rows and
 * trailers; FixedTrailerTime pins SOURCE_DATE_EPOCH to 0 and restores it.
 */
#include "harness.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "base/hex.h"
#include "base/lines.h"
#include "disasm/disassembler.h"
#include "disasm/equate_table.h"
#include "isa/instruction_table.h"
#include "kestrel_version.h"
#include "link/program_image.h"
#include "run/selection.h"

namespace fs = std::filesystem;

namespace kestrel::test {

// Spaces are dropped, then each pair of hex digits becomes one byte: "3E 01" gives 0x3E, 0x01. An
// odd last digit is ignored.
std::string bytes(const std::string& hex) {
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// The header is padded to 55 bytes, then 17 or 15 more zeros reach 72 or 70, and the two length
// bytes put the body at 74 with the plus header or 72 without, the offsets programBytes reads
// from.
std::string linkFile(const std::string& model, const std::string& body, bool plusHeader) {
    std::string file = "**TI" + model + (plusHeader ? "F*" : "**");
    file += "\x1a\x0a";
    file.resize(55, '\0');  // comment and data length, never read
    file.append(plusHeader ? 17 : 15, '\0');
    // The length is stored low byte first: a 300-byte body gives 0x2C, 0x01. Only the low 16 bits
    // are kept.
    file += static_cast<char>(body.size() & 0xFF);
    file += static_cast<char>((body.size() >> 8) & 0xFF);
    file += body;
    file += "\x12\x34";  // checksum, never verified
    return file;
}

// The second byte is 0x6D when squished and 0x6C otherwise; programBytes reads a body starting
// 0xBB 0x6C as hex text.
std::string plusBody(const std::string& code, bool squished) {
    return std::string("\xBB") + (squished ? "\x6D" : "\x6C") + code;
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kestrel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder's real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    // The trailing slash lets callers append file names directly.
    path = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner permissions are restored on the folder first so remove_all can clear it after a test
    // has taken them away; the error_code overloads keep the destructor from throwing.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    std::ofstream(path + name, std::ios::binary) << content;
}

// A missing or unreadable file reads as "".
std::string TempDir::read(const std::string& name) const { return readWholeFile(path + name).value_or(""); }

// symlink_status makes a dangling symbolic link count as existing.
bool TempDir::exists(const std::string& name) const { return fs::exists(fs::symlink_status(path + name)); }

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    // Sorted so the list compares the same whatever order the folder yields.
    std::sort(out.begin(), out.end());
    return out;
}

RunOptions exampleOptions() {
    RunOptions o;
    o.disassembly = DisassemblyOptions{};  // data, strings and labels on, hexadecimal data
    o.disassembly.traceCode = false;       // the data rules at work on every byte (tests turn it on)
    o.ti83Equates = Ti83Equates::None;
    o.ti82Equates = false;
    o.ti83PlusEquates = false;
    return o;
}

std::string dataDir() { return std::string(KESTREL_DATA_DIR) + "/"; }

// The rewrite that makes a TASM source assemble with z80asm.
const std::string kTasmRewrite = KESTREL_TASM_REWRITE;

// Returns the reason to skip, or nullopt when z80asm, cpp and the rewrite script are all there.
std::optional<std::string> assemblerMissing() {
    if (std::system("command -v z80asm >/dev/null 2>&1 && command -v cpp >/dev/null 2>&1") != 0)
        return "z80asm or cpp missing";
    if (!fs::exists(kTasmRewrite)) return "no " + kTasmRewrite;
    return std::nullopt;
}

std::string assembleTasm(const TempDir& dir, const std::string& source) {
    dir.write("prog.tasm", source);
    // cpp expands the source's #define lines with no predefined macros or system include paths,
    // sed applies the rewrite, and z80asm assembles the result into prog.bin.
    const std::string command = "cd '" + dir.path +
                                "' && cpp -P -traditional-cpp -undef -nostdinc prog.tasm 2>/dev/null | sed -E -f '" +
                                kTasmRewrite + "' > prog.asm && z80asm -i prog.asm -o prog.bin 2> asm.err";
    // A failed command is a non-fatal failure showing the assembler's errors; the caller then gets
    // whatever prog.bin holds, or "" if none.
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.read("asm.err");
    return dir.read("prog.bin");
}

std::optional<std::string> spasmMissing() {
    const std::string path = KESTREL_SPASM;
    // KESTREL_SPASM is empty unless the build was configured with a path.
    if (path.empty()) return "no spasm-ng (configure with -DKESTREL_SPASM=PATH)";
    if (!fs::exists(path)) return "no " + path;
    return std::nullopt;
}

std::string assembleSpasm(const TempDir& dir, const std::string& source, const std::string& target,
                          InstructionSet set) {
    dir.write("prog.z80", source);
    // -E adds the eZ80 instructions to spasm-ng's set.
    const std::string flags = set == InstructionSet::Ez80 ? "-E -T" : "-T";
    const std::string command = "cd '" + dir.path + "' && '" + std::string(KESTREL_SPASM) + "' " + flags +
                                " prog.z80 " + target + " > asm.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.read("asm.log");
    // Exit status alone is not enough here: any "error" in the log also fails the test.
    EXPECT_EQ(dir.read("asm.log").find("error"), std::string::npos) << dir.read("asm.log");
    return dir.read(target);
}

// Trailing spaces are cut and each run of spaces becomes one: "ld  a,  1  " gives "ld a, 1". Empty
// or all-space text gives "".
std::string templateText(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, text.find_last_not_of(' ') + 1))
        if (c != ' ' || out.back() != ' ') out += c;
    return out;
}

std::optional<std::string> binutilsEz80Missing() {
    if (std::system("command -v z80-unknown-coff-as >/dev/null 2>&1 && "
                    "command -v z80-unknown-coff-objcopy >/dev/null 2>&1") != 0)
        return "no binutils-z80 (z80-unknown-coff-as)";
    return std::nullopt;
}

std::string assembleBinutilsEz80(const TempDir& dir, const std::string& source, Mode mode) {
    dir.write("prog.s", source);
    // ADL mode picks the ez80+adl architecture, anything else plain ez80.
    const std::string march = mode == Mode::Adl ? "ez80+adl" : "ez80";
    const std::string command = "cd '" + dir.path + "' && z80-unknown-coff-as -march=" + march +
                                " -o prog.o prog.s > asm.log 2>&1 && "
                                "z80-unknown-coff-objcopy -O binary -j .text prog.o prog.bin >> asm.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << dir.read("asm.log");
    // Any assembler or objcopy output, even a warning, fails the check.
    EXPECT_EQ(dir.read("asm.log"), "");
    return dir.read("prog.bin");
}

// The program bytes the disassembly decodes, worked out from the link file layout:
// a TI-83 Plus program is as long as its variable header says, a TI-82 or
// TI-83 one ends before the checksum; a TI-82 program starts after its
// shell's signature, but for a CrASH program, whose source holds it; hex
// text loses its line breaks and its End, 0000, End lines.
std::string programBytes(const std::string& file, const std::string& name) {
    // The two model characters after "**TI", e.g. "83" for linkFile("83", ...).
    std::string sig = file.substr(4, 2);
    // 1 when the header has linkFile's "F*" form, 0 for "**".
    const int plus = file.substr(6, 2) == "**" ? 0 : 1;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // An "83" file named .8xp is handled as a TI-83 Plus program.
    if (sig == "83" && lower.size() >= 3 && lower.substr(lower.size() - 3) == "8xp") sig = "8p";
    // 72 or 74, where linkFile places the body.
    const std::size_t at = 72 + 2 * plus;  // after the stored length
    std::string stored;
    if (sig == "8p" || plus == 1) {
        // The stored length is low byte first, in the two bytes just before the body.
        const std::size_t length = static_cast<unsigned char>(file[at - 2]) | static_cast<unsigned char>(file[at - 1]) << 8;
        const std::size_t token = sig == "8p" ? 2 : 0;
        // A TI-83 Plus body skips its two leading token bytes: a stored length of 10 yields the 8
        // bytes after them.
        stored = file.substr(at + token, length - token);
    } else {
        const std::size_t start = sig == "82" && file.substr(72, 3) != std::string("\xD5\x00\x11", 3) ? 75 : 72;
        const std::size_t tail = sig == "82" && file.substr(72, 3) == "\xFE\x82\x0F" ? 3 : 2;
        // The rest of the body, without its tail bytes at the file's end.
        stored = file.substr(start, file.size() - tail - start);
    }
    std::string text;
    for (const char c : stored)
        if (c != 0x3F) text += c;
    // The last End may be missing.
    const auto endsWith = [&](const std::string& end) {
        return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
    };
    // 6 when the text ends with an End, 0000, End sequence, 5 when the final End is absent,
    // otherwise 0.
    const std::size_t endLines = endsWith("\xD4" "0000" "\xD4") ? 6 : endsWith("\xD4" "0000") ? 5 : 0;
    // A TI-83 Plus program is hex when its tokens are 0xBB 0x6C; other models only when the end
    // sequence is found.
    const bool hex = sig == "8p" ? file.substr(at, 2) == "\xBB\x6C" : endLines > 0;
    if (!hex) return stored;
    text.resize(text.size() - endLines);
    // The end lines are cut and the remaining digit pairs parsed by bytes().
    return bytes(text);
}

// A missing file gives "".
std::string dataFile(const std::string& name) { return readWholeFile(dataDir() + name).value_or(""); }

RunRequest selectedRequest(const TempDir& dir, const std::string& name, const std::string& content) {
    dir.write(name, content);
    RunRequest r;
    r.folder = dir.path;
    r.inputName = name;
    r.outputs = proposeOutputNames(name);
    // The origin changes only when selectFile recognises the file's kind; otherwise the request's
    // default stays.
    if (const SelectedFile selected = selectFile(dir.path + name, name); selected.kind)
        r.originText = originFor(*selected.kind, r.originText);
    r.dataDir = dataDir();
    r.options = exampleOptions();
    return r;
}

RunOutput runFile(const TempDir& dir, const std::string& name, const std::string& content,
                  const std::function<void(RunRequest&)>& adjust) {
    // adjust runs after every default is set, so it can override any field.
    RunRequest r = selectedRequest(dir, name, content);
    if (adjust) adjust(r);
    RecordingReport observer;
    RunOutput out;
    out.result = startCommand(r, observer);
    out.statuses = observer.statuses;
    // Outputs are read from outputDir when one is set, else beside the input; a file not written
    // reads as "".
    const std::string folder = r.outputDir.empty() ? r.folder : r.outputDir;
    out.lst = readWholeFile(folder + r.outputs.listing).value_or("");
    out.src = readWholeFile(folder + r.outputs.source).value_or("");
    return out;
}

Document disassembleBytes(const std::string& program, const std::function<void(BytesRun&)>& adjust) {
    BytesRun run;
    if (adjust) adjust(run);
    // A table given as text in run.table wins over tasm80.tab in the data folder.
    const InstructionTable table =
        run.table ? InstructionTable::parse(*run.table) : InstructionTable::load(dataDir() + "tasm80.tab");
    const std::optional<EquateTable> equates =
        run.equates ? std::optional(EquateTable::parse(*run.equates)) : std::nullopt;
    const ProgramImage image{run.kind, std::vector<std::uint8_t>(program.begin(), program.end())};
    PassObserver silent;
    // The equates pointer stays valid because equates lives until after the call.
    const auto listing =
        disassemble({image, run.origin, table, equates ? &*equates : nullptr, run.options}, silent);
    // A failed disassembly yields an empty Document.
    if (!listing) return {};
    const SourceForm form{run.options.dataFormat, run.syntax, calculatorModel(run.kind.calculator).assemblyTokens, ""};
    // The dialect follows the syntax unless run.dialect sets it; Timestamp{0, true} keeps the
    // trailer's time fixed.
    return renderDocument(*listing, form, run.dialect ? *run.dialect : dialectOf(run.syntax), Timestamp{0, true});
}

std::string afterSummary(const std::string& listing) {
    // Without the summary the listing is returned whole; with it, everything up to and including
    // the first blank line is cut, and with no blank line nothing is left.
    if (!listing.starts_with(" ; Calculator:")) return listing;
    const auto end = listing.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : listing.substr(end + 4);
}

std::string afterOrigin(const std::string& text) {
    const auto org = text.find("\r\n.org ");
    if (org == std::string::npos) return text;
    // Searching from org + 2 skips the CRLF before ".org" and finds the one ending that line.
    const auto lineEnd = text.find("\r\n", org + 2);
    // Skipping the line end and the empty line's CRLF: "a\r\n.org 0\r\n\r\nld a,1" gives "ld a,1".
    return text.substr(std::min(text.size(), lineEnd + 4));  // the origin line and the empty line after it
}

std::vector<std::string> bodyLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(afterOrigin(text))) {
        // The first line starting " ;" begins the trailer, so the body ends there.
        if (line.rfind(" ;", 0) == 0) break;
        out.push_back(line);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    const auto views = splitLines(text);
    // The views are copied into strings so the lines outlive text.
    return {views.begin(), views.end()};
}

const std::vector<std::string> kOutputHead = {".NOLIST", "#define     equ             .equ",
                                              "#define     EQU             .equ",
                                              "#define     END             .end", ".LIST"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every line, the last one included, ends with CRLF.
std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

void FixedTrailerTime::SetUp() {
    // The previous value is kept so TearDown can put it back, or unset the variable when there was
    // none.
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) saved_ = old;
    setenv("SOURCE_DATE_EPOCH", "0", 1);
}

void FixedTrailerTime::TearDown() {
    if (saved_)
        setenv("SOURCE_DATE_EPOCH", saved_->c_str(), 1);
    else
        unsetenv("SOURCE_DATE_EPOCH");
}

namespace {

// The bytes data items stand for: strings in double quotes, numbers in hex
// (h), binary (b) or decimal.
std::vector<unsigned> itemBytes(const std::string& items) {
    std::vector<unsigned> out;
    for (std::size_t at = 0; at < items.size();) {
        if (items[at] == '"') {
            // Each character between the quotes becomes one byte.
            const std::size_t close = items.find('"', at + 1);
            for (std::size_t i = at + 1; i < close; ++i) out.push_back(static_cast<unsigned char>(items[i]));
            at = close + 1;
        } else {
            const std::size_t end = std::min(items.find(',', at), items.size());
            const std::string item = items.substr(at, end - at);
            const char suffix = item.back();
            // A trailing h means hex and b binary, so "0Dh,101b,7" gives 13, 5, 7; the suffix is
            // cut before parsing.
            const int base = suffix == 'h' ? 16 : suffix == 'b' ? 2 : 10;
            out.push_back(static_cast<unsigned>(std::stoul(base == 10 ? item : item.substr(0, item.size() - 1), nullptr, base)));
            at = end;
        }
        // Skips the separating commas and spaces; at the end find_first_not_of gives npos, which
        // ends the loop.
        at = items.find_first_not_of(", ", at);
    }
    return out;
}

std::string hexRow(const std::vector<unsigned>& bytes, std::size_t from) {
    std::string row;
    // At most four bytes per row, two hex digits each.
    for (std::size_t i = from; i < std::min(bytes.size(), from + 4); ++i) row += hexDigits(bytes[i], 2);
    return row;
}

}  // namespace

std::string listedData(const std::string& address, const std::string& items, const std::string& directive) {
    const std::vector<unsigned> bytes = itemBytes(items);
    const std::string first = hexRow(bytes, 0);
    // The first row holds up to four bytes (eight digits) padded to ten columns, then the
    // directive and items as written.
    std::string text = " " + address + "   " + first + std::string(10 - first.size(), ' ') + directive + items;
    for (std::size_t at = 4; at < bytes.size(); at += 4)
        text += "\r\n" + std::string(1 + address.size() + 3, ' ') + hexRow(bytes, at);
    return text;
}

bool isByteRow(std::string_view line) {
    const std::size_t bytes = line.find_first_not_of(' ');
    // The npos test matters because npos also passes bytes >= 2; an empty or all-space line is no
    // byte row.
    return bytes >= 2 && bytes != std::string_view::npos &&
           line.find_first_not_of("0123456789ABCDEF", bytes) == std::string_view::npos;
}

std::string trailer(long long opcodes, long long data) {
    // The time line matches a trailer written with SOURCE_DATE_EPOCH set to 0, as FixedTrailerTime
    // does.
    return crlf({"", "", " ; Disassembled by Kestrel", " ; @ 1970-01-01T00:00:00Z",
                 " ; Kestrel v" KESTREL_SHORT_VERSION, " ; Total Opcodes: " + std::to_string(opcodes),
                 " ; Total Data: " + std::to_string(data), "", ".end", "end"});
}

}  // namespace kestrel::test
