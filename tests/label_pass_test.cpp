// The label pass: assembler header, equates and origin at the top of both
// files, a label block before every labelled line, work files removed.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "labels/putinlabels.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The five lines the pass writes at the top of both files. After them the listing has the equates,
// an empty line, the .org line and an empty line. The source has one more empty line straight
// after .LIST.
const std::vector<std::string> kHeader = {".NOLIST", "#define     equ             .equ",
                                          "#define     EQU             .equ", "#define     END             .end",
                                          ".LIST"};

// A host that presses Stop at its first turn when asked to.
struct StopHost : RecordingHost {
    // With no state set, yield only counts the turns and never stops the run.
    State* state = nullptr;
    int yields = 0;
    void yield() override {
        ++yields;
        // Stop is requested at every turn, so the pass sees Stop on the first check it makes after
        // its first yield.
        if (state) state->StopRequested = kOn;
    }
};

// The files the passes leave for the label pass, in a folder of their own.
struct LabelPass {
    TempDir dir;
    State s;
    // Each of the five work files is written before the State points at them. temp.dat holds a
    // short stub so the test can check that the pass removes it. labelAddresses fills LabelList in
    // the order given, duplicates included.
    LabelPass(const std::string& listing, const std::string& source, const std::string& labels,
              const std::string& equates, const std::vector<std::string>& labelAddresses, std::int32_t origin) {
        dir.write("prog.lst", listing);
        dir.write("prog.z80", source);
        dir.write("labels.dat", labels);
        dir.write("equates.dat", equates);
        dir.write("temp.dat", "C9");
        s.InputDir = dir.path;
        s.InputName = "prog.83p";
        s.ListFile = "prog.lst";
        s.DisassembledFile = "prog.z80";
        s.Paths = RunPaths{dataDir(), dir.path, dir.path, ""};
        s.Origin = origin;
        for (const std::string& a : labelAddresses) s.LabelList.append(a);
    }
    // The host records the statuses and yields the pass makes, so tests can check its last status.
    void run(RecordingHost& host) { putinlabels(s, host); }
    std::string lst() const { return dir.read("prog.lst"); }
    std::string src() const { return dir.read("prog.z80"); }
};

// The left vector is taken by value, so the result is a fresh list that the expected-output
// expressions can build on, as in kHeader + {...}.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A small pass output: two instructions, the end-address line and a short
// trailer.
const std::string kListing = crlf({" 9D95   C3989D    jp   Label1", " 9D98   C9        ret          ", " 9D99   ", "",
                                   " ; Kestrel v1.6", "", ".end", "end"});
// Line for line the same as kListing, without the address and byte columns. The end-address line "
// 9D99   " has an empty source line to match.
const std::string kSource =
    crlf({"     jp   Label1", "     ret          ", "", "", " ; Kestrel v1.6", "", ".end", "end"});

}  // namespace

// Each label block is an empty line followed by "Name:". It goes in the same place in both files,
// so the listing and the source stay line-aligned.
TEST(LabelPassTest, FinishedLayout) {
    // A label at the end address goes before the end-address line, and
    // before the matching source line, which is empty.
    LabelPass p(kListing, kSource, crlf({"9D98Label1", "9D99Label2"}), crlf({"_N equ 4755h"}), {"9D98", "9D99"},
                0x9D95);
    RecordingHost host;
    p.run(host);
    EXPECT_EQ(p.lst(), crlf(kHeader + std::vector<std::string>{
                                          "_N equ 4755h", "", ".org        9D95h", "",
                                          " 9D95   C3989D    jp   Label1",
                                          "", "Label1:",
                                          " 9D98   C9        ret          ",
                                          "", "Label2:",
                                          " 9D99   ", "", " ; Kestrel v1.6", "", ".end", "end"}));
    EXPECT_EQ(p.src(), crlf(kHeader + std::vector<std::string>{
                                          "", "_N equ 4755h", "", ".org        9D95h", "",
                                          "     jp   Label1",
                                          "", "Label1:",
                                          "     ret          ",
                                          "", "Label2:",
                                          "", "", " ; Kestrel v1.6", "", ".end", "end"}));
    // A finished run reports completion as its last status.
    EXPECT_EQ(host.statuses.back(), "  Done Disassembling");
}

