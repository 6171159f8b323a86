#include "run/start_command.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "base/files.h"
#include "base/hex.h"
#include "base/run_error.h"
#include "disasm/disassembler.h"
#include "isa/address_space.h"
#include "link/link_damage.h"
#include "link/program_image.h"
#include "render/document.h"
#include "render/symbol_file_text.h"
#include "run/data_dir.h"
#include "run/include_file.h"
#include "run/output_paths.h"
#include "run/run_observers.h"
#include "run/symbol_file.h"

namespace kestrel {

namespace {

// The trailer's time: SOURCE_DATE_EPOCH when it is set, for outputs that
// are the same on every run.
Timestamp timestampNow() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long t = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0') return {static_cast<std::time_t>(t), true};
    }
    return {std::time(nullptr), false};
}

std::string joined(const std::vector<std::string>& phrases) {
    std::string out;
    for (const std::string& p : phrases) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// The window gets a turn every piece; the status says the percentage at
// most every tenth, so that a large program makes ten lines on a command
// line, not one a kilobyte.
void reportUnsquishing(std::size_t total, RunObserver& observer, const RunProgress& progress) {
    observer.stopProgress();
    constexpr std::size_t kPiece = 1000;
    long long said = -1;
    for (std::size_t done = 0; done < total && !observer.stopRequested();) {
        done += std::min(kPiece, total - done);
        observer.yield(progress);
        const auto percent = static_cast<long long>(static_cast<double>(done) / static_cast<double>(total) * 100);
        if (said >= 0 && percent / 10 == said / 10 && done < total) continue;
        said = percent;
        observer.setStatus("  Unsquishing   " + std::to_string(percent) + " %");
    }
}

class Run {
public:
    Run(const RunRequest& request, RunObserver& observer) : r_(request), observer_(observer) {}

    RunResult refuse(RunEnd end, const std::string& text) {
        observer_.setStatus(text);
        return {end, text};
    }

    RunResult start() {
        if (r_.inputName.empty()) return refuse(RunEnd::NoSelection, "Please select a file!");
        if (const std::string problem = outputNamesProblem(r_.inputName, r_.outputs, r_.options.saveUnsquished);
            !problem.empty())
            return refuse(RunEnd::InvalidNames, " Invalid File Name: " + problem);
        observer_.setStatus("");
        const FileRead read = readRegularFile(r_.folder + r_.inputName, link_layout::kLargestFile);
        if (read.outcome != FileRead::Outcome::Read)
            return refuse(RunEnd::InvalidFile, unreadableText(read, r_.inputName));
        const std::string& file = read.content;
        const auto kind = detectProgramKind(file, r_.inputName);
        if (!kind) return refuse(RunEnd::InvalidFile, "Not a valid file!");
        // A program that is no machine code is refused with its kind's text, said once.
        if (kind->content != Content::MachineCode) return refuse(RunEnd::InvalidFile, kindStatusText(*kind));
        if (kind->detected) observer_.setStatus(kindStatusText(*kind));
        if (r_.originTyped)
            if (const std::string problem = typedOriginProblem(r_.originText); !problem.empty())
                return refuse(RunEnd::BadOrigin, problem);
        const std::string origin = originFor(*kind, r_.originText);
        if (const std::string problem = originProblem(origin); !problem.empty())
            return refuse(RunEnd::BadOrigin, problem);
        if (r_.originTyped && originValue(origin) != originValue(r_.originText))
            observer_.setStatus("  Origin " + r_.originText + " not used: this kind of program is loaded at " + origin);
        const std::vector<std::string> outputs = outputPaths(r_, kind->squished && r_.options.saveUnsquished);
        const std::string symbolPath = r_.options.useSymbolFile ? symbolFilePath(r_) : std::string();
        if (const auto kept = keptOutputs(r_, outputs, symbolPath)) return refuse(kept->end, kept->message);
        if (const auto damage = linkFileDamage(file); !damage.empty())
            observer_.setStatus("  " + r_.inputName + " is damaged: " + joined(damage));

        observer_.startClock();
        observer_.closeViewer();
        observer_.storeBrowserPosition();
        observer_.enterBusy();
        try {
            return disassembleAndWrite(file, *kind, origin, outputs);
        } catch (const RunError& e) {
            return endWith(dynamic_cast<const InputRefused*>(&e) ? RunEnd::InvalidFile : RunEnd::Failed,
                           std::string("  ") + e.what());
        }
    }

private:
    RunResult disassembleAndWrite(const std::string& file, const ProgramKind& kind, const std::string& originText,
                                  const std::vector<std::string>& paths) {
        observer_.setStatus("  Stripping Headers...");
        const ProgramImage image = readProgramImage(file, kind, r_.inputName);
        observer_.setStatus("");
        if (const std::string problem = originRoomProblem(originText, image.body.size()); !problem.empty())
            return endWith(RunEnd::BadOrigin, problem);
        // The body starts where the bytes before the origin are loaded (a
        // CrASH program's origin is always 9104h).
        const Address origin = originValue(originText) - static_cast<Address>(image.beforeOrigin);
        RunProgress progress{origin, origin, origin + static_cast<Address>(image.body.size()), 0,
                             r_.options.disassembly.findData};
        if (kind.squished) reportUnsquishing(image.body.size(), observer_, progress);
        observer_.setStatus("");
        if (observer_.stopRequested()) return endWith(RunEnd::Canceled, "  Disassembling Canceled");

        const InstructionTable table = loadInstructionTable(r_.dataDir);
        const IncludeFile include = loadIncludeFile(r_.dataDir, includeFileFor(kind, r_.options));
        if (!include.equates && !include.problem.empty())
            observer_.setStatus("  Include file " + include.name + " " + include.problem + ": no equates");
        SymbolFile symbols = readSymbolFile(r_);
        fitToProgram(symbols, origin, image.body.size(), include.equates ? &*include.equates : nullptr);
        for (const std::string& note : symbols.notes) observer_.setStatus(note);
        observer_.startProgress();
        progressRunning_ = true;
        PassReporter reporter(observer_, progress, r_.options.highSpeed);
        const auto listing = disassemble({image, origin, table, include.equates ? &*include.equates : nullptr,
                                          r_.options.disassembly, symbols.entries.empty() ? nullptr : &symbols.entries},
                                         reporter);
        observer_.stopProgress();
        progressRunning_ = false;
        if (!listing) return endWith(RunEnd::Canceled, "  Disassembling Canceled");

        observer_.setStatus("Creating Labels...");
        const SourceForm form{r_.options.disassembly.dataFormat, r_.options.syntax,
                              kind.calculator == Calculator::TI83Plus, include.equates ? include.name : ""};
        Document doc = renderDocument(*listing, form, timestampNow());
        OutputFiles outputs;
        outputs.add(paths[0], std::move(doc.listing));
        outputs.add(paths[1], std::move(doc.source));
        if (paths.size() > 2) outputs.add(paths[2], hexTextOf(image.body));
        if (symbols.writable)
            if (const std::string note =
                    addWriteBack(symbols, symbolFileText(symbols.previous, *listing, r_.inputName), outputs);
                !note.empty())
                observer_.setStatus(note);
        const OutputFiles::Outcome committed = outputs.commit([this] { return observer_.stopRequested(); });
        if (committed.stopped) return endWith(RunEnd::Canceled, "  Disassembling Canceled");
        for (const std::string& warning : committed.warnings) observer_.setStatus("  " + warning);
        RunResult done = endWith(RunEnd::Done, "  Done Disassembling" + include.doneNote());
        for (const std::string& path : paths) done.written.push_back(sameFileKey(path));
        done.includeFile = include.name;
        if (r_.options.showViewer) observer_.showViewer();
        return done;
    }

    RunResult endWith(RunEnd end, const std::string& text) {
        if (progressRunning_) observer_.stopProgress();
        observer_.setCaption("Kestrel");
        observer_.setProgressLine("");
        observer_.setStatus(text);
        observer_.enterIdle();
        return {end, text};
    }

    const RunRequest& r_;
    RunObserver& observer_;
    bool progressRunning_ = false;
};

}  // namespace

