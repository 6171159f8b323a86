#include "run/start.h"

#include <filesystem>
#include <system_error>

#include "engine/equate_source.h"
#include "engine/opcode_table.h"
#include "engine/pass.h"
#include "input/hex_text.h"
#include "input/kind.h"
#include "input/names.h"
#include "input/origin.h"
#include "input/squish.h"
#include "input/strip_header.h"
#include "labels/putinlabels.h"
#include "state/run_error.h"

namespace kestrel {

namespace {
// A link file's length fields are 16-bit, so no program file is larger
// than its headers, 64 KiB of program and the checksum.
constexpr std::uintmax_t kLargestLinkFile = 74 + 2 + 0xFFFF + 2;
}  // namespace

void doit(State& s, Host& host) {
    loadOpcodeTable(s);
    const OpcodeIndex table = indexOpcodeTable(s.OpcodeTable);
    EquateSource equates;
    getpc(s);
    s.DataTargets.clear();
    s.CodeTargets.clear();
    s.Pass = 1;
    dis(s, host, table, equates);
    getpc(s);
    s.Pass = 2;
    host.yield();
    if (!s.DataTargets.empty() && s.FindDb == kOn) dis(s, host, table, equates);
}

RunResult startCommand(State& s, Host& host) {
    auto refuse = [&](RunEnd end, const std::string& text) {
        host.setStatus(text);
        return RunResult{end, text};
    };
    if (!s.HasInput) return refuse(RunEnd::NoSelection, "Please select a file!");
    s.StopRequested = 0;
    checkfiles(s, host, s.InputDir);
    if (!s.FileError.empty()) return RunResult{RunEnd::InvalidNames, s.FileError};
    // A file that went away since it was selected is named, not called invalid.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(s.InputDir + s.InputName, ec);
    if (ec) return refuse(RunEnd::InvalidFile, "Cannot read " + s.InputName + ": " + ec.message());
    checkcalc(s, host);
    if (s.CalcSig != "83" && s.CalcSig != "82" && s.CalcSig != "8p")
        return refuse(RunEnd::InvalidFile, "Not a valid file!");
    if (size > kLargestLinkFile)
        return refuse(RunEnd::InvalidFile, "Too large for a calculator program: " + s.InputName + " holds " +
                                               std::to_string(size) + " bytes");
    if (const std::string problem = originProblem(s.OrgText); !problem.empty())
        return refuse(RunEnd::BadOrigin, problem);

    s.ElapsedMinutes = 0;
    s.ElapsedSeconds = 0;
    host.startClock();
    host.closeViewer();
    s.ViewerOpen = 0;
    host.storeBrowserPosition();
    getpc(s);
    host.enterBusy();

    bool progressRunning = false;
    try {
        stripheader(s, host);
        checksquish(s);
        if (s.Squished == kOff && s.StopRequested != kOn) checkhextext(s);
        unsquish(s, host);
        host.startProgress();
        progressRunning = true;
        doit(s, host);
        host.stopProgress();
        progressRunning = false;
        host.setStatus("Creating Labels...");
        putinlabels(s, host);
    } catch (const std::exception& e) {
        // A file that cannot be opened, read or written, or an input that is
        // no program, ends the run: say which and why, remove the work
        // files, give the window back.
        if (progressRunning) host.stopProgress();
        removeWorkFiles(s);
        host.setCaption("Kestrel");
        host.setProgressLine("");
        const std::string text = std::string("  ") + e.what();
        host.setStatus(text);
        host.enterIdle();
        return RunResult{dynamic_cast<const InputRefused*>(&e) ? RunEnd::InvalidFile : RunEnd::Failed, text};
    }
    s.ViewerOpen = kOn;
    const bool canceled = s.StopRequested == kOn;
    if (!canceled && s.View == kOn) host.showViewer();
    return canceled ? RunResult{RunEnd::Canceled, "  Disassembling Canceled"}
                    : RunResult{RunEnd::Done, "  Done Disassembling"};
}

}  // namespace kestrel