// temp1.dat and temp2.dat are work files from earlier passes. They are removed along with
// labels.dat, equates.dat and temp.dat.
TEST(LabelPassTest, OnlyTheFinishedFilesRemain) {
    LabelPass p(kListing, kSource, crlf({"9D98Label1"}), "", {"9D98"}, 0x9D95);
    p.dir.write("temp1.dat", "old");
    p.dir.write("temp2.dat", "old");
    RecordingHost host;
    p.run(host);
    std::vector<std::string> names = p.dir.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"prog.lst", "prog.z80"}));
}

// With no label records the body is copied unchanged after the head, so the expected text is the
// head followed by kListing or kSource.
TEST(LabelPassTest, NoLabelsLeavesTheBodyUnchanged) {
    LabelPass p(kListing, kSource, "", "", {}, 0x9D95);
    RecordingHost host;
    p.run(host);
    // Without equates the listing has one empty line after .LIST, the source two.
    EXPECT_EQ(p.lst(), crlf(kHeader + std::vector<std::string>{"", ".org        9D95h", ""}) + kListing);
    EXPECT_EQ(p.src(), crlf(kHeader + std::vector<std::string>{"", "", ".org        9D95h", ""}) + kSource);
}

// 9D9FLabel3 and 9D9FStr1 share an address, so both blocks stand above the ret, in the order of
// their records. The checks only look for the body, not the whole file.
TEST(LabelPassTest, TwoRecordsAtOneAddressGiveTwoBlocksInRecordOrder) {
    LabelPass p(crlf({" 9D9E   00        nop", " 9D9F   C9        ret"}), crlf({"     nop", "     ret"}),
                crlf({"9D9FLabel3", "9DA0Label4", "9D9FStr1"}), "", {"9D9F", "9DA0"}, 0x9D9E);
    RecordingHost host;
    p.run(host);
    const std::string body = crlf({" 9D9E   00        nop", "", "Label3:", "", "Str1:", " 9D9F   C9        ret"});
    EXPECT_NE(p.lst().find(body), std::string::npos);
    const std::string srcBody = crlf({"     nop", "", "Label3:", "", "Str1:", "     ret"});
    EXPECT_NE(p.src().find(srcBody), std::string::npos);
}

// A comma splits an equate line into separate lines, and leading blanks are trimmed. A quoted
// field keeps its comma, loses its quotes and drops the blanks around the separating comma. For
// example, "\"q,r\" , \"s\"" becomes q,r and s.
TEST(LabelPassTest, EquateLinesAreSplitIntoFields) {
    LabelPass p(kListing, kSource, "", crlf({"_X equ 4000h,second", "  _Y equ 4001h", "\"q,r\" , \"s\""}), {},
                0x9D95);
    RecordingHost host;
    p.run(host);
    const std::vector<std::string> equates = {"_X equ 4000h", "second", "_Y equ 4001h", "q,r", "s"};
    const std::vector<std::string> tail = {"", ".org        9D95h", ""};
    // Only the head is compared, because the body is kListing unchanged.
    EXPECT_EQ(p.lst().substr(0, crlf(kHeader + equates + tail).size()), crlf(kHeader + equates + tail));
    EXPECT_EQ(p.src().substr(0, crlf(kHeader + std::vector<std::string>{""} + equates + tail).size()),
              crlf(kHeader + std::vector<std::string>{""} + equates + tail));
}

// The origin is written in upper-case hex with no leading zero and an h suffix. -1 is printed as
// its 32-bit pattern, FFFFFFFF.
TEST(LabelPassTest, OriginLine) {
    struct Case {
        std::int32_t origin;
        const char* line;
    };
    for (const Case& c : {Case{0, ".org        0h"}, Case{0x8265, ".org        8265h"},
                          Case{0xC000, ".org        C000h"}, Case{-1, ".org        FFFFFFFFh"}}) {
        // Empty input files make the output exactly the head.
        LabelPass p("", "", "", "", {}, c.origin);
        RecordingHost host;
        p.run(host);
        EXPECT_EQ(p.lst(), crlf(kHeader + std::vector<std::string>{"", c.line, ""}));
    }
}

