#include "isa/instruction_table.h"

#include <algorithm>
#include <filesystem>

#include "base/files.h"
#include "base/hex.h"
#include "base/lines.h"
#include "base/run_error.h"
#include "isa/row_meaning.h"

namespace kestrel {

namespace {

constexpr std::size_t kLongestOpcode = 3;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isText(char c) { return c == '\t' || (c >= ' ' && c <= '~'); }

// Takes the last field off a trimmed text and returns it: the fields are
// found from the end, as the template has blanks inside it. What is left
// is trimmed too: its front already was.
std::string_view takeLastField(std::string_view& s) {
    std::size_t start = s.size();
    while (start > 0 && !isBlank(s[start - 1])) --start;
    const std::string_view field = s.substr(start);
    while (start > 0 && isBlank(s[start - 1])) --start;
    s = s.substr(0, start);
    return field;
}

// A field as a message shows it: in quotes, a long one cut short.
std::string quoted(std::string_view field) { return '"' + shortened(field, 16) + '"'; }

// Why the opcode field is no opcode, or "" when it is one (and r has it).
std::string readOpcode(std::string_view digits, InstructionRow& r) {
    // The bytes are read as the digits are checked, in one pass.
    std::array<int, 2 * kLongestOpcode> values{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const int value = hexDigitValue(digits[i]);
        if (value < 0) return "opcode " + quoted(digits) + " is not hexadecimal digits";
        if (i < values.size()) values[i] = value;
    }
    if (digits.size() % 2 != 0) return "opcode " + quoted(digits) + " has an odd number of digits";
    if (digits.size() > 2 * kLongestOpcode) return "opcode " + quoted(digits) + " is longer than 3 bytes";
    r.opcode.count = static_cast<std::uint8_t>(digits.size() / 2);
    for (std::size_t i = 0; i < r.opcode.size(); ++i)
        r.opcode.bytes[i] = static_cast<std::uint8_t>(values[2 * i] * 16 + values[2 * i + 1]);
    return {};
}

// Why the template is none, or "" when it is one (and r has its text).
std::string readTemplate(std::string_view templ, InstructionRow& r) {
    if (templ.size() > kTemplateWidth) return "template " + quoted(templ) + " is longer than 13 characters";
    const char first = templ.front();
    if (!(first >= 'a' && first <= 'z') && !(first >= 'A' && first <= 'Z') && first != '.')
        return "template " + quoted(templ) + " does not start with a mnemonic";
    r.columns.fill(' ');
    for (std::size_t i = 0; i < templ.size(); ++i) {
        const char c = templ[i];
        if (!isText(c)) return "template holds a byte that is not text";
        r.columns[i] = c == '\t' ? ' ' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return {};
}

bool isJrOrDjnz(std::string_view text) {
    return text.find("jr") != std::string_view::npos || text.find("djnz") != std::string_view::npos;
}

// Where the operand goes, by what stands around each *: "(*)", " * ",
// "x*)" or "y*)" (or "x*" and "y*" ending the template: lea, pea), ",* ".
// The first of these kinds present wins, in this order; each marker is the
// position of the character before the *. The template's column goes on in
// blanks after the text.
void findSlot(std::string_view text, int stars, InstructionRow& r) {
    constexpr auto none = std::string_view::npos;
    std::size_t paren = none, blank = none, ix = none, iy = none, comma = none;
    for (std::size_t star = text.find('*'); star != none; star = text.find('*', star + 1)) {
        const char before = star > 0 ? text[star - 1] : '\0';
        const char after = star + 1 < text.size() ? text[star + 1] : ' ';
        std::size_t* kind = before == '(' && after == ')'   ? &paren
                            : before == ' ' && after == ' ' ? &blank
                            : before == 'x' && (after == ')' || after == ' ') ? &ix
                            : before == 'y' && (after == ')' || after == ' ') ? &iy
                            : before == ',' && after == ' ' ? &comma
                                                            : nullptr;
        if (kind && *kind == none) *kind = star - 1;
    }
    const std::size_t index = ix != none ? ix : iy;
    if (index != none) {
        r.indexWithByte = stars == 2 && comma != none;
        r.displacementInOpcode = !r.indexWithByte && r.opcode.size() == 3;
    }
    for (const auto& [position, slot] :
         {std::pair{paren, OperandSlot::InParentheses}, std::pair{blank, OperandSlot::AfterBlank},
          std::pair{index, OperandSlot::Index}, std::pair{comma, OperandSlot::AfterComma}}) {
        if (position == none) continue;
        r.slot = slot;
        r.marker = position;
        break;
    }
    if (r.indexWithByte || r.displacementInOpcode) {
        r.slot = OperandSlot::Index;
        r.marker = index;
    }
    r.relative =
        r.length == 2 && isJrOrDjnz(r.text()) && (r.slot == OperandSlot::AfterBlank || r.slot == OperandSlot::AfterComma);
}

// Why the length disagrees with the opcode and the template's operands, or
// "" when it agrees: a displacement is one byte, ld (ix+d),n has two, any
// other operand one or two, and jr and djnz take a one-byte offset.
std::string lengthProblem(const InstructionRow& r, int stars) {
    const int opcodeBytes = static_cast<int>(r.opcode.size());
    const int operandBytes = r.length - opcodeBytes;
    auto disagree = [&](const char* operands) {
        return "length " + std::to_string(r.length) + " but an opcode of " + std::to_string(opcodeBytes) +
               (opcodeBytes == 1 ? " byte and " : " bytes and ") + operands;
    };
    if (stars == 0) return operandBytes == 0 ? std::string() : disagree("no operand (*)");
    if (stars > 2 || r.slot == OperandSlot::None || (stars == 2 && !r.indexWithByte))
        return "template " + quoted(r.text().substr(0, r.text().find_last_not_of(' ') + 1)) + " has an operand (*) where none can stand";
    if (r.slot == OperandSlot::Index) {
        if (r.indexWithByte) return operandBytes == 2 ? std::string() : disagree("a displacement and a byte");
        return operandBytes == 1 ? std::string() : disagree("a displacement");
    }
    if (isJrOrDjnz(r.text())) return operandBytes == 1 ? std::string() : disagree("a one-byte offset");
    return operandBytes == 1 || operandBytes == 2 ? std::string() : disagree("one operand");
}

// Why the row's text (without its comment) is no row, or "" when it is one
// (and r holds it).
std::string readFields(std::string_view rest, InstructionRow& r) {
    rest = trimmed(rest);
    const std::string_view length = takeLastField(rest);
    const std::string_view opcode = takeLastField(rest);
    if (rest.empty()) return "a row is a template, an opcode and a length";
    if (length.size() != 1 || length[0] < '0' || length[0] > '9')
        return "length " + quoted(length) + " is not a number from 1 to 4";
    r.length = length[0] - '0';
    if (r.length < 1 || r.length > 4) return "length " + std::string(length) + ": an instruction has 1 to 4 bytes";
    if (std::string problem = readOpcode(opcode, r); !problem.empty()) return problem;
    if (std::string problem = readTemplate(rest, r); !problem.empty()) return problem;
    const int stars = static_cast<int>(std::count(r.columns.begin(), r.columns.end(), '*'));
    if (stars > 0) findSlot(r.text(), stars, r);
    if (std::string problem = lengthProblem(r, stars); !problem.empty()) return problem;
    return addMeaning(r);
}

// Why the row is none, or "" when it is one (and r holds it). A byte that
// is not text, in whatever field, is what the message names.
std::string readRow(std::string_view row, InstructionRow& r) {
    std::string problem = readFields(row, r);
    if (problem.empty()) return problem;
    if (const auto bad = std::find_if_not(row.begin(), row.end(), isText); bad != row.end())
        return "a byte that is not text (" + hexDigits(static_cast<unsigned char>(*bad), 2) + "h)";
    return problem;
}

}  // namespace

struct InstructionTable::Source {
    std::string_view text;
    std::string name;
};

namespace {

// Where a row stands, for the message that refuses it.
struct RowPlace {
    std::string_view file;
    std::size_t line = 0;

