#include "cli/options.h"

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
    "  --save-unsquished      keep the hexadecimal text of a squished program\n"
    "  --no-find-data         do not look for data areas (one pass)\n"
    "  --no-find-strings      write data bytes as numbers only\n"
    "  --data hex|dec|bin     how data bytes are written (default hex)\n"
    "  --no-labels            keep addresses as numbers\n"
    "  --syscalls             TI-83 Plus: write the word after rst 28h as a\n"
    "                         named system call (.dw _ClrLCDFull)\n"
    "  --equates83 tiasm|squish|none\n"
    "                         include file for TI-83 programs (default tiasm)\n"
    "  --no-equates82         no equates for TI-82 programs\n"
    "  --no-equates83p        no equates for TI-83 Plus programs\n"
    "  --data-dir DIR         where tasm80.tab and the include files are\n"
    "  --quiet                print errors only\n"
    "  --help                 show this text\n"
    "  --version              show the version\n";

State defaultOptions() {
    State s;
    s.HighSpeed = kOn;
    s.FindDb = kOn;
    s.FindStrings = kOn;
    s.View = kOff;
    s.Labels = kOn;
    s.DataType = 1;
    s.UseTIASM = 1;
    s.Equates = kOn;
    s.Equates82 = kOn;
    s.Equates83p = kOn;
    s.Save = false;
    return s;
}

bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error) {
    out.defaults = defaultOptions();
    State& d = out.defaults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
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
        else if (arg == "--org") { if (!value(v)) return false; out.org = v; }
        else if (arg == "--list") { if (!value(v)) return false; out.list = v; }
        else if (arg == "--source") { if (!value(v)) return false; out.source = v; }
        else if (arg == "--unsquished") { if (!value(v)) return false; out.unsquished = v; }
        else if (arg == "--data-dir") { if (!value(out.dataDir)) return false; }
        else if (arg == "--save-unsquished") d.Save = true;
        else if (arg == "--no-find-data") d.FindDb = kOff;
        else if (arg == "--no-find-strings") d.FindStrings = kOff;
        else if (arg == "--no-labels") d.Labels = kOff;
        else if (arg == "--syscalls") d.SysCalls = kOn;
        else if (arg == "--no-equates82") d.Equates82 = kOff;
        else if (arg == "--no-equates83p") d.Equates83p = kOff;
        else if (arg == "--data") {
            if (!value(v)) return false;
            if (v == "hex") d.DataType = 1;
            else if (v == "dec") d.DataType = 2;
            else if (v == "bin") d.DataType = 3;
            else { error = "--data takes hex, dec or bin"; return false; }
        } else if (arg == "--equates83") {
            if (!value(v)) return false;
            if (v == "tiasm") { d.Equates = kOn; d.UseTIASM = 1; }
            else if (v == "squish") { d.Equates = kOn; d.UseTIASM = 0; }
            else if (v == "none") d.Equates = kOff;
            else { error = "--equates83 takes tiasm, squish or none"; return false; }
        } else if (arg == "--") {
            for (++i; i < argc; ++i) out.files.push_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            out.files.push_back(arg);
        }
    }
    if (out.files.empty() && !out.help && !out.version) {
        error = "no input file";
        return false;
    }
    return true;
}

}  // namespace kestrel
