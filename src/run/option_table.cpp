/*
 * Builds every option's row at compile time (menus, items, flag forms, settings key, filePlace,
 * two defaults and an apply function) and serves the rows to the rest of the program. optionRow
 * finds a row by indexing the array with the id's number, which the static_asserts below the table
 * make correct. designedValues and commandLineValues fill an OptionValues from a column of the
 * rows. runOptionsFrom turns OptionValues into RunOptions by calling each row's apply in table
 * order. The two TI-83 rows both write ti83Equates from the same pair of values, so their order
 * does not change the result.
 */
#include "run/option_table.h"

namespace kestrel {

namespace {

using enum OptionId;

// Folders link upward through parent, and only the options menu has none: "da82" leads to
// "daequates" and then to "options", three levels deep.
constexpr MenuFolder kOptionsMenu{"options", "&Options", nullptr};
constexpr MenuFolder kDataMenu{"datamenu", "&Data", &kOptionsMenu};
constexpr MenuFolder kPrintDataMenu{"printdata", "&Print Data as", &kDataMenu};
constexpr MenuFolder kEquatesMenu{"daequates", "&Equates", &kOptionsMenu};
constexpr MenuFolder kTi82Menu{"da82", "8&2", &kEquatesMenu};
constexpr MenuFolder kTi83Menu{"da83", "8&3", &kEquatesMenu};
constexpr MenuFolder kTi83PlusMenu{"da83p", "&83+", &kEquatesMenu};
constexpr MenuFolder kSyntaxMenu{"sourcesyntax", "S&ource Syntax", &kOptionsMenu};

// The enum values as plain ints, so items, flag forms and the designed and commandLine columns can
// hold them; the rows' apply functions cast them back, as in DataFormat(v[PrintDataAs]).
constexpr int kHex = static_cast<int>(DataFormat::Hex);
constexpr int kDecimal = static_cast<int>(DataFormat::Decimal);
constexpr int kBinary = static_cast<int>(DataFormat::Binary);
constexpr int kTasm = static_cast<int>(SourceSyntax::Tasm);
constexpr int kSpasm = static_cast<int>(SourceSyntax::Spasm);
// The TI-83 equate file as "UseTIASM" keeps it.
constexpr int kTiAsmFile = 1;
// Stored as OneZero under "UseTIASM", so " 0" in the settings file chooses squish.inc and " 1"
// chooses ti83asm.inc.
constexpr int kSquishFile = 0;

// Each switch has a single item of value 1, which is ticked while the option is 1. HighSpeed's row
// has a null apply, so no run reads it.
constexpr OptionItem kHighItem[] = {
    {"high", "&High Speed",
     "Kept as the settings have it: a run goes on beside the window and is as fast either way", 1, {}}};
constexpr OptionItem kSaveItem[] = {
    {"save", "&Save Unsquished File", "Keep the hexadecimal text of a squished program in its own file", 1, {}}};
constexpr OptionItem kViewItem[] = {{"view", "&View in Viewer", "Open the finished source in the viewer", 1, {}}};
constexpr OptionItem kFindDataItem[] = {
    {"finddb", "Find &Data", "Look for data areas among the code (one more pass)", 1, {}}};
constexpr OptionItem kFindStringsItem[] = {
    {"findstrings", "Find &Strings", "Write data that reads as text as strings", 1, {}}};
// The item values are DataFormat's own numbers, so ItemNumber stores the chosen format as that
// number.
constexpr OptionItem kDataItems[] = {
    {"dataash", "&Hex", "Write data bytes in hexadecimal (0FFh)", kHex, {}},
    {"dataasd", "&Decimal", "Write data bytes in decimal (255)", kDecimal, {}},
    {"dataasb", "&Binary", "Write data bytes in binary (11111111b)", kBinary, {}},
};
constexpr OptionItem kLabelsItem[] = {
    {"labs", "Use &Labels", "Name the addresses the program jumps to and reads (Label1, Str1)", 1, {}}};
constexpr OptionItem kSystemCallsItem[] = {
    {"syscalls", "&Name System Calls",
     "Write the word after a system call (rst 28h, call 50h, CrASH call 8D74h) as a named .dw", 1, {}}};
constexpr OptionItem kTraceItem[] = {
    {"trace", "&Trace Code",
     "Follow the program's paths from its entry points and write every byte they reach as code", 1, {}}};
constexpr OptionItem kSymbolFileItem[] = {
    {"symfile", "&Use Symbol File",
     "Read and write the program's symbol file (NAME.sym): your own names, comments and ranges", 1, {}}};
// A choice stored as a Flag: the two item values are 0 and 1, and on() treats any nonzero value as
// "Use Equates".
constexpr OptionItem kEquates82Items[] = {
    {"noequates82", "&None", "No system names for TI-82 programs", 0, {}},
    {"useti82", "Use &Equates", "Name TI-82 system addresses from 82.inc (oshell.inc for OShell programs)", 1, {}},
};
// A switch of its own, not one of the file choice: the file items keep
// their tick, greyed, while it is on.
constexpr OptionItem kEquates83Item[] = {{"noequates", "&None", "No system names for TI-83 programs", 0, {}}};
// The file items are greyed, not unticked, while Equates83 is 0, because the row names Equates83
// as enabledBy. EquateFile83 therefore keeps its value when equates are off.
constexpr OptionItem kEquateFile83Items[] = {
    {"useti", "Use \"&ti83asm.inc\"", "Name TI-83 system addresses from ti83asm.inc", kTiAsmFile, {}},
    {"usesquish", "Use \"&squish.inc\"", "Name TI-83 system addresses from squish.inc", kSquishFile, {}},
};
constexpr OptionItem kEquates83PlusItems[] = {
    {"noequates83p", "&None", "No system names for TI-83 Plus programs", 0, {}},
    {"useti83p", "Use &Equates", "Name TI-83 Plus system addresses from ti83plus.inc", 1, {}},
};
// The stored words "tasm" and "spasm" are what ItemWord writes, and read back in any case. Any
// other word falls back to the designed kTasm.
constexpr OptionItem kSyntaxItems[] = {
    {"syntaxtasm", "&TASM", "Write the source for TASM", kTasm, "tasm"},
    {"syntaxspasm", "&spasm-ng",
     "Write the source for spasm-ng: bcall() lines, and a TI-83 Plus program's calculator file header", kSpasm,
     "spasm"},
};

constexpr OptionItem kSourceReferencesItem[] = {
    {"xref", "Cross-&References in Source",
     "Write where each label is called, jumped to, read and written above it in the source too, not only in the listing",
     1, {}}};

// A flag alone sets its row to the form's value: --save-unsquished sets SaveUnsquished to 1, and
// --no-find-data sets FindData to 0.
constexpr FlagForm kSaveFlags[] = {{"--save-unsquished", {}, 1}};
constexpr FlagForm kFindDataFlags[] = {{"--no-find-data", {}, 0}};
constexpr FlagForm kFindStringsFlags[] = {{"--no-find-strings", {}, 0}};
// With a word, the form naming that word gives the value: "--data dec" sets PrintDataAs to
// kDecimal.
constexpr FlagForm kDataFlags[] = {{"--data", "hex", kHex}, {"--data", "dec", kDecimal}, {"--data", "bin", kBinary}};
constexpr FlagForm kLabelsFlags[] = {{"--no-labels", {}, 0}};
constexpr FlagForm kSystemCallsFlags[] = {{"--syscalls", {}, 1}, {"--no-syscalls", {}, 0}};
constexpr FlagForm kTraceFlags[] = {{"--trace", {}, 1}, {"--no-trace", {}, 0}};
constexpr FlagForm kSymbolFileFlags[] = {{"--no-symbols", {}, 0}};
constexpr FlagForm kEquates82Flags[] = {{"--no-equates82", {}, 0}};
// One flag for the two TI-83 options: a file turns the equates on again.
constexpr FlagForm kEquates83Flags[] = {{"--equates83", "tiasm", 1}, {"--equates83", "squish", 1}, {"--equates83", "none", 0}};
// The same "--equates83" flag also appears in kEquates83Flags. "--equates83 squish" sets Equates83
// to 1 and EquateFile83 to kSquishFile, so a file both chooses and re-enables.
constexpr FlagForm kEquateFile83Flags[] = {{"--equates83", "tiasm", kTiAsmFile}, {"--equates83", "squish", kSquishFile}};
constexpr FlagForm kEquates83PlusFlags[] = {{"--no-equates83p", {}, 0}};
constexpr FlagForm kSourceReferencesFlags[] = {{"--xref", {}, 1}};
constexpr FlagForm kSyntaxFlags[] = {{"--syntax", "tasm", kTasm}, {"--syntax", "spasm", kSpasm}};

// Equates83 off gives None whatever file is chosen. Otherwise a file value of 1 gives TiAsm and
// any other value gives Squish. Example: Equates83 = 1 and EquateFile83 = 0 give Squish; Equates83
// = 0 and EquateFile83 = 1 give None.
Ti83Equates ti83EquatesOf(const OptionValues& v) {
    if (!v.on(Equates83)) return Ti83Equates::None;
    return v[EquateFile83] == kTiAsmFile ? Ti83Equates::TiAsm : Ti83Equates::Squish;
}

// In the order of the menus.
constexpr OptionRow kOptionRows[] = {
    {HighSpeed, OptionKind::Switch, &kOptionsMenu, kHighItem, {}, true, "HighSpeed", StoredForm::Flag, 1, {}, {}, 0,
     1, nullptr},
    {SaveUnsquished, OptionKind::Switch, &kOptionsMenu, kSaveItem, {}, false, "Save", StoredForm::TrueFalse, 4,
     kSaveFlags, "keep the hexadecimal text of a squished program", 0, 0,
     [](RunOptions& o, const OptionValues& v) { o.saveUnsquished = v.on(SaveUnsquished); }},
    {View, OptionKind::Switch, &kOptionsMenu, kViewItem, {}, false, "View", StoredForm::ExactlyMinusOne, 3, {}, {}, 1,
     0, [](RunOptions& o, const OptionValues& v) { o.showViewer = v.on(View); }},
    {FindData, OptionKind::Switch, &kDataMenu, kFindDataItem, {}, false, "FindDb", StoredForm::Flag, 2,
     kFindDataFlags, "do not look for data areas (one pass)", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.disassembly.findData = v.on(FindData); }},
    {FindStrings, OptionKind::Switch, &kDataMenu, kFindStringsItem, FindData, false, "FindStrings", StoredForm::Flag,
     10, kFindStringsFlags, "write data bytes as numbers only", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.disassembly.findStrings = v.on(FindStrings); }},
    {PrintDataAs, OptionKind::Choice, &kPrintDataMenu, kDataItems, {}, false, "DataType", StoredForm::ItemNumber, 13,
     kDataFlags, "how data bytes are written (default hex)", kHex, kHex,
     [](RunOptions& o, const OptionValues& v) { o.disassembly.dataFormat = DataFormat(v[PrintDataAs]); }},
    {Labels, OptionKind::Switch, &kOptionsMenu, kLabelsItem, {}, false, "Labels", StoredForm::Flag, 9, kLabelsFlags,
     "keep addresses as numbers", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.disassembly.labels = v.on(Labels); }},
    {SystemCalls, OptionKind::Switch, &kOptionsMenu, kSystemCallsItem, {}, false, "SysCalls", StoredForm::Flag, 14,
     kSystemCallsFlags,
     "write the word after a system call (rst 28h and\ncall 50h, CrASH call 8D74h) as a named word\n"
     "(.dw _ClrLCDFull), not as instructions (on)",
     1, 1, [](RunOptions& o, const OptionValues& v) { o.disassembly.systemCalls = v.on(SystemCalls); }},
    {TraceCode, OptionKind::Switch, &kOptionsMenu, kTraceItem, {}, false, "TraceCode", StoredForm::Flag, 15,
     kTraceFlags, "follow the program's paths from its entry points\nand write every byte they reach as code (on)", 1,
     1, [](RunOptions& o, const OptionValues& v) { o.disassembly.traceCode = v.on(TraceCode); }},
    {SymbolFile, OptionKind::Switch, &kOptionsMenu, kSymbolFileItem, {}, false, "SymbolFile", StoredForm::Flag, 16,
     kSymbolFileFlags, "neither read nor write a symbol file", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.useSymbolFile = v.on(SymbolFile); }},
    {Equates82, OptionKind::Choice, &kTi82Menu, kEquates82Items, {}, false, "Equates82", StoredForm::Flag, 7,
     kEquates82Flags, "no equates for TI-82 programs", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.ti82Equates = v.on(Equates82); }},
    {Equates83, OptionKind::Switch, &kTi83Menu, kEquates83Item, {}, false, "Equates", StoredForm::Flag, 6,
     kEquates83Flags, "include file for TI-83 programs (default tiasm)", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.ti83Equates = ti83EquatesOf(v); }},
    {EquateFile83, OptionKind::Choice, &kTi83Menu, kEquateFile83Items, Equates83, false, "UseTIASM",
     StoredForm::OneZero, 5, kEquateFile83Flags, {}, kTiAsmFile, kTiAsmFile,
     [](RunOptions& o, const OptionValues& v) { o.ti83Equates = ti83EquatesOf(v); }},
    {Equates83Plus, OptionKind::Choice, &kTi83PlusMenu, kEquates83PlusItems, {}, false, "Equates83p",
     StoredForm::Flag, 8, kEquates83PlusFlags, "no equates for TI-83 Plus programs", 1, 1,
     [](RunOptions& o, const OptionValues& v) { o.ti83PlusEquates = v.on(Equates83Plus); }},
    {Syntax, OptionKind::Choice, &kSyntaxMenu, kSyntaxItems, {}, false, "SourceSyntax", StoredForm::ItemWord,
     17, kSyntaxFlags, "the assembler the source is written for: TASM\n(default) or spasm-ng", kTasm, kTasm,
     [](RunOptions& o, const OptionValues& v) { o.syntax = SourceSyntax(v[Syntax]); }},
    {SourceReferences, OptionKind::Switch, &kOptionsMenu, kSourceReferencesItem, {}, false, "SourceReferences",
     StoredForm::Flag, 18, kSourceReferencesFlags,
     "write where each label is used above it in the source\ntoo, as the listing has it", 0, 0,
     [](RunOptions& o, const OptionValues& v) { o.sourceReferences = v.on(SourceReferences); }},
};
// One row for each OptionId, so the index loops below and the OptionValues array agree in size.
static_assert(std::size(kOptionRows) == kOptionCount);