    RunError error(const std::string& problem) const {
        return RunError("Bad instruction table " + std::string(file) + " line " + std::to_string(line) + ": " +
                        problem);
    }
    std::string text(const RowPlace& other) const {
        return (other.file == file ? "" : std::string(file) + " ") + "line " + std::to_string(line);
    }
};

std::string opcodeText(const Opcode& op) {
    std::string text;
    for (const std::uint8_t b : op) text += hexDigits(b, 2);
    return text;
}

// An opcode as one number that sorts as its bytes do: the bytes from the
// high end, then the count, so that a prefix sorts before what it starts.
std::uint32_t opcodeKey(const Opcode& op) {
    return std::uint32_t{op.bytes[0]} << 24 | std::uint32_t{op.bytes[1]} << 16 | std::uint32_t{op.bytes[2]} << 8 |
           op.count;
}

// Every opcode stands once: a second row of one can never be decoded, as
// the first row in the files' order wins. That also bounds the lists of a
// prefix byte, where a row of the lone prefix byte stands in the list of
// each of the 256 second bytes: one such row a byte, not one a line. The
// rows are sorted as numbers, the opcode's above their place, as the table
// is read at every start.
void checkOpcodesOnce(const std::vector<InstructionRow>& rows, const std::vector<RowPlace>& places) {
    std::vector<std::uint64_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = std::uint64_t{opcodeKey(rows[i].opcode)} << 32 | i;
    std::sort(order.begin(), order.end());
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (order[k - 1] >> 32 != order[k] >> 32) continue;
        const std::size_t first = order[k - 1] & 0xFFFFFFFF, again = order[k] & 0xFFFFFFFF;  // first stands earlier
        throw places[again].error("opcode " + opcodeText(rows[again].opcode) + " is on " +
                                  places[first].text(places[again]) + " already");
    }
}

}  // namespace

InstructionTable InstructionTable::parse(std::string_view text, std::string_view undocumentedText) {
    return build({text, "tasm80.tab"}, {undocumentedText, "undocumented.tab"});
}

InstructionTable InstructionTable::build(const Source& documented, const Source& undocumented) {
    std::vector<InstructionRow> rows;
    std::vector<RowPlace> places;
    rows.reserve(1400);  // the project's two files hold 1268 rows
    for (const Source* source : {&documented, &undocumented}) {
        const auto lines = splitLines(source->text);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            // Blank lines and comments hold no row.
            const std::string_view row = lines[n].substr(0, lines[n].find(';'));
            if (trimmed(row).empty()) continue;
            InstructionRow& r = rows.emplace_back();
            places.push_back({source->name, n + 1});
            if (const std::string problem = readRow(row, r); !problem.empty()) throw places.back().error(problem);
            r.undocumented = source == &undocumented;
        }
    }
    checkOpcodesOnce(rows, places);
    return fromRows(std::move(rows));
}

