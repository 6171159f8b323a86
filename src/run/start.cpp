#include "run/start.h"

#include "engine/equate_source.h"
#include "engine/opcode_table.h"
#include "engine/pass.h"
#include "input/kind.h"
#include "input/names.h"
#include "input/origin.h"
#include "input/squish.h"
#include "input/strip_header.h"
#include "labels/putinlabels.h"
#include "state/run_error.h"

namespace kestrel {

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
    checkcalc(s, host);
    if (s.CalcSig != "83" && s.CalcSig != "82" && s.CalcSig != "8p")
        return refuse(RunEnd::InvalidFile, "Not a valid file!");
    if (!originTextUsable(s.OrgText))
        return refuse(RunEnd::BadOrigin, "Origin too long: at most 8 hexadecimal digits");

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
        unsquish(s, host);
        host.startProgress();
        progressRunning = true;
        doit(s, host);
        host.stopProgress();
        progressRunning = false;
        host.setStatus("Creating Labels...");
        putinlabels(s, host);
    } catch (const std::exception& e) {
        // A file that cannot be opened, read or written ends the run: say
        // which and why, remove the work files, give the window back.
        if (progressRunning) host.stopProgress();
        removeWorkFiles(s);
        host.setCaption("Kestrel");
        host.setProgressLine("");
        const std::string text = std::string("  ") + e.what();
        host.setStatus(text);
        host.enterIdle();
        return RunResult{RunEnd::Failed, text};
    }
    s.ViewerOpen = kOn;
    const bool canceled = s.StopRequested == kOn;
    if (!canceled && s.View == kOn) host.showViewer();
    return canceled ? RunResult{RunEnd::Canceled, "  Disassembling Canceled"}
                    : RunResult{RunEnd::Done, "  Done Disassembling"};
}

}  // namespace kestrel
