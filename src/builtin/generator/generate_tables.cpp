// Writes the C++ source of the shipped data files and what reading them
// gives (builtin/shipped_data.h), for the build:
//   kestrel_table_generator DATA_DIR OUTPUT.cpp
// A shipped file that does not read fails the build.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/run_error.h"
#include "disasm/equate_table.h"
#include "isa/instruction_table.h"

namespace fs = std::filesystem;
using namespace kestrel;

namespace {

// A C++ string literal of any bytes, a line of the text to a line.
std::string quoted(std::string_view text) {
    // Characters from blank to tilde go in as they are, except '?', backslash and quote. Any other
    // byte is written as exactly three octal digits, so a digit after it cannot join the escape:
    // byte 1 and then '7' give \0017.
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '"') {
            (out += '\\') += static_cast<char>(c);
        } else if (c >= ' ' && c <= '~' && c != '?') {  // no trigraphs
            out += static_cast<char>(c);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
            // After a line feed the literal is closed and reopened on a new line; adjacent
            // literals join into one string, so the bytes are unchanged.
            if (c == '\n' && i + 1 < text.size()) out += "\"\n    \"";
        }
    }
    return out + '"';
}

// The text as a string_view of all its bytes.
std::string literal(std::string_view text) {
    // The length is given so that the view keeps every byte, a NUL byte (written as \000)
    // included, instead of ending at the first one.
    return "std::string_view(" + quoted(text) + ", " + std::to_string(text.size()) + ")";
}

// The qualified enumerator name for the generated code; "" for a value outside the five listed.
const char* slotName(OperandSlot slot) {
    switch (slot) {
        case OperandSlot::None: return "OperandSlot::None";
        case OperandSlot::InParentheses: return "OperandSlot::InParentheses";
        case OperandSlot::AfterBlank: return "OperandSlot::AfterBlank";
        case OperandSlot::AfterComma: return "OperandSlot::AfterComma";
        case OperandSlot::Index: return "OperandSlot::Index";
    }
    return "";
}

std::string readText(const fs::path& path) {
    const FileRead read = readRegularFile(path.string(), kLargestTextFile);
    // A file that cannot be read throws, with its path, and main then returns 1.
    if (const std::string why = readProblem(read); !why.empty()) throw RunError(path.string() + ": " + why);
    return read.content;
}

const char* flag(bool b) { return b ? "true" : "false"; }

// One designated initializer per row, in rows() order. The other enums are written as casts of
// their integer values, so the generated file holds this build's enumerator values.
void writeRows(std::ostream& out, const InstructionTable& table) {
    out << "constexpr InstructionRow kRowArray[] = {\n";
    for (const InstructionRow& r : table.rows()) {
        // columnsOf takes an array of kTemplateWidth + 1 characters, so the row's text must be
        // exactly kTemplateWidth long to compile.
        out << "    {.columns = columnsOf(" << quoted(r.text()) << "), .opcode = {{" << int(r.opcode.bytes[0]) << ", "
            << int(r.opcode.bytes[1]) << ", " << int(r.opcode.bytes[2]) << "}, " << int(r.opcode.count)
            << "}, .length = " << r.length << ", .slot = " << slotName(r.slot) << ", .marker = " << r.marker
            << ", .relative = " << flag(r.relative) << ", .indexWithByte = " << flag(r.indexWithByte)
            << ", .displacementInOpcode = " << flag(r.displacementInOpcode) << ", .flow = Flow(" << int(r.flow)
            << "), .conditional = " << flag(r.conditional) << ", .role = OperandRole(" << int(r.role)
            << "), .width = Width(" << int(r.width) << "), .restart = " << int(r.restart) << ", .index = IndexRegister("
            << int(r.index) << "), .bit = " << int(r.bit) << ", .suffix = Width(" << int(r.suffix)
            << "), .undocumented = " << flag(r.undocumented) << ", .accumulator = AccumulatorUse("
            << int(r.accumulator) << ")},\n";
    }
    out << "};\n\n";
}