InstructionTable InstructionTable::fromRows(std::vector<InstructionRow> rows) {
    // Sorted by first byte; within one, the rows stay in the files' order.
    InstructionTable table;
    for (const InstructionRow& r : rows) ++table.firstStart_[r.opcode.front() + 1];
    for (std::size_t b = 0; b < 256; ++b) table.firstStart_[b + 1] += table.firstStart_[b];
    auto next = table.firstStart_;
    table.rows_.resize(rows.size());
    for (InstructionRow& r : rows) table.rows_[next[r.opcode.front()]++] = std::move(r);
    table.index();
    return table;
}

void InstructionTable::index() {
    // Templates are text: their characters are below 128.
    for (const InstructionRow& row : rows_)
        if (!row.undocumented) ++characterStart_[static_cast<unsigned char>(row.columns[0]) + 1];
    for (std::size_t c = 0; c < 128; ++c) characterStart_[c + 1] += characterStart_[c];
    auto next = characterStart_;
    byFirstCharacter_.resize(characterStart_[128]);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (!rows_[i].undocumented) byFirstCharacter_[next[static_cast<unsigned char>(rows_[i].columns[0])]++] = static_cast<std::uint32_t>(i);
    candidates_.reserve(2 * rows_.size());
    for (const InstructionRow& row : rows_) candidates_.push_back(&row);
    for (std::size_t first = 0; first < 256; ++first) {
        const auto rows = rowsStartingWith(static_cast<std::uint8_t>(first));
        int shortest = 0;
        for (const InstructionRow& row : rows) shortest = shortest == 0 ? row.length : std::min(shortest, row.length);
        shortest_[first] = static_cast<std::uint8_t>(shortest);
        const bool prefix =
            std::any_of(rows.begin(), rows.end(), [](const InstructionRow& r) { return r.opcode.size() > 1; });
        if (!prefix) continue;
        // A row of the lone prefix byte stands in every second byte's list.
        auto& start = secondStart_.emplace_back();
        start.fill(0);
        for (const InstructionRow& row : rows) {
            if (row.opcode.size() > 1) {
                ++start[row.opcode[1] + 1];
                continue;
            }
            for (std::size_t second = 0; second < 256; ++second) ++start[second + 1];
        }
        start[0] = static_cast<std::uint32_t>(candidates_.size());
        for (std::size_t second = 0; second < 256; ++second) start[second + 1] += start[second];
        auto next = start;
        candidates_.resize(start[256]);
        for (const InstructionRow& row : rows) {
            if (row.opcode.size() > 1) {
                candidates_[next[row.opcode[1]]++] = &row;
                continue;
            }
            for (std::size_t second = 0; second < 256; ++second) candidates_[next[second]++] = &row;
        }
        prefixSlot_[first] = static_cast<std::uint16_t>(secondStart_.size());
    }
}

