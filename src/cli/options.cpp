#include "cli/options.h"

#include <utility>

namespace kestrel {

const char* const kUsage =
    "Usage: kestrel-cli [OPTIONS] FILE...\n"
    "Disassembles TI-82, TI-83 and TI-83 Plus programs (.82p .83p .8xp) into a\n"
    "TASM source (.z80) and a listing (.lst) beside each input file.\n"
    "\n"
    "  --org HEX              load origin (kind detection may replace it)\n"
    "  --list NAME            listing file name (default: base name + .lst)\n"
    "  --source NAME          source file name (default: base name + .z80)\n"
    "  --unsquished NAME      unsquished text name (default: base name + .txt)\n"
    "                         (a NAME goes beside the input; a path with a\n"
    "                         folder part is taken from the current folder)\n"
    "  --save-unsquished      keep the hexadecimal text of a squished program\n"
    "  --no-clobber           replace no existing output: an input whose\n"
    "                         output exists is left out, and that is no error\n"
    "  --no-find-data         do not look for data areas (one pass)\n"
    "  --no-find-strings      write data bytes as numbers only\n"
    "  --data hex|dec|bin     how data bytes are written (default hex)\n"
    "  --no-labels            keep addresses as numbers\n"
    "  --no-syscalls          decode the word after a system call (rst 28h and\n"
    "                         call 50h, CrASH call 8D74h) as instructions, not\n"
    "                         as a named word (.dw _ClrLCDFull)\n"
    "  --trace, --no-trace    follow the program's paths from its entry points\n"
    "                         and write every byte they reach as code (on)\n"
    "  --symbols FILE         the symbol file to read and write (default: the\n"
    "                         input's name with .sym, beside the source; a\n"
    "                         FILE is placed as the names above)\n"
    "  --no-symbols           neither read nor write a symbol file\n"
    "  --equates83 tiasm|squish|none\n"
    "                         include file for TI-83 programs (default tiasm)\n"
    "  --no-equates82         no equates for TI-82 programs\n"
    "  --no-equates83p        no equates for TI-83 Plus programs\n"
    "  --syntax tasm|spasm    the assembler the source is written for: TASM\n"
    "                         (default) or spasm-ng\n"
    "  --data-dir DIR         where tasm80.tab and the include files are\n"
    "  --quiet                print errors only\n"
    "  --help                 show this text\n"
    "  --version              show the version\n"
    "An option's value may also follow it after \"=\" (--org=9D95).\n";

RunOptions defaultOptions() {
    RunOptions o;
    o.highSpeed = true;
    o.showViewer = false;
    return o;
}

bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error) {
    out.options = defaultOptions();
    RunOptions& o = out.options;
    DisassemblyOptions& d = o.disassembly;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --org=9D95 is --org 9D95.
        std::optional<std::string> attached;
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            attached = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&](std::string& into) {
            if (attached) {
                into = *std::exchange(attached, std::nullopt);
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") out.help = true;
        else if (arg == "--version") out.version = true;
        else if (arg == "--quiet" || arg == "-q") out.quiet = true;
        else if (arg == "--no-clobber" || arg == "-n") out.noClobber = true;
        else if (arg == "--org") { if (!value(v)) return false; out.org = v; }
        else if (arg == "--list") { if (!value(v)) return false; out.list = v; }
        else if (arg == "--source") { if (!value(v)) return false; out.source = v; }
        else if (arg == "--unsquished") { if (!value(v)) return false; out.unsquished = v; }
        else if (arg == "--data-dir") { if (!value(out.dataDir)) return false; }
        else if (arg == "--symbols") { if (!value(v)) return false; out.symbols = v; }
        else if (arg == "--no-symbols") o.useSymbolFile = false;
        else if (arg == "--save-unsquished") o.saveUnsquished = true;
        else if (arg == "--no-find-data") d.findData = false;
        else if (arg == "--no-find-strings") d.findStrings = false;
        else if (arg == "--no-labels") d.labels = false;
        else if (arg == "--syscalls") d.systemCalls = true;
        else if (arg == "--no-syscalls") d.systemCalls = false;
        else if (arg == "--trace") d.traceCode = true;
        else if (arg == "--no-trace") d.traceCode = false;
        else if (arg == "--no-equates82") o.ti82Equates = false;
        else if (arg == "--no-equates83p") o.ti83PlusEquates = false;
        else if (arg == "--data") {
            if (!value(v)) return false;
            if (v == "hex") d.dataFormat = DataFormat::Hex;
            else if (v == "dec") d.dataFormat = DataFormat::Decimal;
            else if (v == "bin") d.dataFormat = DataFormat::Binary;
            else { error = "--data takes hex, dec or bin"; return false; }
        } else if (arg == "--syntax") {
            if (!value(v)) return false;
            if (v == "tasm") o.syntax = SourceSyntax::Tasm;
            else if (v == "spasm") o.syntax = SourceSyntax::Spasm;
            else { error = "--syntax takes tasm or spasm"; return false; }
        } else if (arg == "--equates83") {
            if (!value(v)) return false;
            if (v == "tiasm") o.ti83Equates = Ti83Equates::TiAsm;
            else if (v == "squish") o.ti83Equates = Ti83Equates::Squish;
            else if (v == "none") o.ti83Equates = Ti83Equates::None;
            else { error = "--equates83 takes tiasm, squish or none"; return false; }
        } else if (arg == "--" && !attached) {
            for (++i; i < argc; ++i) out.files.push_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            out.files.push_back(arg);
        }
        if (attached) {
            error = arg + " takes no value";
            return false;
        }
    }
    if (out.files.empty() && !out.help && !out.version) {
        error = "no input file";
        return false;
    }
    return true;
}

}  // namespace kestrel
