// The Start command: refusals before a run, the order of a run's effects,
// cancel, and what a run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// A host that records every effect of a run in order, and may act at its
// turns (as the Stop button does).
struct EventHost : RecordingHost {
    State* state = nullptr;
    std::function<void(State&)> onYield;
    std::vector<std::string> events;
    void setStatus(const std::string& text) override {
        RecordingHost::setStatus(text);
        events.push_back("status " + text);
    }
    void setProgressLine(const std::string& text) override { events.push_back("progress " + text); }
    void setCaption(const std::string& text) override { events.push_back("caption " + text); }
    void yield() override {
        if (onYield) onYield(*state);
    }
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

std::vector<std::string> sortedNames(const TempDir& dir) {
    std::vector<std::string> names = dir.names();
    std::sort(names.begin(), names.end());
    return names;
}

// The example program of a pass: ld hl to a string, a call outside the
// program, ret, and the string "Hi" with its zero byte.
const std::string kProgram = bytes("21 2E 93 CD 0A 47 C9 48 69 00");

class StartTest : public FixedTrailerTime {};

}  // namespace

TEST_F(StartTest, NothingSelectedOnlyAsksForAFile) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.HasInput = false;
    s.StopRequested = kOn;
    EventHost host;
    host.state = &s;
    const RunResult result = startCommand(s, host);
    EXPECT_EQ(result.end, RunEnd::NoSelection);
    EXPECT_EQ(result.message, "Please select a file!");
    EXPECT_EQ(host.events, std::vector<std::string>{"status Please select a file!"});
    EXPECT_EQ(s.StopRequested, kOn);
    EXPECT_EQ(sortedNames(dir), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, UnknownSignatureIsNotAValidFile) {
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"TI-85 file", "**TI85**\x1a\x0a" + std::string(70, '\0')},
        {"model compared with case", "**TI8P**\x1a\x0a" + std::string(70, '\0')},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        State s = selectFile(dir, "p.83p", c.content);
        EventHost host;
        host.state = &s;
        const RunResult result = startCommand(s, host);
        EXPECT_EQ(result.end, RunEnd::InvalidFile);
        // The passing name check clears the status line first; no clock,
        // no busy state, no settings.
        EXPECT_EQ(host.events, (std::vector<std::string>{"status ", "status Not a valid file!"}));
        EXPECT_EQ(sortedNames(dir), std::vector<std::string>{"p.83p"});
    }
}

TEST_F(StartTest, UnusableNamesEndTheCommand) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.DisassembledFile = "p.lst";
    EventHost host;
    host.state = &s;
    const RunResult result = startCommand(s, host);
    EXPECT_EQ(result.end, RunEnd::InvalidNames);
    EXPECT_EQ(host.events, std::vector<std::string>{"status  Invalid File Name"});
    EXPECT_EQ(sortedNames(dir), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, OriginOfMoreThanEightDigitsIsRefused) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.OrgText = "123456789";
    EventHost host;
    host.state = &s;
    const RunResult result = startCommand(s, host);
    EXPECT_EQ(result.end, RunEnd::BadOrigin);
    EXPECT_EQ(result.message.rfind("Origin too long", 0), 0u);
    EXPECT_EQ(host.count("enterBusy"), 0);
    EXPECT_EQ(sortedNames(dir), std::vector<std::string>{"p.83p"});
}

TEST_F(StartTest, EffectsOfACompleteRunInOrder) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.View = kOn;
    EventHost host;
    host.state = &s;
    const RunResult result = startCommand(s, host);
    EXPECT_EQ(result.end, RunEnd::Done);
    EXPECT_EQ(result.message, "  Done Disassembling");
    // Pass 1 finds the string, so a second pass runs.
    EXPECT_EQ(host.events, (std::vector<std::string>{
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
    EXPECT_EQ(s.ViewerOpen, kOn);
}

TEST_F(StartTest, HexTextProgramIsNotUnsquished) {
    TempDir dir;
    const std::string text = "212E93CD0A47C9486900" "\x3F" "\xD4" "\x3F" "0000" "\x3F" "\xD4";
    State s = selectFile(dir, "p.83p", linkFile("83", text));
    ASSERT_EQ(s.Squished, kOff);
    EventHost host;
    host.state = &s;
    ASSERT_EQ(startCommand(s, host).end, RunEnd::Done);
    const auto at = std::find(host.events.begin(), host.events.end(), "status   Stripping Headers...");
    ASSERT_NE(at, host.events.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4), (std::vector<std::string>{"status   Stripping Headers...",
                                                                              "status ", "status ",
                                                                              "startProgress"}));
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
                             " 932E             .db  \"Hi\", 00h"})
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
        Flag findDb;
        long passes;
    };
    const Case cases[] = {
        {"data found, Find Data on", kProgram, kOn, 2},
        {"data found, Find Data off", kProgram, kOff, 1},
        {"Find Data ticked but not exactly on", kProgram, 5, 1},
        {"no data found", bytes("CD 0A 47 C9"), kOn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        State s = selectFile(dir, "p.83p", linkFile("83", c.program));
        s.FindDb = c.findDb;
        EventHost host;
        host.state = &s;
        ASSERT_EQ(startCommand(s, host).end, RunEnd::Done);
        EXPECT_EQ(host.count("caption Kestrel ...Working"), c.passes);
    }
}