std::span<const InstructionRow* const> InstructionTable::candidates(std::span<const std::uint8_t> bytes) const {
    const std::uint8_t first = bytes[0];
    if (const std::uint16_t slot = prefixSlot_[first]; slot != 0 && bytes.size() >= 2) {
        const auto& start = secondStart_[slot - 1];
        return std::span(candidates_).subspan(start[bytes[1]], start[bytes[1] + 1] - start[bytes[1]]);
    }
    return std::span(candidates_).subspan(firstStart_[first], firstStart_[first + 1] - firstStart_[first]);
}

namespace {

// Whether the template reads as assembly once each run of blanks is one
// and the blanks after it are gone.
bool writtenAs(std::string_view text, std::string_view assembly) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' && i > 0 && text[i - 1] == ' ') continue;
        if (at == assembly.size()) return text.find_first_not_of(' ', i) == std::string_view::npos;
        if (assembly[at++] != c) return false;
    }
    return at == assembly.size();
}

}  // namespace

const InstructionRow* InstructionTable::find(std::string_view assembly) const {
    const auto first = static_cast<unsigned char>(assembly.empty() ? 0 : assembly[0]);
    if (first == 0 || first > 127) return nullptr;
    for (std::size_t i = characterStart_[first]; i < characterStart_[first + 1]; ++i)
        if (const InstructionRow& row = rows_[byFirstCharacter_[i]]; writtenAs(row.text(), assembly)) return &row;
    return nullptr;
}

InstructionTable::Texts InstructionTable::read(const std::string& path, std::string_view undocumentedName) {
    FileRead table = readRegularFile(path, kLargestTextFile);
    if (const std::string why = readProblem(table); !why.empty())
        throw RunError("cannot read the instruction table " + path + ": " + why);
    if (undocumentedName.empty()) return {std::move(table.content), path, {}, {}};
    // The undocumented rows are there when their file is.
    const std::string undocumentedPath = (std::filesystem::path(path).parent_path() / undocumentedName).string();
    FileRead undocumented = readRegularFile(undocumentedPath, kLargestTextFile);
    std::error_code ec;
    if (const std::string why = readProblem(undocumented); !why.empty()) {
        if (std::filesystem::exists(undocumentedPath, ec))
            throw RunError("cannot read the instruction table " + undocumentedPath + ": " + why);
        undocumented.content.clear();
    }
    return {std::move(table.content), path, std::move(undocumented.content), undocumentedPath};
}

InstructionTable InstructionTable::load(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    return fromTexts(read(path, filesOf(setOfTableFile(name)).undocumented));
}

InstructionTable InstructionTable::load(const std::string& dataDir, InstructionSet set) {
    return load(dataDir + std::string(filesOf(set).table));
}

InstructionTable InstructionTable::fromTexts(const Texts& texts) {
    const std::string& path = texts.tablePath;
    InstructionTable rows = build({texts.table, path}, {texts.undocumented, texts.undocumentedPath});
    // Every byte starts some instruction or is a prefix: a byte without
    // a row of its own is what a table cut short or half deleted shows.
    std::vector<std::uint8_t> missing;
    for (std::size_t b = 0; b < 256; ++b) {
        const auto first = rows.rowsStartingWith(static_cast<std::uint8_t>(b));
        if (first.empty() || first.front().undocumented) missing.push_back(static_cast<std::uint8_t>(b));
    }
    if (missing.size() == 256) throw RunError("Bad instruction table " + path + ": no instruction rows");
    if (!missing.empty())
        throw RunError("Bad instruction table " + path + ": no row for the opcode byte " + hexDigits(missing[0], 2) +
                       "h (is the file cut short?)");
    return rows;
}

}  // namespace kestrel