// Each array is named with the file's number n and ends in a row with a null name, so that it is
// never empty; main's spans take size minus one to leave that row out.
void writeInclude(std::ostream& out, std::size_t n, const EquateTable& table) {
    out << "const Equate kEquates" << n << "[] = {\n";
    for (const kestrel::Equate& e : table.equates()) out << "    {" << quoted(e.name) << ", " << e.value << "},\n";
    out << "    {nullptr, 0}};\n";
    out << "const FlagByte kFlagBytes" << n << "[] = {\n";
    for (const kestrel::FlagByte& f : table.flagBytes()) {
        out << "    {" << quoted(f.name) << ", " << int(f.offset) << ", {";
        for (const std::string& bit : f.bits) out << quoted(bit) << ", ";
        out << "}},\n";
    }
    out << "    {nullptr, 0, {}}};\n";
    out << "const ValueName kValueNames" << n << "[] = {\n";
    for (const kestrel::ValueName& v : table.valueNames())
        out << "    {" << quoted(v.name) << ", " << int(v.kind) << ", " << int(v.value) << "},\n";
    out << "    {nullptr, 0, 0}};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count returns 2, with the usage line.
    if (argc != 3) {
        std::cerr << "usage: kestrel_table_generator DATA_DIR OUTPUT.cpp\n";
        return 2;
    }
    try {
        const fs::path dir = argv[1];
        const InstructionTable::Texts tables = InstructionTable::read((dir / "tasm80.tab").string());
        // A table that does not parse throws, which ends the generator with 1.
        const InstructionTable table = InstructionTable::fromTexts(tables);
        std::vector<fs::path> includes;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".inc") includes.push_back(entry.path());
        // Sorted so that the output is the same whatever order the folder lists its files in; n
        // then ties each file's arrays to its text.
        std::sort(includes.begin(), includes.end());

        std::ostringstream out;
        out << "// Written by kestrel_table_generator from the data files: not to be edited.\n"
               "#include \"builtin/shipped_data.h\"\n\nnamespace kestrel::shipped {\n\nnamespace {\n\n";
        writeRows(out, table);
        std::vector<std::string> texts;
        for (std::size_t n = 0; n < includes.size(); ++n) {
            // The text is kept so that the literal in kIncludeArray is the same bytes that were
            // parsed, which builtinEquateTable compares.
            texts.push_back(readText(includes[n]));
            writeInclude(out, n, EquateTable::parse(texts.back()));
        }
        out << "const IncludeFile kIncludeArray[] = {\n";
        for (std::size_t n = 0; n < includes.size(); ++n)
            out << "    {/* " << includes[n].filename().string() << " */ " << literal(texts[n]) << ",\n     {kEquates"
                << n << ", std::size(kEquates" << n << ") - 1}, {kFlagBytes" << n << ", std::size(kFlagBytes" << n
                << ") - 1}, {kValueNames" << n << ", std::size(kValueNames" << n << ") - 1}},\n";
        out << "};\n\n}  // namespace\n\n";
        // These are the texts builtinInstructionTable compares byte for byte.
        out << "const std::string_view kTableText = " << literal(tables.table) << ";\n";
        out << "const std::string_view kUndocumentedText = " << literal(tables.undocumented) << ";\n";
        out << "const std::span<const InstructionRow> kRows = kRowArray;\n";
        out << "const std::span<const IncludeFile> kIncludeFiles = kIncludeArray;\n\n}  // namespace kestrel::shipped\n";

        // Binary mode keeps every byte. A file that did not open or write makes flush false, and
        // the generator returns 1.
        std::ofstream file(argv[2], std::ios::binary);
        file << out.str();
        return file.flush() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "kestrel_table_generator: " << e.what() << '\n';
        return 1;
    }
}
