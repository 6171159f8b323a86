// The Start command: refusals before a run, the status lines of a run in
// order, Stop, and what a run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "file_safety.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The status lines of a run, with Stop pressed as the first one that
// stopAt picks comes.
struct StoppingReport : RunReport {
    // Every status text reported during the run, in order, including the one that triggered Stop.
    std::vector<std::string> statuses;
    // Chooses the status on which to press Stop; left empty, the run is never stopped.
    std::function<bool(const std::string&)> stopAt;
    StoppingReport()
        : RunReport([this](const std::string& text) {
              statuses.push_back(text);
              // The status is recorded before Stop is requested, so the triggering line is always
              // present in statuses.
              if (stopAt && stopAt(text)) requestStop();
          }) {}
};

// The example program: ld hl to a string, a call outside the program, ret,
// and the string "Hi" with its zero byte.
const std::string kProgram = bytes("21 2E 93 CD 0A 47 C9 48 69 00");

class StartTest : public FixedTrailerTime {};

}  // namespace

TEST_F(StartTest, NothingSelectedOnlyAsksForAFile) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    // An empty input name stands for nothing selected; the only status is the prompt, and no file
    // is created.
    r.inputName.clear();
    RecordingReport report;
    const auto accepted = acceptRun(r, report);
    ASSERT_TRUE(std::holds_alternative<RunResult>(accepted));
    const RunResult& result = std::get<RunResult>(accepted);
    EXPECT_EQ(result.end, RunEnd::NoSelection);
    EXPECT_EQ(result.message, "Please select a file!");
    EXPECT_EQ(report.statuses, std::vector<std::string>{"Please select a file!"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, UnknownSignatureIsNotAValidFile) {
    // A TI-85 signature, a signature whose model letter differs only in case, and an empty file
    // must all be refused as invalid files.
    const std::pair<const char*, std::string> cases[] = {
        {"TI-85 file", "**TI85**\x1a\x0a" + std::string(70, '\0')},
        {"model compared with case", "**TI8P**\x1a\x0a" + std::string(70, '\0')},
        {"empty file", ""},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        RecordingReport report;
        const auto accepted = acceptRun(selectedRequest(dir, "p.83p", content), report);
        ASSERT_TRUE(std::holds_alternative<RunResult>(accepted));
        EXPECT_EQ(std::get<RunResult>(accepted).end, RunEnd::InvalidFile);
        // The passing name check clears the status line first.
        EXPECT_EQ(report.statuses, (std::vector<std::string>{"", "Not a valid file!"}));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
    }
}

TEST_F(StartTest, UnusableNamesEndTheCommand) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    // The source is given the listing's own name, p.lst, so the two outputs would overwrite each
    // other, and the run stops before writing anything.
    r.outputs.source = "p.lst";
    RecordingReport report;
    EXPECT_EQ(startCommand(r, report).end, RunEnd::InvalidNames);
    EXPECT_EQ(report.statuses,
              std::vector<std::string>{" Invalid File Name: the listing and the source are both named p.lst"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, OriginOfMoreThanEightDigitsIsRefused) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    // Nine digits is one more than the eight allowed.
    r.originText = "123456789";
    RecordingReport report;
    const auto accepted = acceptRun(r, report);
    ASSERT_TRUE(std::holds_alternative<RunResult>(accepted));
    const RunResult& result = std::get<RunResult>(accepted);
    EXPECT_EQ(result.end, RunEnd::BadOrigin);
    // rfind with position 0 tests only that the message starts with this text.
    EXPECT_EQ(result.message.rfind("Origin too long", 0), 0u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, StatusLinesOfACompleteRunInOrder) {
    TempDir dir;
    RecordingReport report;
    const RunRequest r = selectedRequest(dir, "p.83p", sealed(linkFile("83", kProgram)));
    auto accepted = acceptRun(r, report);
    ASSERT_TRUE(std::holds_alternative<AcceptedRun>(accepted));
    // The checks write nothing.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
    // Acceptance posts an empty status, then the detected type, before any output exists.
    EXPECT_EQ(report.statuses, (std::vector<std::string>{"", "TI-83 Program"}));
    // makeRun continues the same report, so its statuses follow the two from acceptRun.
    const RunResult result = makeRun(r, std::get<AcceptedRun>(accepted), report);
    EXPECT_EQ(result.end, RunEnd::Done);
    EXPECT_EQ(result.message, "  Done Disassembling");
    EXPECT_EQ(report.statuses, (std::vector<std::string>{
                                   "",
                                   "TI-83 Program",
                                   "  Stripping Headers...",
                                   "",
                                   "  Unsquishing   100 %",
                                   "",
                                   "Creating Labels...",
                                   "  Done Disassembling",
                               }));
    // The progress display's span is the program's; the walks are over.
    const RunProgress progress = report.progress();
    EXPECT_EQ(progress.origin, 0x9327);
    // The program is 10 bytes, so the progress span runs from 9327h to 9331h.
    EXPECT_EQ(progress.end, 0x9327 + 10);
    EXPECT_EQ(progress.pass, 0);
    EXPECT_TRUE(progress.findData);
}

TEST_F(StartTest, HexTextProgramIsNotUnsquished) {
    TempDir dir;
    // The program body is hex text followed by marker bytes, and not raw bytes.
    const std::string text = "212E93CD0A47C9486900" "\x3F" "\xD4" "\x3F" "0000" "\x3F" "\xD4";
    RecordingReport report;
    ASSERT_EQ(startCommand(selectedRequest(dir, "p.83p", linkFile("83", text)), report).end, RunEnd::Done);
    const auto at = std::find(report.statuses.begin(), report.statuses.end(), "  Stripping Headers...");
    ASSERT_NE(at, report.statuses.end());
    // With a text body, no Unsquishing percentage line appears, and the two empty statuses come
    // directly after Stripping Headers.
    EXPECT_EQ(std::vector<std::string>(at, at + 4),
              (std::vector<std::string>{"  Stripping Headers...", "", "", "Creating Labels..."}));
}

TEST_F(StartTest, TheExampleProgramFinished) {
    TempDir dir;
    // ld hl,932Eh points 7 bytes past 9327h, at the string, and call 470Ah lies outside the
    // program, so it stays a number and appears in the summary's call count.
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", kProgram));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    const std::vector<std::string> head = {".NOLIST", "#define     equ             .equ",
                                           "#define     EQU             .equ", "#define     END             .end",
                                           ".LIST"};
    // The summary, then the header.
    std::vector<std::string> lst = {" ; Calculator:    TI-83", " ; Shell:         none", " ; Origin:        09327h, 10 bytes",
                                    " ; Entry points:  not traced", " ; System names:  no include file",
                                    " ; System calls:  1 call of 1 routine", " ;                0470Ah 1",
                                    " ; RAM areas:     none", " ; Ports:         none", " ; Shell header:  0 bytes",
                                    " ; Symbol file:   0 bytes", " ; Data rules:    10 bytes: 09327h-09330h", ""};
    // In the listing, the summary comes before the header block; the source, below, starts with
    // the header and adds one more empty line.
    lst.insert(lst.end(), head.begin(), head.end());
    for (const char* line : {"", ".org        9327h", "", " 9327   212E93    ld   hl, Str1",
                             " 932A   CD0A47    call 0470Ah", " 932D   C9        ret          ", "",
                             " ; address taken at 09327h", "Str1:",
                             " 932E   486900    .db  \"Hi\", 00h"})
        lst.push_back(line);
    // The listing's trailer starts at 9331h, the address right after the string's zero byte.
    EXPECT_EQ(out.lst, crlf(lst) + " 9331   " + trailer(3, 3));
    std::vector<std::string> src = head;
    for (const char* line : {"", "", ".org        9327h", "", "     ld   hl, Str1", "     call 0470Ah",
                             "     ret          ", "", "Str1:", "     .db  \"Hi\", 00h"})
        src.push_back(line);
    EXPECT_EQ(out.src, crlf(src) + trailer(3, 3));
}

// A stopped run writes nothing: outputs of an earlier run stay as they were.
TEST_F(StartTest, StopWritesNothingAndKeepsEarlierOutputs) {
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> stopAt;
    };
    // Stop is pressed at three points: after acceptance, during unsquishing, and while labels and
    // outputs are being made.
    const Case cases[] = {
        {"before the run", [](const std::string& s) { return s == "TI-83 Program"; }},
        {"while unsquishing", [](const std::string& s) { return s.starts_with("  Unsquishing"); }},
        {"while the outputs are made", [](const std::string& s) { return s == "Creating Labels..."; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
        // A listing from an earlier run, which a stopped run must neither replace nor remove.
        dir.write("p.lst", "earlier listing");
        StoppingReport report;
        report.stopAt = c.stopAt;
        const RunResult result = startCommand(r, report);
        EXPECT_EQ(result.end, RunEnd::Canceled);
        EXPECT_EQ(result.message, "  Disassembling Canceled");
        EXPECT_EQ(report.statuses.back(), "  Disassembling Canceled");
        // No new output file appears, whatever the stop point.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.83p", "p.lst"}));
        EXPECT_EQ(dir.read("p.lst"), "earlier listing");
    }
}

// A run leaves the input's folder holding the input, unchanged, and the
// intended outputs: no other file.
TEST_F(StartTest, OnlyTheInputAndTheOutputsRemain) {
    struct Case {
        const char* what;
        std::string name, content;
        bool save;
        std::vector<std::string> left;
    };
    // Only the squished case with saving turned on adds p.txt. The hex text body leaves no p.txt
    // even with saving on, and every case ends with the same listing, symbol and source files.
    const Case cases[] = {
        {"squished", "p.83p", linkFile("83", kProgram), false, {"p.83p", "p.lst", "p.sym", "p.z80"}},
        {"squished, unsquished kept", "p.83p", linkFile("83", kProgram), true, {"p.83p", "p.lst", "p.sym", "p.txt", "p.z80"}},
        {"hex text", "p.83p", linkFile("83", "C9\x3F\xD4\x3F" "0000\x3F\xD4"), true, {"p.83p", "p.lst", "p.sym", "p.z80"}},
        {"TI-83 Plus", "p.8xp", linkFile("83", plusBody(kProgram), true), false, {"p.8xp", "p.lst", "p.sym", "p.z80"}},
        {"TI-82", "p.82p", linkFile("82", bytes("D9 00 30 41 00 C9")), false, {"p.82p", "p.lst", "p.sym", "p.z80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const RunOutput out = runFile(dir, c.name, c.content, [&](RunRequest& r) { r.options.saveUnsquished = c.save; });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        EXPECT_EQ(dir.names(), c.left);
        // The input file must be byte for byte what was written.
        EXPECT_EQ(dir.read(c.name), c.content);
    }
}

TEST_F(StartTest, OutputsGoToTheOutputFolderWhenOneIsGiven) {
    TempDir dir, outputs;
    // With an output folder set, the input folder keeps only the input file.
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", kProgram),
                                  [&](RunRequest& r) { r.outputDir = outputs.path; });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
    EXPECT_EQ(outputs.names(), (std::vector<std::string>{"p.lst", "p.sym", "p.z80"}));
}

TEST_F(StartTest, MissingOrEmptyInstructionTableRefusesTheRun) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty table" : "no table");
        TempDir dir, table;
        // The empty case writes a zero-length table, while the other case leaves the data folder
        // with no table at all.
        if (empty) table.write("tasm80.tab", "");
        const std::string content = linkFile("83", kProgram);
        RunRequest r = selectedRequest(dir, "p.83p", content);
        r.dataDir = table.path;
        RecordingReport report;
        const RunResult result = startCommand(r, report);
        // Both cases fail with a message naming the table, that message is the last status, and
        // the input stays unchanged with nothing written beside it.
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_NE(result.message.find("tasm80.tab"), std::string::npos);
        EXPECT_EQ(report.statuses.back(), result.message);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
        EXPECT_EQ(dir.read("p.83p"), content);
    }
}
