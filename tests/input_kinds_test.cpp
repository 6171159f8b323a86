// Every kind of input a TI programmer keeps: files told by their content
// whatever their name, both variable header lengths, group files, raw
// binaries, Flash applications (flash_application_test.cpp has the rest)
// and whole folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/files.h"
#include "file_safety.h"
#include "harness.h"
#include "link/link_file.h"

using namespace kestrel;
using namespace kestrel::test;
namespace fs = std::filesystem;

namespace {

void put16(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// A variable's entry as calculators write it: a header of 0Dh bytes (with
// version and flag) or, in older files, 0Bh; then the body.
std::string entry(std::uint8_t type, const std::string& name, const std::string& body, bool longHeader = true) {
    std::string e;
    put16(e, longHeader ? 0x0D : 0x0B);
    put16(e, body.size());
    e += static_cast<char>(type);
    e += name + std::string(8 - name.size(), '\0');
    if (longHeader) e += std::string(2, '\0');
    put16(e, body.size());
    return e + body;
}

// A TI-83 Plus program variable's body: its length, the token, the code.
std::string plusProgram(const std::string& code) {
    std::string body;
    put16(body, code.size() + 2);
    return body + "\xBB\x6D" + code;
}

// A sound link file: signature, comment, data length, entries, checksum.
std::string sealedFile(const std::string& signature, const std::string& entries) {
    std::string file = signature + "\x1a\x0a" + std::string(1, '\0');
    file.resize(53, ' ');
    put16(file, entries.size());
    file += entries;
    std::size_t sum = 0;
    for (const char c : entries) sum += static_cast<unsigned char>(c);
    put16(file, sum & 0xFFFF);
    return file;
}

// bcall(_ClrLCDFull), ret: a TI-83 reads rst 28h, ld b,b, ld b,l.
const std::string kClear = bytes("EF 40 45 C9");
const std::string kLoad = bytes("3E 05 C9");

std::string plusFile(const std::string& code, const std::string& name = "PROG") {
    return sealedFile("**TI83F*", entry(0x06, name, plusProgram(code)));
}

bool saidSomething(const RunOutput& out, const std::string& text) {
    return std::ranges::any_of(out.statuses, [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

}  // namespace

// The signature, the variable header's length and the token decide; a file
// renamed gives the same outputs, and the status line says when its
// extension names another model.
TEST(InputKinds, TheContentDecidesNotTheName) {
    TempDir dir;
    const RunOutput original = runFile(dir, "orig.8xp", plusFile(kClear));
    ASSERT_EQ(original.result.end, RunEnd::Done) << original.result.message;
    EXPECT_NE(original.src.find(".dw  04540h"), std::string::npos) << original.src;
    struct Case {
        const char* what;
        std::string name, file;
        bool extensionDiffers;
    };
    const Case cases[] = {
        {"named .83p", "a.83p", plusFile(kClear), true},
        {"named .82p", "b.82p", plusFile(kClear), true},
        {"named .bin", "c.bin", plusFile(kClear), false},
        {"named .8xg", "d.8xg", plusFile(kClear), false},
        {"upper case", "e.8XP", plusFile(kClear), false},
        {"older header of 0Bh bytes", "f.8xp", sealedFile("**TI83F*", entry(0x06, "PROG", plusProgram(kClear), false)),
         false},
        {"TI-83 signature, TI-83 Plus token", "g.83p",
         sealedFile("**TI83**", entry(0x06, "PROG", plusProgram(kClear), false)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunOutput out = runFile(dir, c.name, c.file);
        ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        EXPECT_EQ(bodyLines(out.src), bodyLines(original.src));
        EXPECT_EQ(bodyLines(out.lst), bodyLines(original.lst));
        EXPECT_EQ(saidSomething(out, "its content is a TI-83+ program, its extension says"), c.extensionDiffers);
        EXPECT_FALSE(saidSomething(out, "damaged"));
    }
    // The name still settles what the content leaves open: a TI-83 file
    // without the token is a TI-83 program.
    const RunOutput ti83 = runFile(dir, "h.83p", sealedFile("**TI83**", entry(0x06, "PROG", kClear, false)));
    ASSERT_EQ(ti83.result.end, RunEnd::Done);
    EXPECT_EQ(ti83.result.programs.at(0).kind.calculator, Calculator::TI83);
}

TEST(InputKinds, RenamedCorpusFileGivesTheSameOutputs) {
    const std::string corpus = KESTREL_CORPUS_DIR;
    if (corpus.empty() || !fs::exists(corpus + "/8xp/HELLO.8XP")) GTEST_SKIP() << "no corpus";
    const std::string file = readWholeFile(corpus + "/8xp/HELLO.8XP").value_or("");
    TempDir dir;
    const RunOutput original = runFile(dir, "HELLO.8XP", file);
    for (const std::string name : {"HELLO.83p", "HELLO.bin", "HELLO.8xg"}) {
        TempDir other;
        const RunOutput renamed = runFile(other, name, file);
        EXPECT_EQ(bodyLines(renamed.src), bodyLines(original.src)) << name;
        EXPECT_EQ(bodyLines(renamed.lst), bodyLines(original.lst)) << name;
    }
}

// Each program of a group is a run of its own, with outputs and a symbol
// file named for it; other variables are named and skipped.
TEST(InputKinds, GroupProgramsEachGetTheirOwnOutputs) {
    TempDir dir;
    std::string list;
    put16(list, 1);
    list += std::string(9, '\0');
    const std::string group = sealedFile("**TI83F*", entry(0x06, "PROG1", plusProgram(kClear)) +
                                                         entry(0x01, "L1", list) +
                                                         entry(0x05, "PROG2", plusProgram(kLoad)));
    const RunOutput out = runFile(dir, "pack.8xg", group);
    ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
    EXPECT_TRUE(saidSomething(out, "Skipped in pack.8xg: L1 (a list)"));
    EXPECT_FALSE(saidSomething(out, "damaged"));
    ASSERT_EQ(out.result.programs.size(), 2u);
    EXPECT_EQ(out.result.programs[0].member, "PROG1");
    EXPECT_EQ(out.result.programs[1].member, "PROG2");
    for (const auto& [member, code] : {std::pair{"PROG1", kClear}, std::pair{"PROG2", kLoad}}) {
        SCOPED_TRACE(member);
        TempDir alone;
        const RunOutput single = runFile(alone, "p.8xp", plusFile(code));
        const std::string base = dir.path + "pack." + member;
        EXPECT_EQ(bodyLines(readWholeFile(base + ".z80").value_or("")), bodyLines(single.src));
        EXPECT_EQ(bodyLines(readWholeFile(base + ".lst").value_or("")), bodyLines(single.lst));
        EXPECT_TRUE(fs::exists(base + ".sym"));
    }
    EXPECT_FALSE(fs::exists(dir.path + "pack.z80"));

    // Two programs of one name keep their outputs apart.
    const std::string twins =
        sealedFile("**TI83F*", entry(0x06, "P", plusProgram(kClear)) + entry(0x06, "P", plusProgram(kLoad)));
    ASSERT_EQ(runFile(dir, "twins.8xg", twins).result.end, RunEnd::Done);
    EXPECT_NE(readWholeFile(dir.path + "twins.P.z80").value_or(""), readWholeFile(dir.path + "twins.P-2.z80").value_or(""));
    EXPECT_TRUE(fs::exists(dir.path + "twins.P-2.lst"));

    // A group of no machine code is refused, naming what it skipped.
    const std::string basic = sealedFile("**TI83F*", entry(0x05, "A", bytes("03 00 DE 2A 3F")) + entry(0x01, "L1", list));
    const RunOutput none = runFile(dir, "basic.8xg", basic);
    EXPECT_EQ(none.result.end, RunEnd::InvalidFile);
    EXPECT_EQ(none.result.message, "No machine-code program in basic.8xg");
    EXPECT_TRUE(saidSomething(none, "A (TI-BASIC program: not machine code), L1 (a list)"));
}

// A raw binary is the program's bytes at the origin given, for the model
// chosen: the same lines as the program's link file.
TEST(InputKinds, RawBinaryIsReadAtTheGivenOrigin) {
    TempDir dir;
    const RunOutput linked = runFile(dir, "p.8xp", plusFile(kClear));
    const auto raw = [&](const std::string& name, Calculator model) {
        return runFile(dir, name, kClear, [&](RunRequest& r) {
            r.rawModel = model;
            r.originText = "9D95";
            r.originTyped = true;
        });
    };
    const RunOutput plus = raw("plus.bin", Calculator::TI83Plus);
    ASSERT_EQ(plus.result.end, RunEnd::Done) << plus.result.message;
    EXPECT_EQ(bodyLines(plus.lst), bodyLines(linked.lst));
    const RunOutput ti83 = raw("ti83.bin", Calculator::TI83);
    ASSERT_EQ(ti83.result.end, RunEnd::Done);
    EXPECT_NE(ti83.src.find("ld   b,b"), std::string::npos) << ti83.src;
    EXPECT_EQ(ti83.src.find(".dw  04540h"), std::string::npos);
}

// A Flash application is told by its signature, whatever its size; one
// that holds no application says so.
TEST(InputKinds, FlashApplicationIsToldBySignature) {
    TempDir dir;
    for (const std::size_t size : {std::size_t{100}, link_layout::kLargestFile + 1000}) {
        std::string app = "**TIFL**";
        app.resize(size, '\0');
        const RunOutput out = runFile(dir, "app.8xk", app);
        EXPECT_EQ(out.result.end, RunEnd::InvalidFile);
        EXPECT_EQ(out.result.message, "No application in app.8xk: its **TIFL** sections hold none");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"app.8xk"});
    }
}

// A folder is walked, with -r or without: every calculator file, a
// summary table of each program and of what was not taken and why, the
// table as TSV too; the exit status says a file was refused.
TEST(InputKinds, FolderWalkEndsWithASummary) {
  for (const bool recursive : {true, false}) {
    SCOPED_TRACE(recursive ? "-r" : "a folder without -r");
    Sandbox box;
    const std::string& dir = box.folder.path;
    fs::create_directories(dir + "games/old");
    box.folder.write("games/clear.8xp", plusFile(kClear));
    box.folder.write("games/old/pack.8xg", sealedFile("**TI83F*", entry(0x06, "PROG1", plusProgram(kClear)) +
                                                                     entry(0x06, "PROG2", plusProgram(kLoad))));
    box.folder.write("games/basic.8xp", sealedFile("**TI83F*", entry(0x05, "B", bytes("03 00 DE 2A 3F"))));
    box.folder.write("games/readme.txt", "not a program");
    std::vector<std::string> args{dir + "games", "--summary", dir + "summary.tsv"};
    if (recursive) args.insert(args.begin(), "-r");
    const CliResult r = runCli(args, box.tmp);
    EXPECT_EQ(r.status, 1) << r.output;
    for (const std::string& text : std::vector<std::string>{"file", dir + "games/basic.8xp", "TI-BASIC program: not machine code", dir + "games/clear.8xp",
          dir + "games/old/pack.8xg:PROG1", dir + "games/old/pack.8xg:PROG2",
          "3 programs disassembled, 1 files or variables not taken", "1 other files left out"})
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    const std::vector<std::string> tsv = linesOf(readWholeFile(dir + "summary.tsv").value_or(""));
    ASSERT_EQ(tsv.size(), 5u);
    EXPECT_EQ(tsv[0], "file\tcalculator\tshell\tbytes\tcode\tdata\tundecided\twarnings\tnote");
    EXPECT_EQ(tsv[2], dir + "games/clear.8xp\tTI-83+\t-\t4\t2\t2\t0\t0\t");
    for (const std::string out : {"games/clear.z80", "games/old/pack.PROG1.z80", "games/old/pack.PROG2.lst"})
        EXPECT_TRUE(fs::exists(dir + out)) << out;
  }
}

TEST(InputKinds, RawOnTheCommandLine) {
    Sandbox box;
    box.folder.write("prog.bin", kClear);
    const CliResult ok = runCli({"--raw", "--org", "9D95", "--model", "84p", box.folder.path + "prog.bin"}, box.tmp);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(readWholeFile(box.folder.path + "prog.z80").value_or("").find("_ClrLCDFull"), std::string::npos);
    for (const auto& [args, says] : {std::pair{std::vector<std::string>{"--raw", "x.bin"}, "--raw needs --org"},
                                     std::pair{std::vector<std::string>{"--raw", "--org", "0", "--model", "86", "x.bin"},
                                               "--model takes 83p, 84p, 83 or 82"}}) {
        const CliResult bad = runCli(args, box.tmp);
        EXPECT_EQ(bad.status, 2);
        EXPECT_NE(bad.output.find(says), std::string::npos) << bad.output;
    }
}
