// The Start command: refusals before a run, the order of a run's effects,
// Stop, and what a run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "file_safety.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// An observer that records every effect of a run in order, and presses
// Stop at a chosen turn (0: never).
struct EventObserver : RecordingObserver {
    std::vector<std::string> events;
    int yields = 0;
    int stopAtYield = 0;
    std::function<bool(const RunProgress&)> stopWhen;
    bool stopped = false;
    void setStatus(const std::string& text) override {
        RecordingObserver::setStatus(text);
        events.push_back("status " + text);
    }
    void setProgressLine(const std::string& text) override { events.push_back("progress " + text); }
    void setCaption(const std::string& text) override { events.push_back("caption " + text); }
    void yield(const RunProgress& progress) override {
        ++yields;
        if (yields == stopAtYield || (stopWhen && stopWhen(progress))) stopped = true;
    }
    bool stopRequested() override { return stopped; }
    void startClock() override { events.push_back("startClock"); }
    void closeViewer() override { events.push_back("closeViewer"); }
    void storeBrowserPosition() override { events.push_back("storeBrowserPosition"); }
    void enterBusy() override { events.push_back("enterBusy"); }
    void startProgress() override { events.push_back("startProgress"); }
    void stopProgress() override { events.push_back("stopProgress"); }
    void enterIdle() override { events.push_back("enterIdle"); }
    void showViewer() override { events.push_back("showViewer"); }
    long count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }
};

// The example program: ld hl to a string, a call outside the program, ret,
// and the string "Hi" with its zero byte.
const std::string kProgram = bytes("21 2E 93 CD 0A 47 C9 48 69 00");

class StartTest : public FixedTrailerTime {};

}  // namespace

TEST_F(StartTest, NothingSelectedOnlyAsksForAFile) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    r.inputName.clear();
    EventObserver observer;
    observer.stopped = true;
    const RunResult result = startCommand(r, observer);
    EXPECT_EQ(result.end, RunEnd::NoSelection);
    EXPECT_EQ(result.message, "Please select a file!");
    EXPECT_EQ(observer.events, std::vector<std::string>{"status Please select a file!"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, UnknownSignatureIsNotAValidFile) {
    const std::pair<const char*, std::string> cases[] = {
        {"TI-85 file", "**TI85**\x1a\x0a" + std::string(70, '\0')},
        {"model compared with case", "**TI8P**\x1a\x0a" + std::string(70, '\0')},
        {"empty file", ""},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        EventObserver observer;
        const RunResult result = startCommand(selectedRequest(dir, "p.83p", content), observer);
        EXPECT_EQ(result.end, RunEnd::InvalidFile);
        // The passing name check clears the status line first; no clock,
        // no busy state, no settings.
        EXPECT_EQ(observer.events, (std::vector<std::string>{"status ", "status Not a valid file!"}));
        EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
    }
}

TEST_F(StartTest, UnusableNamesEndTheCommand) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    r.outputs.source = "p.lst";
    EventObserver observer;
    EXPECT_EQ(startCommand(r, observer).end, RunEnd::InvalidNames);
    EXPECT_EQ(observer.events, std::vector<std::string>{
                                   "status  Invalid File Name: the listing and the source are both named p.lst"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, OriginOfMoreThanEightDigitsIsRefused) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    r.originText = "123456789";
    EventObserver observer;
    const RunResult result = startCommand(r, observer);
    EXPECT_EQ(result.end, RunEnd::BadOrigin);
    EXPECT_EQ(result.message.rfind("Origin too long", 0), 0u);
    EXPECT_EQ(observer.count("enterBusy"), 0);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, EffectsOfACompleteRunInOrder) {
    TempDir dir;
    EventObserver observer;
    const RunResult result = startCommand(selectedRequest(dir, "p.83p", sealed(linkFile("83", kProgram))), observer);
    EXPECT_EQ(result.end, RunEnd::Done);
    EXPECT_EQ(result.message, "  Done Disassembling");
    // Pass 1 finds the string, so a second pass runs.
    EXPECT_EQ(observer.events, (std::vector<std::string>{
                                   "status ",
                                   "status TI-83 Program",
                                   "startClock",
                                   "closeViewer",
                                   "storeBrowserPosition",
                                   "enterBusy",
                                   "status   Stripping Headers...",
                                   "status ",
                                   "stopProgress",
                                   "status   Unsquishing   100 %",
                                   "status ",
                                   "startProgress",
                                   "caption Kestrel ...Working",
                                   "progress ",
                                   "caption Kestrel ...Working",
                                   "progress ",
                                   "stopProgress",
                                   "status Creating Labels...",
                                   "caption Kestrel",
                                   "progress ",
                                   "status   Done Disassembling",
                                   "enterIdle",
                                   "showViewer",
                               }));
}

TEST_F(StartTest, HexTextProgramIsNotUnsquished) {
    TempDir dir;
    const std::string text = "212E93CD0A47C9486900" "\x3F" "\xD4" "\x3F" "0000" "\x3F" "\xD4";
    EventObserver observer;
    ASSERT_EQ(startCommand(selectedRequest(dir, "p.83p", linkFile("83", text)), observer).end, RunEnd::Done);
    const auto at = std::find(observer.events.begin(), observer.events.end(), "status   Stripping Headers...");
    ASSERT_NE(at, observer.events.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4),
              (std::vector<std::string>{"status   Stripping Headers...", "status ", "status ", "startProgress"}));
}

