/*
 * Carries a run request from its checks to written outputs in two stages. acceptRun reads the
 * input and sorts it into one of three shapes: a single program, the programs of a link file with
 * several variables, or the pages of a Flash application. acceptProgram checks each one's kind,
 * origin, outputs and damage. makeRun then drives one Run per accepted program, which strips
 * headers, disassembles through a PassReport feeding the shared RunReport, renders the document
 * and commits the outputs. Each refusal comes back as a RunResult that carries the warnings kept
 * so far.
 */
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
#include "disasm/program_summary.h"
#include "isa/address_space.h"
#include "link/link_damage.h"
#include "link/link_variables.h"
#include "link/program_image.h"
#include "render/dialect.h"
#include "render/document.h"
#include "render/symbol_file_text.h"
#include "run/data_dir.h"
#include "run/include_file.h"
#include "run/output_paths.h"
#include "run/selection.h"
#include "run/symbol_file.h"

namespace kestrel {

namespace {

// The trailer's time: SOURCE_DATE_EPOCH when it is set, for outputs that
// are the same on every run.
Timestamp timestampNow() {
    // The variable is used only when it is set and non-empty and strtoll consumes all of it: "123"
    // is taken, while "12x" falls back to the current time. The flag records which source was
    // used.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long t = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0') return {static_cast<std::time_t>(t), true};
    }
    return {std::time(nullptr), false};
}

// Puts "; " only between items: {"a", "b"} gives "a; b", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& phrases) {
    std::string out;
    for (const std::string& p : phrases) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// The status says the percentage of the unsquished text at most every
// tenth, so that a large program makes ten lines on a command line, not one
// a kilobyte; Stop is checked every piece.
void reportUnsquishing(std::size_t total, RunReport& report) {
    constexpr std::size_t kPiece = 1000;
    long long said = -1;
    // Stop is checked before each piece, and a zero total says nothing.
    for (std::size_t done = 0; done < total && !report.stopRequested();) {
        done += std::min(kPiece, total - done);
        // The percentage is truncated, so 999 of 1000 bytes reads 99 %.
        const auto percent = static_cast<long long>(static_cast<double>(done) / static_cast<double>(total) * 100);
        // A line is skipped when its tens digit equals that of the last line said and the end is
        // not yet reached. With a total of 25000 bytes, 4 % is said, 8 % is skipped and 12 % is
        // said. The last piece always says 100 %.
        if (said >= 0 && percent / 10 == said / 10 && done < total) continue;
        said = percent;
        report.status("  Unsquishing   " + std::to_string(percent) + " %");
    }
}

// The disassembly's observer: where it stands, Stop, and a missing include
// file, passed on to the run's report.
class PassReport : public PassObserver {
public:
    // Forwards pass events to the report; passEnded sets pass 0, the value RunProgress holds
    // outside the passes.
    explicit PassReport(RunReport& report) : report_(report) {}
    bool stopRequested() override { return report_.stopRequested(); }
    void passStarted(int pass) override { report_.setPass(pass); }
    void reached(Address pc, int) override { report_.reached(pc); }
    void passEnded(int) override { report_.setPass(0); }
    void equatesMissing(const std::string& fileName) override {
        // Kept as a warning, so it also appears in the run's result.
        report_.warn("  Include file " + fileName + " not found: no equates");
    }

private:
    RunReport& report_;
};

// Says the text as a status line and returns it with every warning kept so far, so a refusal still
// carries the warnings said before it.
RunResult refuse(RunReport& report, RunEnd end, const std::string& text) {
    report.status(text);
    return {.end = end, .message = text, .warnings = report.warnings()};
}

}  // namespace