Address originValue(const std::string& text) {
    return static_cast<std::int32_t>(leadingHexValue(text));
}

std::string originRoomProblem(const std::string& text, std::size_t size) {
    const auto origin = static_cast<Address>(leadingHexValue(text));
    if (origin < kAddressSpace && origin + static_cast<Address>(size) <= kAddressSpace) return {};
    return "Origin too high: a program of " + std::to_string(size) + " bytes at " + hexDigits(origin) +
           " runs past " + hexDigits(kAddressSpace - 1);
}

std::string originProblem(const std::string& text) {
    int digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') continue;
        // The assembler's own suffix ends the number, as in "9D95h".
        if ((c == 'h' || c == 'H') && digits > 0 && text.find_first_not_of(" \t\n", i + 1) == std::string::npos)
            break;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "Origin is not a hexadecimal number: " + text;
        ++digits;
    }
    return digits <= 8 ? std::string() : "Origin too long: at most 8 hexadecimal digits";
}

std::string typedOriginProblem(const std::string& text) {
    if (std::string problem = originProblem(text); !problem.empty()) return problem;
    const std::size_t first = text.find_first_not_of(" \t\n"), last = text.find_last_not_of(" \t\n");
    if (first == std::string::npos) return "Origin is empty: no hexadecimal digits";
    if (text.find_first_of(" \t\n", first) < last) return "Origin is not a hexadecimal number: " + text;
    return {};
}

RunResult startCommand(const RunRequest& request, RunObserver& observer) { return Run(request, observer).start(); }

}  // namespace kestrel