TEST_F(StartTest, TheExampleProgramFinished) {
    TempDir dir;
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", kProgram));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    const std::vector<std::string> head = {".NOLIST", "#define     equ             .equ",
                                           "#define     EQU             .equ", "#define     END             .end",
                                           ".LIST"};
    std::vector<std::string> lst = head;
    for (const char* line : {"", ".org        9327h", "", " 9327   212E93    ld   hl, Str1",
                             " 932A   CD0A47    call 0470Ah", " 932D   C9        ret          ", "", "Str1:",
                             " 932E   486900    .db  \"Hi\", 00h"})
        lst.push_back(line);
    EXPECT_EQ(out.lst, crlf(lst) + " 9331   " + trailer(3, 3));
    std::vector<std::string> src = head;
    for (const char* line : {"", "", ".org        9327h", "", "     ld   hl, Str1", "     call 0470Ah",
                             "     ret          ", "", "Str1:", "     .db  \"Hi\", 00h"})
        src.push_back(line);
    EXPECT_EQ(out.src, crlf(src) + trailer(3, 3));
}

TEST_F(StartTest, OneOrTwoPasses) {
    struct Case {
        const char* what;
        std::string program;
        bool findData;
        long passes;
    };
    const Case cases[] = {
        {"data found, Find Data on", kProgram, true, 2},
        {"data found, Find Data off", kProgram, false, 1},
        {"no data found", bytes("CD 0A 47 C9"), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", c.program));
        r.options.disassembly.findData = c.findData;
        EventObserver observer;
        ASSERT_EQ(startCommand(r, observer).end, RunEnd::Done);
        EXPECT_EQ(observer.count("caption Kestrel ...Working"), c.passes);
    }
}

TEST_F(StartTest, ViewerOnlyWhenShowViewerIsOn) {
    TempDir dir;
    RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
    r.options.showViewer = false;
    EventObserver observer;
    ASSERT_EQ(startCommand(r, observer).end, RunEnd::Done);
    EXPECT_EQ(observer.count("showViewer"), 0);
}

// A stopped run writes nothing: outputs of an earlier run stay as they were.
TEST_F(StartTest, StopWritesNothingAndKeepsEarlierOutputs) {
    struct Case {
        const char* what;
        int stopAtYield;
        std::function<bool(const RunProgress&)> stopWhen;
    };
    const Case cases[] = {
        {"while unsquishing", 1, {}},
        {"during the first pass", 0, [](const RunProgress& p) { return p.pass == 1 && p.pc > 0x932A; }},
        {"during the second pass", 0, [](const RunProgress& p) { return p.pass == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunRequest r = selectedRequest(dir, "p.83p", linkFile("83", kProgram));
        dir.write("p.lst", "earlier listing");
        EventObserver observer;
        observer.stopAtYield = c.stopAtYield;
        observer.stopWhen = c.stopWhen;
        const RunResult result = startCommand(r, observer);
        EXPECT_EQ(result.end, RunEnd::Canceled);
        EXPECT_EQ(result.message, "  Disassembling Canceled");
        EXPECT_EQ(observer.statuses.back(), "  Disassembling Canceled");
        EXPECT_EQ(observer.events.back(), "enterIdle");
        EXPECT_EQ(observer.count("showViewer"), 0);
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
        EXPECT_EQ(dir.read(c.name), c.content);
    }
}

TEST_F(StartTest, OutputsGoToTheOutputFolderWhenOneIsGiven) {
    TempDir dir, outputs;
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
        if (empty) table.write("tasm80.tab", "");
        const std::string content = linkFile("83", kProgram);
        RunRequest r = selectedRequest(dir, "p.83p", content);
        r.dataDir = table.path;
        EventObserver observer;
        const RunResult result = startCommand(r, observer);
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_NE(result.message.find("tasm80.tab"), std::string::npos);
        EXPECT_EQ(observer.statuses.back(), result.message);
        EXPECT_EQ(observer.events.back(), "enterIdle");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"p.83p"});
        EXPECT_EQ(dir.read("p.83p"), content);
    }
}