namespace {

// The checks of one program: its kind, origin and outputs.
std::variant<RunResult, AcceptedProgram> acceptProgram(const RunRequest& r, std::string file,
                                                       const std::optional<ProgramKind>& kind,
                                                       RunReport& report) {
    if (!kind) return refuse(report, RunEnd::InvalidFile, "Not a valid file!");
    // A program that is no machine code is refused with its kind's text, said once.
    if (kind->content != Content::MachineCode) return refuse(report, RunEnd::InvalidFile, kindStatusText(*kind));
    // Counts this program's own check warnings, which tallyOf adds to the warnings of its run.
    std::size_t warnings = 0;
    const auto warn = [&](const std::string& text) {
        report.warn(text);
        ++warnings;
    };
    // Only a detected, non-raw kind is announced here; a kind that is not machine code was already
    // said through refuse above.
    if (kind->detected && !kind->raw) report.status(kindStatusText(*kind));
    if (const std::string note = extensionNote(*kind); !note.empty()) warn("  " + r.inputName + ": " + note);
    // A typed origin is first checked strictly, rejecting empty text and inner blanks, before the
    // kind may replace it.
    if (r.originTyped)
        if (const std::string problem = typedOriginProblem(r.originText); !problem.empty())
            return refuse(report, RunEnd::BadOrigin, problem);
    // A kind with its own origin overrides the typed text.
    std::string origin = originFor(*kind, r.originText);
    if (const std::string problem = originProblem(origin); !problem.empty())
        return refuse(report, RunEnd::BadOrigin, problem);
    // Compares parsed values rather than texts, so a typed origin equal in value to the kind's
    // gives no warning.
    if (r.originTyped && originValue(origin) != originValue(r.originText))
        warn("  Origin " + r.originText + " not used: this kind of program is loaded at " + origin);
    // The third path exists only for a squished program with saving unsquished text on;
    // disassembleAndWrite adds hex text only when there are more than two paths.
    std::vector<std::string> outputs = outputPaths(r, kind->squished && r.options.saveUnsquished);
    const std::string symbolPath = r.options.useSymbolFile ? symbolFilePath(r) : std::string();
    if (const auto kept = keptOutputs(r, outputs, symbolPath)) return refuse(report, kept->end, kept->message);
    // Raw kinds skip the link-file damage check.
    if (!kind->raw)
        if (const auto damage = linkFileDamage(file); !damage.empty())
            warn("  " + r.inputName + " is damaged: " + joined(damage));
    return AcceptedProgram{r, std::move(file), *kind, std::move(origin), std::move(outputs), warnings};
}

// A file of several variables: each program in it is a run of its own, on
// the variable made a file of its own; the rest are named and skipped.
std::variant<RunResult, AcceptedRun> acceptGroup(const RunRequest& r, const std::string& file,
                                                 const std::vector<LinkVariable>& variables, RunReport& report) {
    AcceptedRun run;
    if (const auto damage = linkFileDamage(file, true); !damage.empty())
        report.warn("  " + r.inputName + " is damaged: " + joined(damage));
    // The number of programs decides whether members get their own names; a lone program keeps the
    // request's member.
    const auto programs = std::ranges::count_if(variables, isProgramVariable);
    std::vector<std::string> members;
    for (const LinkVariable& variable : variables) {
        if (!isProgramVariable(variable)) {
            run.skipped.push_back(variable.name + " (" + variableTypeText(variable.type) + ")");
            continue;
        }
        RunRequest member = r;
        // Two programs of one name would write one set of outputs: the
        // second gets its place in the file after its name.
        if (programs > 1)
            member.member = std::ranges::find(members, variable.name) == members.end()
                                ? variable.name
                                : variable.name + "-" + std::to_string(members.size() + 1);
        members.push_back(member.member);
        report.status("Program " + variable.name + " of " + r.inputName);
        // Each program is cut into a file of its own and detected on its own before the usual
        // checks.
        std::string single = singleVariableFile(file, variable);
        const auto kind = detectProgramKind(single, r.inputName);
        auto accepted = acceptProgram(member, std::move(single), kind, report);
        if (auto* program = std::get_if<AcceptedProgram>(&accepted)) {
            run.programs.push_back(std::move(*program));
        } else if (auto& refused = std::get<RunResult>(accepted); refused.end == RunEnd::InvalidFile) {
            run.skipped.push_back(variable.name + " (" + refused.message + ")");
        } else {
            return std::move(refused);
        }
    }
    if (!run.skipped.empty()) report.status("  Skipped in " + r.inputName + ": " + someNames(run.skipped));
    // A group whose variables were all skipped is refused as a whole.
    if (run.programs.empty())
        return refuse(report, RunEnd::InvalidFile, "No machine-code program in " + r.inputName);
    return run;
}

// A Flash application: each page a run of its own at 4000h, its outputs
// named by the page (APP.page0.z80), so that each page assembles alone.
std::variant<RunResult, AcceptedRun> acceptApplication(const RunRequest& r, std::string_view file,
                                                       RunReport& report) {
    const FlashFile app = readFlashFile(file, r.inputName);
    if (!app.problem.empty()) return refuse(report, RunEnd::InvalidFile, app.problem);
    report.status(flashFileText(app));
    AcceptedRun run;
    // One branch table, built from the first page and the page count, is given to every page's
    // kind.
    const auto table = branchTable(app.pages.front().bytes, app.pages.size());
    for (const FlashPage& page : app.pages) {
        RunRequest member = r;
        // The member name puts the page number into each output name.
        member.member = "page" + std::to_string(page.number);
        ProgramKind kind;
        kind.calculator = app.calculator;
        kind.raw = true;
        kind.origin = hexDigits(kFlashPageStart, 4);
        kind.flashPage = page.number;
        kind.branchTable = table;
        auto accepted =
            acceptProgram(member, std::string(page.bytes.begin(), page.bytes.end()), kind, report);
        // The first refused page ends the whole application.
        if (auto* refused = std::get_if<RunResult>(&accepted)) return std::move(*refused);
        run.programs.push_back(std::move(std::get<AcceptedProgram>(accepted)));
    }
    return run;
}

}  // namespace

