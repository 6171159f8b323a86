/*
 * Turns argv into CliOptions and builds the --help text from two sources: the command's own flags,
 * kept in two constexpr tables whose entries carry their own setters, and the shared option table,
 * whose rows list flag forms. parseOptions looks each argument up among the command flags first,
 * then among the option table's forms. Option-table values collect in an OptionValues that starts
 * from commandLineValues() and becomes RunOptions only once all of argv is read, after which the
 * checks that span several flags run. usageText walks the same tables, so --help shows naming
 * flags, then option rows, then command flags.
 */
#include "cli/options.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "run/option_table.h"

namespace kestrel {

namespace {

// A flag of the command itself, not of an option of the run.
struct CommandFlag {
    std::string_view flag;
    std::string_view alias;      // a short form ("-q"), or empty
    // A non-empty valueName is what makes parseOptions read a value for the flag, either attached
    // after '=' or from the next argument.
    std::string_view valueName;  // "HEX" when it takes a value, else empty
    std::string_view help;       // lines split by '\n'
    // Receives the value that was read, or an empty string for a flag that takes none; the setters
    // of such flags ignore it.
    void (*take)(CliOptions& out, std::string value);
};

// Before the options' flags in --help.
constexpr CommandFlag kNamingFlags[] = {
    {"--org", {}, "HEX", "load origin (kind detection may replace it)",
     [](CliOptions& o, std::string v) { o.org = std::move(v); }},
    {"--list", {}, "NAME", "listing file name (default: base name + .lst)",
     [](CliOptions& o, std::string v) { o.list = std::move(v); }},
    {"--source", {}, "NAME", "source file name (default: base name + .z80)",
     [](CliOptions& o, std::string v) { o.source = std::move(v); }},
    {"--unsquished", {}, "NAME",
     "unsquished text name (default: base name + .txt)\n(a NAME goes beside the input; a path with a\n"
     "folder part is taken from the current folder)",
     [](CliOptions& o, std::string v) { o.unsquished = std::move(v); }},
    {"--symbols", {}, "FILE",
     "the symbol file to read and write (default: the\ninput's name with .sym, beside the source; a\n"
     "FILE is placed as the names above)",
     [](CliOptions& o, std::string v) { o.symbols = std::move(v); }},
    {"--raw", {}, {},
     "read each input as the program's bytes alone (an\nassembler's output, a memory dump); needs --org",
     [](CliOptions& o, std::string) { o.raw = true; }},
    {"--model", {}, "MODEL", "the calculator of a --raw program: 83p (default),\n84p, 83 or 82",
     [](CliOptions& o, std::string v) { o.model = std::move(v); }},
    {"--no-clobber", "-n", {},
     "replace no existing output: an input whose\noutput exists is left out, and that is no error",
     [](CliOptions& o, std::string) { o.noClobber = true; }},
};

// After the options' flags in --help.
constexpr CommandFlag kCommandFlags[] = {
    {"--data-dir", {}, "DIR", "where tasm80.tab and the include files are",
     [](CliOptions& o, std::string v) { o.dataDir = std::move(v); }},
    {"--recursive", "-r", {},
     "take every calculator file in the folders given\n(and below), then print a summary table",
     [](CliOptions& o, std::string) { o.recursive = true; }},
    {"--summary", {}, "FILE", "write the summary table to FILE as TSV",
     [](CliOptions& o, std::string v) { o.summary = std::move(v); }},
    {"--quiet", "-q", {}, "print errors only", [](CliOptions& o, std::string) { o.quiet = true; }},
    {"--help", "-h", {}, "show this text", [](CliOptions& o, std::string) { o.help = true; }},
    {"--version", {}, {}, "show the version", [](CliOptions& o, std::string) { o.version = true; }},
};

// The naming flags are searched before the command flags, and each flag matches by its long form
// or its alias. The non-empty test matters: without it, an empty argument would match the first
// flag that has no alias (--org).
const CommandFlag* commandFlag(std::string_view arg) {
    using Flags = std::span<const CommandFlag>;
    for (const Flags flags : {Flags(kNamingFlags), Flags(kCommandFlags)})
        for (const CommandFlag& f : flags)
            if (arg == f.flag || (!f.alias.empty() && arg == f.alias)) return &f;
    return nullptr;
}

// The option table's forms of one flag, in the table's order.
struct FormOf {
    const OptionRow* row;
    const FlagForm* form;
};

// Gathers every form in the whole option table whose flag text equals the argument, so a flag such
// as --data yields one form for each of its words. An empty result means the argument is no
// option-table flag.
std::vector<FormOf> formsOf(std::string_view flag) {
    std::vector<FormOf> forms;
    for (const OptionRow& row : optionTable())
        for (const FlagForm& form : row.flags)
            if (form.flag == flag) forms.push_back({&row, &form});
    return forms;
}

// The words a flag takes, each once: {"hex", "dec", "bin"}.
std::vector<std::string_view> wordsOf(const std::vector<FormOf>& forms) {
    // Keeps the order in which words are first seen, so an error message lists them in the table's
    // order.
    std::vector<std::string_view> words;
    for (const FormOf& f : forms)
        if (std::ranges::find(words, f.form->word) == words.end()) words.push_back(f.form->word);
    return words;
}

// "hex, dec or bin"
std::string wordList(const std::vector<std::string_view>& words) {
    // For {"hex", "dec", "bin"}, the word at i=1 is preceded by ", " and the word at i=2 by " or
    // ", giving "hex, dec or bin". Two words give "a or b", and a single word stands alone.
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
        list += words[i];
    }
    return list;
}

// Sets the values a flag's forms give; the word picks the forms of a flag
// that takes one.
bool takeOptionFlag(const std::vector<FormOf>& forms, const std::string& flag, const std::string* word,
                    OptionValues& values, std::string& error) {
    // With word null (a flag that takes no word), every form applies. With a word, only the forms
    // carrying that word apply, and a later form for the same row overwrites an earlier one. If no
    // form matches, the call fails with a message such as "--data takes hex, dec or bin".
    bool taken = false;
    for (const FormOf& f : forms)
        if (!word || f.form->word == *word) {
            values[f.row->id] = f.form->value;
            taken = true;
        }
    if (!taken) error = flag + " takes " + wordList(wordsOf(forms));
    return taken;
}

// "  --data hex|dec|bin     how data bytes are written": the description
// from the 26th column, on a line of its own below a longer usage.
void addHelp(std::string& text, const std::string& usage, std::string_view help) {
    // kColumn is zero-based, so the text starts in the 26th column. A line of 25 or more
    // characters ("  " plus a usage of 23 or more) would leave no space before the text, so it
    // goes on a line of its own, and the text follows on a fully padded line.
    constexpr std::size_t kColumn = 25;
    std::string line = "  " + usage;
    if (line.size() + 1 > kColumn) {
        text += line + '\n';
        line.clear();
    }
    // The test start <= size means an empty help still prints one padded line, and a help ending
    // in '\n' prints an empty last line. When find returns npos, min turns it into the size, and
    // start then passes the size, which ends the loop. Only the first line carries the usage.
    for (std::size_t start = 0; start <= help.size();) {
        const std::size_t end = std::min(help.find('\n', start), help.size());
        line.resize(kColumn, ' ');
        text += line;
        text += help.substr(start, end - start);
        text += '\n';
        line.clear();
        start = end + 1;
    }
}

// The usage is the flag followed by its value name, such as "--org HEX"; aliases such as -q are
// not printed here.
void addCommandHelp(std::string& text, std::span<const CommandFlag> flags) {
    for (const CommandFlag& f : flags) {
        std::string usage(f.flag);
        if (!f.valueName.empty()) usage += " " + std::string(f.valueName);
        addHelp(text, usage, f.help);
    }
}

// "--trace, --no-trace" or "--data hex|dec|bin".
std::string optionUsage(const OptionRow& row) {
    // A form whose flag already appears in the usage and that takes a word only adds "|word", so
    // --data hex, --data dec and --data bin give "--data hex|dec|bin". Any other form is joined on
    // with ", ".
    std::string usage;
    for (const FlagForm& form : row.flags) {
        if (usage.find(form.flag) != std::string::npos && !form.word.empty()) {
            usage += "|" + std::string(form.word);
            continue;
        }
        if (!usage.empty()) usage += ", ";
        usage += form.flag;
        if (!form.word.empty()) usage += " " + std::string(form.word);
    }
    return usage;
}

}  // namespace