TEST_F(StartTest, ViewerOnlyWhenViewIsOnButAlwaysMarkedOpen) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.View = kOff;
    EventHost host;
    host.state = &s;
    ASSERT_EQ(startCommand(s, host).end, RunEnd::Done);
    EXPECT_EQ(host.count("showViewer"), 0);
    EXPECT_EQ(s.ViewerOpen, kOn);
}

TEST_F(StartTest, StopDuringTheFirstPass) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.View = kOn;
    EventHost host;
    host.state = &s;
    host.onYield = [](State& st) {
        if (st.Pass == 1 && !st.DataTargets.empty()) st.StopRequested = kOn;
    };
    const RunResult result = startCommand(s, host);
    EXPECT_EQ(result.end, RunEnd::Canceled);
    EXPECT_EQ(result.message, "  Disassembling Canceled");
    // The second pass still starts, and ends at once.
    EXPECT_EQ(host.count("caption Kestrel ...Working"), 2);
    EXPECT_EQ(host.statuses.back(), "  Disassembling Canceled");
    EXPECT_EQ(host.count("showViewer"), 0);
    EXPECT_EQ(s.ViewerOpen, kOn);
    EXPECT_EQ(sortedNames(dir), (std::vector<std::string>{"p.83p", "p.lst", "p.z80"}));
    // Stopped before the label pass: the finished files hold only the head.
    EXPECT_EQ(dir.read("p.z80"), crlf({".NOLIST", "#define     equ             .equ",
                                       "#define     EQU             .equ", "#define     END             .end",
                                       ".LIST", "", "", ".org        9327h", ""}));
}

TEST_F(StartTest, NoWorkFileRemainsAndTheInputIsUntouched) {
    struct Case {
        const char* what;
        std::string name, content;
        bool save;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"squished", "p.83p", linkFile("83", kProgram), false, {"p.83p", "p.lst", "p.z80"}},
        {"squished, unsquished kept", "p.83p", linkFile("83", kProgram), true,
         {"p.83p", "p.lst", "p.txt", "p.z80"}},
        {"hex text", "p.83p", linkFile("83", "C9\x3F\xD4\x3F" "0000\x3F\xD4"), true, {"p.83p", "p.lst", "p.z80"}},
        {"TI-83 Plus", "p.8xp", linkFile("83", plusBody(kProgram), true), false, {"p.8xp", "p.lst", "p.z80"}},
        {"TI-82", "p.82p", linkFile("82", bytes("D9 00 30 41 00 C9")), false, {"p.82p", "p.lst", "p.z80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const RunOutput out = runFile(dir, c.name, c.content, [&](State& s) { s.Save = c.save; });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        EXPECT_EQ(sortedNames(dir), c.left);
        EXPECT_EQ(dir.read(c.name), c.content);
    }
}

TEST_F(StartTest, WorkFoldersAreLeftEmpty) {
    TempDir dir, work, temp;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.Paths.workDir = work.path;
    s.Paths.tempDir = temp.path;
    EventHost host;
    host.state = &s;
    ASSERT_EQ(startCommand(s, host).end, RunEnd::Done);
    EXPECT_TRUE(work.names().empty());
    EXPECT_TRUE(temp.names().empty());
    EXPECT_EQ(sortedNames(dir), (std::vector<std::string>{"p.83p", "p.lst", "p.z80"}));
}

TEST_F(StartTest, StopWhileStrippingStillEndsTheRunCleanly) {
    TempDir dir;
    State s = selectFile(dir, "p.83p", linkFile("83", kProgram));
    s.View = kOn;
    EventHost host;
    host.state = &s;
    host.onYield = [](State& st) { st.StopRequested = kOn; };
    const RunResult result = startCommand(s, host);
    EXPECT_EQ(result.end, RunEnd::Canceled);
    EXPECT_EQ(host.statuses.back(), "  Disassembling Canceled");
    EXPECT_EQ(host.events.back(), "enterIdle");
    EXPECT_EQ(sortedNames(dir), (std::vector<std::string>{"p.83p", "p.lst", "p.z80"}));
}

TEST_F(StartTest, LabelInsideAnInstructionIsDefinedAtTheTop) {
    TempDir dir;
    // jp into the operand of the ld that follows it.
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", bytes("C3 2B 93 21 34 12 C9")));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    const std::string top = crlf({".NOLIST", "#define     equ             .equ", "#define     EQU             .equ",
                                  "#define     END             .end", ".LIST", "", "Label1 equ 0932Bh", "",
                                  ".org        9327h", "", "     jp   Label1", "     ld   hl, 01234h"});
    EXPECT_EQ(out.src.substr(0, top.size()), top);
    EXPECT_EQ(out.src.find("Label1:"), std::string::npos);
}

TEST_F(StartTest, MissingOrEmptyInstructionTableRefusesTheRun) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty table" : "no table");
        TempDir dir, table;
        if (empty) table.write("tasm80.tab", "");
        const std::string content = linkFile("83", kProgram);
        State s = selectFile(dir, "p.83p", content);
        s.Paths.tableDir = table.path;
        EventHost host;
        host.state = &s;
        const RunResult result = startCommand(s, host);
        EXPECT_EQ(result.end, RunEnd::Failed);
        EXPECT_NE(result.message.find("tasm80.tab"), std::string::npos);
        EXPECT_EQ(host.statuses.back(), result.message);
        EXPECT_EQ(host.events.back(), "enterIdle");
        EXPECT_EQ(sortedNames(dir), std::vector<std::string>{"p.83p"});
        EXPECT_EQ(dir.read("p.83p"), content);
    }
}
