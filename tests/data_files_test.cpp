// The data files a run reads. A cut, garbled or random instruction table,
// or a row of it that is none, refuses the run with the file, the line and
// the reason; an empty, cut or garbled include file is reported like a
// missing one, and the run finishes without equates and says so at its end;
// the data folder is Kestrel's own, never the current folder. Every case goes
// through kestrel-cli and the Start command, and leaves the input's folder,
// its parent, TMPDIR and the data folder as they were but for the outputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>

#include "file_safety.h"
#include "folder_events.h"
#include "harness.h"
#include "run/data_dir.h"
#include "run/include_file.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

// ld hl,text; call _puts (470Dh); ret; "Hi": one operand an include file names.
const std::string kProgram = linkFile("83", bytes("21 2E 93 CD 0D 47 C9 48 69 00"));

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);  // the standard fixes its sequence
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(gen() & 0xFF);
    return out;
}

// The line number of the first line that starts with start.
int lineOf(const std::string& text, const std::string& start) {
    const auto at = text.find("\n" + start);
    return 2 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The text with its line that starts with `start` replaced by `line`.
std::string withLine(std::string text, const std::string& start, const std::string& line) {
    const auto at = text.find("\n" + start) + 1;
    text.replace(at, text.find('\n', at) - at, line);
    return text;
}

// The text up to and with `through`, in the line that starts with `start`.
std::string cutIn(const std::string& text, const std::string& start, const std::string& through) {
    const auto line = text.find("\n" + start) + 1;
    return text.substr(0, text.find(through, line) + through.size());
}

std::string withLineEnds(const std::string& text, const std::string& end) {
    std::string out;
    for (const std::string& line : linesOf(text)) out += line + end;
    return out;
}

// The project's table with blanks between the fields turned into tabs.
std::string withTabs(const std::string& text) {
    std::string out;
    for (const std::string& line : linesOf(text)) {
        if (line.size() < 24 || line[0] == ';') {
            out += line + "\n";
            continue;
        }
        std::string templ = line.substr(0, 16), opcode = line.substr(16, 6);
        templ.erase(templ.find_last_not_of(' ') + 1);
        opcode.erase(opcode.find_last_not_of(' ') + 1);
        out += templ + "\t" + opcode + " \t" + line.substr(23) + "\n";
    }
    return out;
}

struct Case {
    std::string what;
    // The data folder's files that are not the project's: nothing for a
    // file that is not there.
    std::map<std::string, std::optional<std::string>> data;
    RunEnd end;
    // The last status text; DATA/ stands for the data folder.
    std::string message;
};

// Each case's data folder holds the project's files but those it names.
std::vector<Case> cases() {
    const std::string kTable = dataFile("tasm80.tab"), kUndocumented = dataFile("undocumented.tab"),
                      kInclude = dataFile("ti83asm.inc");
    const std::string badTable = "Bad instruction table DATA/tasm80.tab line ";
    auto tableLine = [&](const std::string& start) { return badTable + std::to_string(lineOf(kTable, start)) + ": "; };
    const std::string noEquates = "Done Disassembling (no equates: ti83asm.inc unreadable: ";
    const std::string putsLine = "line " + std::to_string(lineOf(kInclude, "_puts "));
    return {
        {"table cut inside a row", {{"tasm80.tab", cutIn(kTable, "ld   (ix*),*", "DD36")}}, RunEnd::Failed,
         tableLine("ld   (ix*),*") + "length \"DD36\" is not a number from 1 to 4"},
        {"table cut after a row", {{"tasm80.tab", kTable.substr(0, kTable.find("\nld   (ix*),*") + 1)}},
         RunEnd::Failed,
         "Bad instruction table DATA/tasm80.tab: no row for the opcode byte FDh (is the file cut short?)"},
        {"empty table", {{"tasm80.tab", ""}}, RunEnd::Failed,
         "Bad instruction table DATA/tasm80.tab: no instruction rows"},
        {"garbled opcode", {{"tasm80.tab", withLine(kTable, "ld   bc,*", "ld   bc,*       0G     3")}},
         RunEnd::Failed, tableLine("ld   bc,*") + "opcode \"0G\" is not hexadecimal digits"},
        {"random bytes as the table", {{"tasm80.tab", randomBytes(5000, 11)}}, RunEnd::Failed,
         badTable + "1: a byte that is not text (99h)"},
        {"row of length 0", {{"tasm80.tab", withLine(kTable, "nop", "nop             00     0")}}, RunEnd::Failed,
         badTable + "2: length 0: an instruction has 1 to 4 bytes"},
        {"row of length 9", {{"tasm80.tab", withLine(kTable, "nop", "nop             00     9")}}, RunEnd::Failed,
         badTable + "2: length 9: an instruction has 1 to 4 bytes"},
        {"operand the length has no room for",
         {{"tasm80.tab", withLine(kTable, "ld   bc,*", "ld   bc,*       01     1")}}, RunEnd::Failed,
         tableLine("ld   bc,*") + "length 1 but an opcode of 1 byte and one operand"},
        {"length beyond the opcode without an operand",
         {{"tasm80.tab", withLine(kTable, "nop", "nop             00     2")}}, RunEnd::Failed,
         badTable + "2: length 2 but an opcode of 1 byte and no operand (*)"},
        {"index row without its byte",
         {{"tasm80.tab", withLine(kTable, "ld   (ix*),*", "ld   (ix*),*    DD36   3")}}, RunEnd::Failed,
         tableLine("ld   (ix*),*") + "length 3 but an opcode of 2 bytes and a displacement and a byte"},
        {"jr with a word", {{"tasm80.tab", withLine(kTable, "jr   *", "jr   *          18     3")}}, RunEnd::Failed,
         tableLine("jr   *") + "length 3 but an opcode of 1 byte and a one-byte offset"},
        {"operand where none can stand", {{"tasm80.tab", withLine(kTable, "nop", "nop*            00     2")}},
         RunEnd::Failed, badTable + "2: template \"nop*\" has an operand (*) where none can stand"},
        {"garbled undocumented row",
         {{"undocumented.tab", withLine(kUndocumented, "sll c", "sll c           CB31   9")}}, RunEnd::Failed,
         "Bad instruction table DATA/undocumented.tab line " + std::to_string(lineOf(kUndocumented, "sll c")) +
             ": length 9: an instruction has 1 to 4 bytes"},
        // People edit the table: any line end, and tabs between the fields.
        {"table with CR line ends", {{"tasm80.tab", withLineEnds(kTable, "\r")}}, RunEnd::Done, "Done Disassembling"},
        {"table with CR LF line ends and tabs", {{"tasm80.tab", withLineEnds(withTabs(kTable), "\r\n")}},
         RunEnd::Done, "Done Disassembling"},
        {"include file missing", {{"ti83asm.inc", std::nullopt}}, RunEnd::Done,
         "Done Disassembling (no equates: ti83asm.inc not found)"},
        {"empty include file", {{"ti83asm.inc", ""}}, RunEnd::Done, noEquates + "the file is empty)"},
        {"include file of blank lines", {{"ti83asm.inc", "\n \r\n"}}, RunEnd::Done, noEquates + "it defines no name)"},
        {"include file cut in a name", {{"ti83asm.inc", cutIn(kInclude, "_puts ", "_pu")}}, RunEnd::Done,
         noEquates + putsLine + " is cut short)"},
        {"include file cut after equ", {{"ti83asm.inc", cutIn(kInclude, "_puts ", "equ")}}, RunEnd::Done,
         noEquates + putsLine + " is cut short)"},
        {"include file cut in a number", {{"ti83asm.inc", cutIn(kInclude, "_puts ", "470D")}}, RunEnd::Done,
         noEquates + putsLine + " is cut short)"},
        {"include file with a zero byte",
         {{"ti83asm.inc", withLine(kInclude, "_puts ", "_puts equ 47" + std::string(1, '\0') + "Dh")}},
         RunEnd::Done, noEquates + putsLine + " holds a byte that is not text)"},
        {"random bytes as the include file", {{"ti83asm.inc", randomBytes(3000, 12)}}, RunEnd::Done,
         noEquates + "line 1 holds a byte that is not text)"},
    };
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A data folder with the project's files, but the case's in their place.
void fillDataFolder(const TempDir& data, const Case& c) {
    for (const char* name : {"tasm80.tab", "undocumented.tab", "ti83asm.inc"}) {
        const auto own = c.data.find(name);
        if (own == c.data.end())
            data.write(name, dataFile(name));
        else if (own->second)
            data.write(name, *own->second);
    }
}

// What the run says when it starts without the include file: the note of
// its last status, "ti83asm.inc not found" or "... unreadable: REASON".
std::string includeStatus(const Case& c) {
    const auto name = c.message.find("ti83asm.inc ");
    if (name == std::string::npos) return {};
    return "  Include file " + c.message.substr(name, c.message.size() - name - 1) + ": no equates";
}

// The lines of a finished listing after the origin block, for a run with
// the project's data files and equates on or off.
std::vector<std::string> expectedBody(bool equates) {
    TempDir dir;
    const RunOutput out = runFile(dir, "prog.83p", kProgram, [&](RunRequest& r) {
        r.options.ti83Equates = equates ? Ti83Equates::TiAsm : Ti83Equates::None;
        r.dataDir = dataDir();
    });
    return bodyLines(out.lst);
}

// A case's place on disk, with its data folder, and what they held before
// the run.
struct CaseFolders {
    explicit CaseFolders(const Case& c) {
        fillDataFolder(data, c);
        box.folder.write("prog.83p", kProgram);
        before = box.snapshot();
        dataBefore = snapshotOf(data.path);
    }

    // Only the outputs of a finished run are new, the data folder is as it
    // was, and the listing names the system call unless the include file
    // was left out.
    void expectFilesAfter(const Case& c) const {
        static const std::vector<std::string> withEquates = expectedBody(true), without = expectedBody(false);
        const bool done = c.end == RunEnd::Done;
        const std::vector<std::string> outputs = {box.relative(box.folder.path + "prog.lst"),
                                                  box.relative(box.folder.path + "prog.sym"),
                                                  box.relative(box.folder.path + "prog.z80")};
        EXPECT_EQ(changedPaths(before, box.snapshot()), done ? outputs : std::vector<std::string>{});
        EXPECT_EQ(changedPaths(dataBefore, snapshotOf(data.path)), std::vector<std::string>{});
        if (done) {
            EXPECT_EQ(bodyLines(box.folder.read("prog.lst")), c.data.count("ti83asm.inc") ? without : withEquates);
        }
    }

    Sandbox box;
    TempDir data;
    Snapshot before, dataBefore;
};

TEST(DataFiles, StartCommandChecksEachDataFile) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const CaseFolders at(c);
        RunRequest s = selectedRequest(at.box.folder, "prog.83p", kProgram);
        s.options.ti83Equates = Ti83Equates::TiAsm;
        s.dataDir = at.data.path;
        RecordingReport host;
        const RunResult r = [&] {
            const TmpdirSetting tmp(at.box.tmp);
            return startCommand(s, host);
        }();
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.message, "  " + replaced(c.message, "DATA/", at.data.path));
        EXPECT_EQ(host.statuses.back(), r.message);
        if (const std::string said = includeStatus(c); !said.empty()) {
            EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(), said), host.statuses.end()) << said;
        }
        at.expectFilesAfter(c);
    }
}