std::variant<RunResult, AcceptedRun> acceptRun(const RunRequest& r, RunReport& report) {
    // Checks run cheapest first: the selection, then the output names, and only then a read of the
    // file.
    if (r.inputName.empty()) return refuse(report, RunEnd::NoSelection, "Please select a file!");
    if (const std::string problem = outputNamesProblem(r.inputName, r.outputs, r.options.saveUnsquished);
        !problem.empty())
        return refuse(report, RunEnd::InvalidNames, " Invalid File Name: " + problem);
    report.status("");
    FileRead read = readInput(r.folder + r.inputName);
    if (read.outcome != FileRead::Outcome::Read)
        return refuse(report, RunEnd::InvalidFile, unreadableText(read, r.inputName));
    std::optional<ProgramKind> kind;
    // A raw model skips detection. Flash files and multi-variable groups are sorted out before
    // single detection, so a link file with one variable or none falls through to
    // detectProgramKind.
    if (r.rawModel) {
        kind = rawProgramKind(read.content, *r.rawModel);
    } else if (isFlashFile(read.content)) {
        return acceptApplication(r, read.content, report);
    } else if (const auto variables = linkVariables(read.content); variables.size() > 1) {
        return acceptGroup(r, read.content, variables, report);
    } else {
        kind = detectProgramKind(read.content, r.inputName);
    }
    auto accepted = acceptProgram(r, std::move(read.content), kind, report);
    if (auto* refused = std::get_if<RunResult>(&accepted)) return std::move(*refused);
    // A single program has no skipped variables.
    return AcceptedRun{{std::move(std::get<AcceptedProgram>(accepted))}, {}};
}

namespace {

class Run {
public:
    // warningsBefore_ marks where this program's warnings begin in the shared report.
    Run(const AcceptedProgram& run, RunReport& report, DataFiles& data)
        : r_(run.request), run_(run), report_(report), data_(data), warningsBefore_(report.warnings().size()) {}

