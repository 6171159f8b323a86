// Test fixtures: tiny link files built in the test, and runs of the whole
// pipeline or of the passes alone in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "run/host.h"
#include "run/start.h"
#include "state/state.h"

namespace kestrel::test {

// Bytes from hexadecimal text ("21 2E 93" or "212E93").
std::string bytes(const std::string& hex);

// A link file holding one program body: 55-byte file header, variable header
// (15 bytes, or 17 with plusHeader), 2-byte length, body, 2-byte checksum.
// model is "83" or "82"; plusHeader writes "F*" at offset 6 instead of "**".
std::string linkFile(const std::string& model, const std::string& body, bool plusHeader = false);

// Prefixes a TI-83 Plus body with the token of a squished (BB 6D) or a
// hex-text (BB 6C) program.
std::string plusBody(const std::string& code, bool squished = true);

// A host that records every status text.
struct RecordingHost : Host {
    std::vector<std::string> statuses;
    void setStatus(const std::string& text) override { statuses.push_back(text); }
};

// A temporary folder, removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;  // ends in "/"
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> names() const;  // file names in the folder
};

// The options of a first start, with equates off, as most examples use.
State exampleOptions();

// The instruction table and include files of the project.
std::string dataDir();

struct RunOutput {
    RunResult result;
    std::string lst, src;  // the finished files
    std::vector<std::string> statuses;
    State state;
};

// Writes the file into the folder and returns the state after selecting it
// in the window: the example options, names proposed, kind and squish known.
State selectFile(const TempDir& dir, const std::string& name, const std::string& content);

// Writes the file into the folder and runs the Start command on it as the
// window would after selecting it. adjust may change options before Start.
RunOutput runFile(const TempDir& dir, const std::string& name, const std::string& content,
                  const std::function<void(State&)>& adjust = {});

struct PassOutput {
    std::string lst, src, labels, equates;
    State state;
};

// Runs the disassembly passes alone on a program given as hexadecimal text
// (what temp.dat holds), as doit does, and returns the pass files.
PassOutput runPasses(const std::string& hexProgram, const std::function<void(State&)>& adjust = {});

// The same with pass 1 alone, as doit starts it, whatever pass 2 would do.
PassOutput runFirstPass(const std::string& hexProgram, const std::function<void(State&)>& adjust = {});

// Lines of a text made of CR LF lines, for readable expectations.
std::string crlf(const std::vector<std::string>& lines);

// Tests that compare whole outputs: the trailer's time is then the instant 0.
class FixedTrailerTime : public ::testing::Test {
protected:
    void SetUp() override { setenv("SOURCE_DATE_EPOCH", "0", 1); }
};

// What a pass writes after the listing's end-address text and after the
// source's last line, with the trailer time of FixedTrailerTime.
std::string trailer(long long opcodes, long long data);

}  // namespace kestrel::test