// Row i must carry id i, so optionRow can index the array directly. Inserting or moving a row out
// of enum order stops compilation instead of returning the wrong row.
constexpr bool rowsInIdOrder() {
    for (std::size_t i = 0; i < kOptionCount; ++i)
        if (static_cast<std::size_t>(kOptionRows[i].id) != i) return false;
    return true;
}
static_assert(rowsInIdOrder(), "optionRow finds a row by its id's number");

}  // namespace

// The rows in the same order as the ids, which is also the order of the menus.
std::span<const OptionRow> optionTable() { return kOptionRows; }

// Indexes the array by the id's number; the static_asserts keep that index equal to the row's own
// id.
const OptionRow& optionRow(OptionId id) { return kOptionRows[static_cast<std::size_t>(id)]; }

// Each row's designed column, the window's first-start values: PrintDataAs is kHex,
// SourceReferences is 0 and View is 1.
OptionValues designedValues() {
    OptionValues values;
    for (const OptionRow& row : kOptionRows) values[row.id] = row.designed;
    return values;
}

// Each row's commandLine column, which differs from designed for View: 0 here against 1 in the
// window, so a command-line run opens no viewer unless a flag asks for it.
OptionValues commandLineValues() {
    OptionValues values;
    for (const OptionRow& row : kOptionRows) values[row.id] = row.commandLine;
    return values;
}

// Starts from RunOptions' member defaults and lets each row with an apply overwrite its field.
// HighSpeed has a null apply, so it changes nothing. The Equates83 and EquateFile83 rows both
// write ti83Equates through ti83EquatesOf, so the last write equals the first.
RunOptions runOptionsFrom(const OptionValues& values) {
    RunOptions options;
    for (const OptionRow& row : kOptionRows)
        if (row.apply) row.apply(options, values);
    return options;
}

}  // namespace kestrel