    RunResult make() {
        try {
            return disassembleAndWrite();
        } catch (const RunError& e) {
            return endWith(dynamic_cast<const InputRefused*>(&e) ? RunEnd::InvalidFile : RunEnd::Failed,
                           std::string("  ") + e.what());
        }
    }

private:
    RunResult disassembleAndWrite() {
        const ProgramKind& kind = run_.kind;
        report_.status("  Stripping Headers...");
        const ProgramImage image = readProgramImage(run_.file, kind, r_.inputName);
        report_.status("");
        const CalculatorModel& model = calculatorModel(kind.calculator);
        const auto [set, mode] = processorSet(model.processor);
        // Room is checked on the typed origin and the body size before the bytes loaded ahead of
        // the origin are subtracted.
        if (const std::string problem = originRoomProblem(run_.originText, image.body.size(), mode); !problem.empty())
            return endWith(RunEnd::BadOrigin, problem);
        // The body starts where the bytes before the origin are loaded (a
        // CrASH program's origin is always 9104h).
        const Address origin = originValue(run_.originText) - static_cast<Address>(image.beforeOrigin);
        // The span ends one past the body, so the progress line reaches 100 % at the last byte.
        report_.setSpan(origin, origin + static_cast<Address>(image.body.size()), r_.options.disassembly.findData);
        if (kind.squished) reportUnsquishing(image.body.size(), report_);
        report_.status("");
        // Stop can arrive during unsquishing, so it is checked once more before any data file is
        // loaded.
        if (report_.stopRequested()) return endWith(RunEnd::Canceled, "  Disassembling Canceled");

        const InstructionTable& table = data_.table(set);
        const IncludeFile& include = data_.include(includeFileFor(kind, r_.options));
        // A missing include file only warns; the run goes on without equates.
        if (!include.equates && !include.problem.empty())
            report_.warn("  Include file " + include.name + " " + include.problem + ": no equates");
        SymbolFile symbols = readSymbolFile(r_);
        fitToProgram(symbols, origin, image.body.size(), include.equates ? &*include.equates : nullptr);
        for (const std::string& note : symbols.notes) report_.warn(note);
        PassReport passes(report_);
        // An empty symbol list is passed as null rather than as an empty list.
        const auto listing = disassemble({image, origin, table, include.equates ? &*include.equates : nullptr,
                                          r_.options.disassembly, symbols.entries.empty() ? nullptr : &symbols.entries, mode},
                                         passes);
        // The disassembler signals a stop by returning no listing.
        if (!listing) return endWith(RunEnd::Canceled, "  Disassembling Canceled");

        report_.status("Creating Labels...");
        const ProgramSummary summary = summarizeProgram(*listing, kind);
        // An application's page is no program: no tokens open it.
        const SourceForm form{r_.options.disassembly.dataFormat, syntaxFor(mode),
                              kind.flashPage ? std::nullopt : model.assemblyTokens,
                              include.equates ? include.name : "", r_.lineMap, &summary, r_.options.sourceReferences,
                              kind.flashPage};
        Document doc = renderDocument(*listing, form, timestampNow());
        const std::vector<std::string>& paths = run_.outputs;
        OutputFiles outputs;
        // Paths are ordered listing, source, then the optional unsquished hex text.
        outputs.add(paths[0], std::move(doc.listing));
        outputs.add(paths[1], std::move(doc.source));
        if (paths.size() > 2) outputs.add(paths[2], hexTextOf(image.body));
        if (symbols.writable)
            if (const std::string note =
                    addWriteBack(symbols, symbolFileText(symbols.previous, *listing, r_.inputName), outputs);
                !note.empty())
                report_.warn(note);
        // Nothing is written until commit, which checks Stop; a stopped commit ends the run as
        // Canceled.
        const OutputFiles::Outcome committed = outputs.commit([this] { return report_.stopRequested(); });
        if (committed.stopped) return endWith(RunEnd::Canceled, "  Disassembling Canceled");
        for (const std::string& warning : committed.warnings) report_.warn("  " + warning);
        RunResult done = endWith(RunEnd::Done, "  Done Disassembling" + include.doneNote());
        for (const std::string& path : paths) done.written.push_back(sameFileKey(path));
        done.includeFile = include.name;
        done.lines = std::move(doc.map);
        // The program bytes and their start are returned only when a line map was requested.
        if (r_.lineMap) {
            done.program = image.body;
            done.programStart = origin;
        }
        done.programs.push_back(tallyOf(*listing, image));
        return done;
    }

    ProgramTally tallyOf(const Listing& listing, const ProgramImage& image) const {
        ProgramTally tally{r_.member, run_.kind, image.body.size()};
        if (listing.traced) {
            tally.code = listing.traced->code;
            tally.data = listing.traced->data;
            tally.undecided = listing.traced->unknown;
        } else {
            tally.data = listing.dataByteCount;
            tally.code = image.body.size() - std::min(image.body.size(), listing.dataByteCount);
        }
        // Every warning said for this program: its checks' and its run's,
        // the include file's missing included.
        tally.warnings = run_.warnings + report_.warnings().size() - warningsBefore_;
        return tally;
    }