// No line begins at 9D96 or 9E00, so these labels become "Name equ 0XXXXh" lines after the equates
// file's lines, with a leading zero. The repeated 9D96Label2 record still gives only one
// definition.
TEST(LabelPassTest, LabelsThatBeginNoLineAreDefinedAsEquates) {
    // 9D96 lies inside the jp, 9E00 past the program.
    LabelPass p(kListing, kSource, crlf({"9D98Label1", "9D96Label2", "9E00Str1", "9D96Label2"}),
                crlf({"_N equ 4755h"}), {"9D98", "9D96", "9E00", "9D96"}, 0x9D95);
    RecordingHost host;
    p.run(host);
    const std::vector<std::string> top = {"_N equ 4755h", "Label2 equ 09D96h", "Str1 equ 09E00h", "",
                                          ".org        9D95h", ""};
    EXPECT_EQ(p.lst().substr(0, crlf(kHeader + top).size()), crlf(kHeader + top));
    EXPECT_EQ(p.src().substr(0, crlf(kHeader + std::vector<std::string>{""} + top).size()),
              crlf(kHeader + std::vector<std::string>{""} + top));
    EXPECT_EQ(p.lst().find("Label2:"), std::string::npos);
    EXPECT_NE(p.lst().find("Label1:"), std::string::npos);
}

// Stop is already set before the run starts, so only the head is written. The work files are still
// removed, and the last status reports cancelling.
TEST(LabelPassTest, RunStoppedBeforeItKeepsOnlyTheHead) {
    LabelPass p(kListing, kSource, crlf({"9D98Label1", "9D96Label2"}), crlf({"_N equ 4755h"}), {"9D98", "9D96"},
                0x9D95);
    p.s.StopRequested = kOn;
    RecordingHost host;
    p.run(host);
    EXPECT_EQ(p.lst(), crlf(kHeader + std::vector<std::string>{"_N equ 4755h", "", ".org        9D95h", ""}));
    EXPECT_EQ(p.src(), crlf(kHeader + std::vector<std::string>{"", "_N equ 4755h", "", ".org        9D95h", ""}));
    EXPECT_EQ(host.statuses.back(), "  Disassembling Canceled");
    EXPECT_FALSE(p.dir.exists("labels.dat"));
    EXPECT_FALSE(p.dir.exists("temp.dat"));
}

// Stop arrives during insertion, so the line in hand, the ret with its Label1 block, is still
// written. The output then ends there, with no Label2 block, end line or trailer.
TEST(LabelPassTest, StopWhileInsertingEndsWithTheLineInHand) {
    LabelPass p(kListing, kSource, crlf({"9D98Label1", "9D99Label2"}), "", {"9D98", "9D99"}, 0x9D95);
    StopHost host;
    host.state = &p.s;
    p.run(host);
    EXPECT_EQ(p.lst(), crlf(kHeader + std::vector<std::string>{"", ".org        9D95h", "",
                                                               " 9D95   C3989D    jp   Label1", "", "Label1:",
                                                               " 9D98   C9        ret          "}));
    EXPECT_EQ(p.src(), crlf(kHeader + std::vector<std::string>{"", "", ".org        9D95h", "", "     jp   Label1",
                                                               "", "Label1:", "     ret          "}));
    EXPECT_EQ(host.statuses.back(), "  Disassembling Canceled");
}

// The listing reads as 01, 02, empty, 03, 04, which is five lines. The source reads as a, b,
// empty, c, which is four lines. Both are cut to four lines, so the 04 line is dropped.
TEST(LabelPassTest, LineEndsAndLengths) {
    // A lone CR ends a line; CR CR LF ends a line and then an empty one; the
    // longer file is cut to the shorter.
    LabelPass p(" 9D95   01\r 9D96   02\r\r\n 9D97   03\r\n 9D98   04\r\n", "a\rb\r\r\nc\r\n", "", "", {}, 0x9D95);
    RecordingHost host;
    p.run(host);
    const std::string head = crlf(kHeader + std::vector<std::string>{"", ".org        9D95h", ""});
    EXPECT_EQ(p.lst(), head + crlf({" 9D95   01", " 9D96   02", "", " 9D97   03"}));
    EXPECT_EQ(p.src(), crlf(kHeader + std::vector<std::string>{"", "", ".org        9D95h", "", "a", "b", "", "c"}));
}