TEST(DataFiles, CommandLineChecksEachDataFile) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const CaseFolders at(c);
        const std::string input = at.box.folder.path + "prog.83p";
        const CliResult r = runCli({"--equates83", "tiasm", "--data-dir", at.data.path, input}, at.box.tmp);
        EXPECT_EQ(r.status, c.end == RunEnd::Done ? 0 : 1) << r.output;
        EXPECT_EQ(lastLineAbout(r.output, input), replaced(c.message, "DATA/", at.data.path));
        at.expectFilesAfter(c);
    }
}

// One command reads each data file once for all its programs, and each
// program gets the verdict a run of its own would: a bad table refuses
// every one, a bad include file is reported for every one.
TEST(DataFiles, CommandReadsEachDataFileOnce) {
    const std::vector<Case> all = cases();
    for (const std::string what : {"table with CR line ends", "garbled opcode", "include file missing",
                                   "include file cut in a name"}) {
        const Case& c = *std::find_if(all.begin(), all.end(), [&](const Case& k) { return k.what == what; });
        SCOPED_TRACE(c.what);
        const CaseFolders at(c);
        std::vector<std::string> args = {"--equates83", "tiasm", "--data-dir", at.data.path};
        for (const char* name : {"one.83p", "two.83p", "three.83p"}) {
            at.box.folder.write(name, kProgram);
            args.push_back(at.box.folder.path + name);
        }
        FolderEvents events(at.data.path);
        const CliResult r = runCli(args, at.box.tmp);
        EXPECT_EQ(r.status, c.end == RunEnd::Done ? 0 : 1) << r.output;
        for (std::size_t i = 4; i < args.size(); ++i)
            EXPECT_EQ(lastLineAbout(r.output, args[i]), replaced(c.message, "DATA/", at.data.path)) << args[i];
        const auto seen = events.seen();
        EXPECT_EQ(seen.at("tasm80.tab").opened, 1);
        const bool includeThere = !c.data.count("ti83asm.inc") || c.data.at("ti83asm.inc");
        if (c.end == RunEnd::Done && includeThere) {
            EXPECT_EQ(seen.at("ti83asm.inc").opened, 1);
        }
    }
}