// Uses "83p" when --model is absent. A name that modelOfRawName does not know also falls back to
// the TI-83 Plus here.
Calculator rawModelOf(const CliOptions& options) {
    const CalculatorModel* model = modelOfRawName(options.model.value_or("83p"));
    return model ? model->calculator : Calculator::TI83Plus;
}

std::string usageText() {
    std::string text =
        "Usage: kestrel-cli [OPTIONS] FILE|FOLDER...\n"
        "Disassembles TI-82, TI-83, TI-83 Plus and TI-84 Plus CE programs (.82p .83p\n"
        ".8xp, groups .82g .83g .8xg) into a TASM source (.z80; spasm-ng for the CE's\n"
        "eZ80) and a listing (.lst) beside each input file; with -r a folder is\n"
        "walked and every calculator file in it taken.\n"
        "\n";
    // The help follows a fixed order: naming flags, then option-table rows that have help text,
    // then the command's own flags.
    addCommandHelp(text, kNamingFlags);
    // A row whose flags an earlier row describes has no text of its own.
    for (const OptionRow& row : optionTable())
        if (!row.flags.empty() && !row.help.empty()) addHelp(text, optionUsage(row), row.help);
    addCommandHelp(text, kCommandFlags);
    text += "An option's value may also follow it after \"=\" (--org=9D95).\n";
    return text;
}

bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error) {
    // The values start from the command line's defaults and are turned into RunOptions only after
    // the loop, so a later flag for the same row wins over an earlier one.
    OptionValues values = commandLineValues();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // --org=9D95 is --org 9D95.
        std::optional<std::string> attached;
        // Only an argument starting with "--" is split, and only at its first '=': "--org=9D95"
        // becomes "--org" with "9D95" attached. "-q=x" stays whole and is reported as an unknown
        // option.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            attached = arg.substr(eq + 1);
            arg.resize(eq);
        }
        // Uses the attached value first and clears it, which is how the check at the loop's end
        // knows it was used. Otherwise it takes the next argument even if that starts with '-';
        // when none is left, the error is "--org needs a value".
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
        // The forms are looked up before the command flags, but a command flag wins when an
        // argument matches both.
        const std::vector<FormOf> forms = formsOf(arg);
        if (const CommandFlag* flag = commandFlag(arg)) {
            if (!flag->valueName.empty() && !value(v)) return false;
            flag->take(out, std::move(v));
        } else if (!forms.empty()) {
            // Only the first form decides whether the flag takes a word; takeOptionFlag then picks
            // the forms that carry that word.
            const bool takesWord = !forms.front().form->word.empty();
            if (takesWord && !value(v)) return false;
            if (!takeOptionFlag(forms, arg, takesWord ? &v : nullptr, values, error)) return false;
        } else if (arg == "--" && !attached) {
            for (++i; i < argc; ++i) out.files.push_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else {
            out.files.push_back(arg);
        }
        // An attached value left over here belongs to a flag that takes none, such as --quiet=1.
        // That flag's setter has already run, but returning false fails the whole parse.
        if (attached) {
            error = arg + " takes no value";
            return false;
        }
    }
    // The checks below need the whole command line, since --model and --raw may come in either
    // order. An unknown model name is reported before a missing --raw.
    out.options = runOptionsFrom(values);
    if (out.model && !modelOfRawName(*out.model)) {
        error = "--model takes 83p, 84p, 83 or 82";
        return false;
    }
    if (out.model && !out.raw) {
        error = "--model is for --raw";
        return false;
    }
    if (out.raw && !out.org) {
        error = "--raw needs --org ADDR: where the program's first byte is loaded";
        return false;
    }
    // --help or --version with no files is accepted; otherwise at least one file is required.
    if (out.files.empty() && !out.help && !out.version) {
        error = "no input file";
        return false;
    }
    return true;
}

}  // namespace kestrel