    RunResult endWith(RunEnd end, const std::string& text) { return refuse(report_, end, text); }

    // The options' syntax, when its assembler takes the mode's
    // instructions; else spasm-ng's (TASM has no eZ80), as the status says.
    SourceSyntax syntaxFor(Mode mode) const {
        // The chosen syntax stays unless the mode is Adl and that dialect lacks eZ80; in that case
        // the Spasm syntax is used and a status line says so.
        if (mode != Mode::Adl || dialectOf(r_.options.syntax).ez80) return r_.options.syntax;
        report_.status("  TASM has no eZ80 instructions: the source is written for spasm-ng");
        return SourceSyntax::Spasm;
    }

    const RunRequest& r_;
    const AcceptedProgram& run_;
    RunReport& report_;
    DataFiles& data_;
    std::size_t warningsBefore_;  // the report's warnings when this program's run began
};

}  // namespace

Address originValue(const std::string& text) {
    // Parses the leading hex digits and narrows them through a 32-bit signed value.
    return static_cast<std::int32_t>(leadingHexValue(text));
}

std::string originRoomProblem(const std::string& text, std::size_t size, Mode mode) {
    const auto origin = static_cast<Address>(leadingHexValue(text));
    const Address space = addressSpace(mode);
    // Both the origin and its end must fit. With a space of 10000h, 256 bytes at FF00h end exactly
    // at 10000h and pass, while 257 bytes fail.
    if (origin < space && origin + static_cast<Address>(size) <= space) return {};
    return "Origin too high: a program of " + std::to_string(size) + " bytes at " + hexDigits(origin) +
           " runs past " + hexDigits(space - 1);
}

std::string originProblem(const std::string& text) {
    // Blanks anywhere are skipped, and an h or H counts as a suffix only after at least one digit
    // and before trailing blanks. "9D95h" passes, "9Dh5" fails at the h, empty text passes with no
    // digits, and nine digits are too long.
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
    // An all-blank typed origin is refused, although originProblem lets it pass.
    if (first == std::string::npos) return "Origin is empty: no hexadecimal digits";
    // A blank before the last character makes two words: "9D 95" and "9D95 h" both fail.
    if (text.find_first_of(" \t\n", first) < last) return "Origin is not a hexadecimal number: " + text;
    return {};
}

RunResult makeRun(const RunRequest& request, const AcceptedRun& run, RunReport& report) {
    // A data-file set of its own is built on each call but used only when the request brings none.
    DataFiles ownData(request.dataDir);
    DataFiles& data = request.dataFiles ? *request.dataFiles : ownData;
    RunResult all;
    all.end = RunEnd::Done;
    all.skipped = run.skipped;
    for (const AcceptedProgram& program : run.programs) {
        if (run.programs.size() > 1) report.status("Program " + program.request.member + " of " + program.request.inputName);
        RunResult one = Run(program, report, data).make();
        all.written.insert(all.written.end(), one.written.begin(), one.written.end());
        all.programs.insert(all.programs.end(), one.programs.begin(), one.programs.end());
        all.message = one.message;
        // The end, include file, line map and program are copied from each program while every run
        // so far has ended Done. They stay fixed at the first run that did not, so a later success
        // cannot hide a failure. The message is always the last program's.
        if (all.end == RunEnd::Done) {
            all.end = one.end;
            all.includeFile = one.includeFile;
            all.lines = std::move(one.lines);
            all.program = std::move(one.program);
            all.programStart = one.programStart;
        }
        // A cancel stops the remaining programs and overrides an earlier failure as the end.
        if (one.end == RunEnd::Canceled) {
            all.end = RunEnd::Canceled;
            break;
        }
    }
    // The result carries every warning kept during acceptance and all the runs.
    all.warnings = report.warnings();
    return all;
}

RunResult startCommand(const RunRequest& request, RunReport& report) {
    auto accepted = acceptRun(request, report);
    // The first refusal from acceptance is returned without running anything.
    if (auto* refused = std::get_if<RunResult>(&accepted)) return std::move(*refused);
    return makeRun(request, std::get<AcceptedRun>(accepted), report);
}

}  // namespace kestrel