// While it lives, the process works in another folder.
class InFolder {
public:
    explicit InFolder(const std::string& path) : saved_(fs::current_path()) { fs::current_path(path); }
    ~InFolder() { fs::current_path(saved_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path saved_;
};

// A tasm80.tab where the command runs (here a broken one) is not Kestrel's:
// the data folder beside the program is.
TEST(DataFiles, TableInTheCurrentFolderIsIgnored) {
    Sandbox box;
    box.folder.write("tasm80.tab", "nop             00     9\n");
    box.folder.write("prog.83p", kProgram);
    const std::string exeDir = fs::path(KESTREL_CLI).parent_path().string();
    const Snapshot before = box.snapshot();
    const InFolder here(box.folder.path);
    EXPECT_EQ(findTableDir(exeDir), exeDir + "/data/");
    const CliResult r = runCli({"prog.83p"}, box.tmp);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(lastLineAbout(r.output, "prog.83p"), "Done Disassembling");
    EXPECT_EQ(changedPaths(before, box.snapshot()),
              (std::vector<std::string>{box.relative(box.folder.path + "prog.lst"),
                                        box.relative(box.folder.path + "prog.sym"),
                                        box.relative(box.folder.path + "prog.z80")}));
}

// An installed copy, a bin/ with no data/ beside it, reads PREFIX/share/kestrel,
// named without the "..", as the About window and the messages show it.
TEST(DataFiles, InstalledCopyReadsShareKestrel) {
    const TempDir prefix;
    fs::create_directories(prefix.path + "bin");
    EXPECT_EQ(findTableDir(prefix.path + "bin"), prefix.path + "share/kestrel/");
}

}  // namespace

class ShippedData : public FixedTrailerTime {};

// Data files that differ from the shipped ones only in a comment and the
// line ends give the same outputs, names, system areas and flag bits
// included: every file is read as it is, whatever its bytes.
TEST_F(ShippedData, EditedFilesGiveTheShippedOutputs) {
    TempDir edited;
    for (const char* name : {"tasm80.tab", "undocumented.tab", "ti83asm.inc", "ti83plus.inc"})
        edited.write(name, dataFile(name) + "; edited\r\n");
    // set textInverse,(iy+textFlags); ld hl,plotSScreen+1; ld hl,text;
    // call _puts; ret; "Hi" -- and on the TI-83 Plus the same with bcall(_PutS).
    const std::pair<const char*, std::string> programs[] = {
        {"prog.83p", linkFile("83", bytes("FD CB 05 DE 21 2A 8E 21 2E 93 CD 0D 47 C9 48 69 00"))},
        {"prog.8xp", linkFile("83", plusBody(bytes("FD CB 05 DE 21 41 93 EF 0A 45 C9 48 69 00")), true)},
    };
    for (const auto& [name, content] : programs) {
        SCOPED_TRACE(name);
        const auto withData = [](const std::string& folder) {
            return [folder](RunRequest& r) {
                r.dataDir = folder;
                r.options.ti83Equates = Ti83Equates::TiAsm;
                r.options.ti83PlusEquates = true;
            };
        };
        TempDir shippedRun, editedRun;
        const RunOutput shipped = runFile(shippedRun, name, content, withData(dataDir()));
        const RunOutput parsed = runFile(editedRun, name, content, withData(edited.path));
        ASSERT_EQ(shipped.result.end, RunEnd::Done);
        EXPECT_NE(shipped.src.find("set  textInverse,(iy+"), std::string::npos) << shipped.src;
        EXPECT_NE(shipped.src.find("+1"), std::string::npos) << shipped.src;
        EXPECT_EQ(parsed.lst, shipped.lst);
        EXPECT_EQ(parsed.src, shipped.src);
    }
}

// Each shipped include file passes the check a run makes of it.
TEST(ShippedDataFiles, IncludeFilesPassTheCheck) {
    for (const auto& entry : fs::directory_iterator(dataDir())) {
        if (entry.path().extension() != ".inc") continue;
        EXPECT_EQ(includeTextProblem(dataFile(entry.path().filename().string())), "") << entry.path();
    }
}

// The check names the line of a bad byte whatever the line ends before it,
// and reads a last line without its end-of-file marks (1Ah).
TEST(IncludeFileCheck, NamesTheLineOfABadByteAndTheCutLine) {
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::string bad(1, '\x01');
    const Case cases[] = {
        {"a equ 8000h\nb equ 8001h\nc equ 80" + bad + "2h\n", "line 3 holds a byte that is not text"},
        {"a equ 8000h\r\n\r\nc equ 80" + bad + "2h\r\n", "line 3 holds a byte that is not text"},
        {"a equ 8000h\r\rc equ 80" + bad + "2h\r", "line 3 holds a byte that is not text"},
        {"\n\r\n\r" + bad, "line 4 holds a byte that is not text"},
        {"a equ 8000h\nb equ 8001h\n\x1A\x1A", ""},
        {"a equ 8000h\nb equ 8001h\x1A", ""},
        {"a equ 8000h\nb eq\x1A", "line 2 is cut short"},
        {"\x1A", "the file is empty"},
    };
    for (const Case& c : cases) EXPECT_EQ(includeTextProblem(c.text), c.problem) << c.text;
}
