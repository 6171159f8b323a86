#include "harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/files.h"
#include "engine/opcode_table.h"
#include "engine/pass.h"
#include "input/kind.h"
#include "input/names.h"
#include "input/origin.h"
#include "input/squish.h"
#include "run/data_dir.h"

namespace fs = std::filesystem;

namespace kestrel::test {

std::string bytes(const std::string& hex) {
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

std::string linkFile(const std::string& model, const std::string& body, bool plusHeader) {
    std::string file = "**TI" + model + (plusHeader ? "F*" : "**");
    file += "\x1a\x0a";
    file.resize(55, '\0');  // comment and data length, never read
    file.append(plusHeader ? 17 : 15, '\0');
    file += static_cast<char>(body.size() & 0xFF);
    file += static_cast<char>((body.size() >> 8) & 0xFF);
    file += body;
    file += "\x12\x34";  // checksum, never verified
    return file;
}

std::string plusBody(const std::string& code, bool squished) {
    return std::string("\xBB") + (squished ? "\x6D" : "\x6C") + code;
}

TempDir::TempDir() : path(makePrivateFolder()) {}
TempDir::~TempDir() { removeFolder(path); }
void TempDir::write(const std::string& name, const std::string& content) const { writeFile(path + name, content); }
std::string TempDir::read(const std::string& name) const { return readFile(path + name); }
bool TempDir::exists(const std::string& name) const { return fileExists(path + name); }
std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    return out;
}

State exampleOptions() {
    State s;
    s.FindDb = kOn;
    s.FindStrings = kOn;
    s.Labels = kOn;
    s.DataType = 1;
    s.UseTIASM = 1;
    s.Equates = kOff;
    s.Equates82 = kOff;
    s.Equates83p = kOff;
    return s;
}

std::string dataDir() { return std::string(KESTREL_DATA_DIR) + "/"; }

State selectFile(const TempDir& dir, const std::string& name, const std::string& content) {
    dir.write(name, content);
    State s = exampleOptions();
    s.InputDir = dir.path;
    s.InputName = name;
    s.HasInput = true;
    s.Paths = RunPaths{dataDir(), dir.path, dir.path, ""};
    Host silent;
    proposeNames(s);
    checkcalc(s, silent);
    checksquish(s);
    return s;
}

RunOutput runFile(const TempDir& dir, const std::string& name, const std::string& content,
                  const std::function<void(State&)>& adjust) {
    State s = selectFile(dir, name, content);
    if (adjust) adjust(s);
    RecordingHost host;
    RunOutput out;
    out.result = startCommand(s, host);
    out.statuses = host.statuses;
    if (fileExists(dir.path + s.ListFile)) out.lst = dir.read(s.ListFile);
    if (fileExists(dir.path + s.DisassembledFile)) out.src = dir.read(s.DisassembledFile);
    out.state = s;
    return out;
}

namespace {

// Runs passes on the program in a folder of its own, with the example
// options of a TI-83 program, and collects the pass files.
PassOutput passesOn(const std::string& hexProgram, const std::function<void(State&)>& adjust,
                    const std::function<void(State&, Host&)>& passes) {
    TempDir dir;
    dir.write("temp.dat", hexProgram);
    State s = exampleOptions();
    s.CalcSig = "83";
    s.InputDir = dir.path;
    s.ListFile = "prog.lst";
    s.DisassembledFile = "prog.z80";
    s.Paths = RunPaths{dataDir(), dir.path, dir.path, ""};
    if (adjust) adjust(s);
    Host host;
    passes(s, host);
    PassOutput out{dir.read("prog.lst"), dir.read("prog.z80"), dir.read("labels.dat"),
                   dir.read("equates.dat"), s};
    return out;
}

}  // namespace

PassOutput runPasses(const std::string& hexProgram, const std::function<void(State&)>& adjust) {
    return passesOn(hexProgram, adjust, doit);
}

PassOutput runFirstPass(const std::string& hexProgram, const std::function<void(State&)>& adjust) {
    return passesOn(hexProgram, adjust, [](State& s, Host& host) {
        loadOpcodeTable(s);
        const OpcodeIndex table = indexOpcodeTable(s.OpcodeTable);
        EquateSource equates;
        getpc(s);
        s.DataTargets.clear();
        s.CodeTargets.clear();
        s.Pass = 1;
        dis(s, host, table, equates);
    });
}

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

std::string trailer(long long opcodes, long long data) {
    return crlf({"", "", " ; Disassembled by Kestrel - kestrel@example.org", " ; @ 1970-01-01T00:00:00Z",
                 " ; Kestrel v1.6", " ; Total Opcodes: " + std::to_string(opcodes),
                 " ; Total Data: " + std::to_string(data),
                 " ; The Kestrel Project   -  https://kestrel.example.org",
                 " ; Personal -  https://example.org/kestrel", "", ".end", "end"});
}

}  // namespace kestrel::test
