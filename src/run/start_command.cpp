#include "run/start_command.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "base/files.h"
#include "base/hex.h"
#include "base/run_error.h"
#include "disasm/disassembler.h"
#include "link/program_image.h"
#include "render/document.h"
#include "run/run_observers.h"

namespace kestrel {

namespace {

// The include file for the program's calculator and shell, or "" when the
// options turn its equates off.
std::string includeFileFor(const ProgramKind& kind, const RunOptions& o) {
    switch (kind.calculator) {
    case Calculator::TI83:
        if (o.ti83Equates == Ti83Equates::None) return {};
        return o.ti83Equates == Ti83Equates::TiAsm ? "ti83asm.inc" : "squish.inc";
    case Calculator::TI82:
        if (!o.ti82Equates) return {};
        return kind.shell == ShellKind::OShell ? "oshell.inc" : "82.inc";
    case Calculator::TI83Plus:
        return o.ti83PlusEquates ? "ti83plus.inc" : std::string();
    }
    return {};
}

std::optional<EquateTable> loadEquates(const std::string& dataDir, const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    const auto text = readWholeFile(dataDir + fileName);
    return text ? EquateTable::parse(*text) : EquateTable::missing(fileName);
}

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

// Origins are read as the 32-bit numbers their digits give.
Address originValue(const std::string& text) {
    return static_cast<std::int32_t>(leadingHexValue(text));
}

void reportUnsquishing(std::size_t total, RunObserver& observer, const RunProgress& progress) {
    observer.stopProgress();
    constexpr std::size_t kPiece = 1000;
    for (std::size_t done = 0; done < total && !observer.stopRequested();) {
        done += std::min(kPiece, total - done);
        observer.yield(progress);
        const auto percent = static_cast<long long>(static_cast<double>(done) / static_cast<double>(total) * 100);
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
        if (!outputNamesValid(r_.inputName, r_.outputs)) return refuse(RunEnd::InvalidNames, " Invalid File Name");
        observer_.setStatus("");
        errno = 0;
        const auto file = readWholeFile(r_.folder + r_.inputName);
        if (!file)
            return refuse(RunEnd::InvalidFile, "Cannot read " + r_.inputName + ": " + std::strerror(errno ? errno : EIO));
        const auto kind = detectProgramKind(*file, r_.inputName);
        if (kind && kind->detected) observer_.setStatus(kindStatusText(*kind));
        if (!kind) return refuse(RunEnd::InvalidFile, "Not a valid file!");
        if (kind->content != Content::MachineCode) return refuse(RunEnd::InvalidFile, kindStatusText(*kind));
        if (file->size() > link_layout::kLargestFile)
            return refuse(RunEnd::InvalidFile, "Too large for a calculator program: " + r_.inputName + " holds " +
                                                   std::to_string(file->size()) + " bytes");
        const std::string origin = originFor(*kind, r_.originText);
        if (const std::string problem = originProblem(origin); !problem.empty())
            return refuse(RunEnd::BadOrigin, problem);

        observer_.startClock();
        observer_.closeViewer();
        observer_.storeBrowserPosition();
        observer_.enterBusy();
        try {
            return disassembleAndWrite(*file, *kind, originValue(origin));
        } catch (const RunError& e) {
            return endWith(dynamic_cast<const InputRefused*>(&e) ? RunEnd::InvalidFile : RunEnd::Failed,
                           std::string("  ") + e.what());
        }
    }

private:
    RunResult disassembleAndWrite(const std::string& file, const ProgramKind& kind, Address origin) {
        observer_.setStatus("  Stripping Headers...");
        const ProgramImage image = readProgramImage(file, kind, r_.inputName);
        observer_.setStatus("");
        RunProgress progress{origin, origin, origin + static_cast<Address>(image.body.size()), 0,
                             r_.options.disassembly.findData};
        if (kind.squished) reportUnsquishing(image.body.size(), observer_, progress);
        observer_.setStatus("");
        if (observer_.stopRequested()) return endWith(RunEnd::Canceled, "  Disassembling Canceled");

        const InstructionTable table = InstructionTable::load(r_.dataDir + "tasm80.tab");
        const auto equates = loadEquates(r_.dataDir, includeFileFor(kind, r_.options));
        observer_.startProgress();
        progressRunning_ = true;
        PassReporter reporter(observer_, progress, r_.options.highSpeed);
        const auto listing = disassemble({image, origin, table, equates ? &*equates : nullptr, r_.options.disassembly},
                                         reporter);
        observer_.stopProgress();
        progressRunning_ = false;
        if (!listing) return endWith(RunEnd::Canceled, "  Disassembling Canceled");

        observer_.setStatus("Creating Labels...");
        Document doc = renderDocument(*listing, r_.options.disassembly.dataFormat, timestampNow());
        const std::string folder = r_.outputDir.empty() ? r_.folder : r_.outputDir;
        OutputFiles outputs;
        outputs.add(folder + r_.outputs.listing, std::move(doc.listing));
        outputs.add(folder + r_.outputs.source, std::move(doc.source));
        if (kind.squished && r_.options.saveUnsquished) outputs.add(folder + r_.outputs.unsquished, hexTextOf(image.body));
        outputs.commit();
        const RunResult done = endWith(RunEnd::Done, "  Done Disassembling");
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

bool outputNamesValid(const std::string& inputName, const OutputNames& n) {
    auto hasDot = [](const std::string& name) { return name.find('.') != std::string::npos; };
    return hasDot(n.listing) && hasDot(n.source) && hasDot(n.unsquished) && inputName != n.listing &&
           inputName != n.source && inputName != n.unsquished && n.listing != n.source &&
           n.unsquished != n.listing && n.unsquished != n.source;
}

RunResult startCommand(const RunRequest& request, RunObserver& observer) { return Run(request, observer).start(); }

}  // namespace kestrel
