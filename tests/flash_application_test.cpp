// Flash applications: the **TIFL** sections, the records' pages, the
// application header written as its fields, each page's source rebuilding
// that page's bytes, and the containers refused with their own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "file_safety.h"
#include "harness.h"
#include "run/selection.h"

using namespace kestrel;
using namespace kestrel::test;
namespace fs = std::filesystem;

namespace {

std::string hex2(unsigned v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
}

// One Intel-HEX record with its checksum, CR LF ended.
std::string record(unsigned type, unsigned address, const std::string& data) {
    std::string line = ":" + hex2(static_cast<unsigned>(data.size())) + hex2(address >> 8) + hex2(address) + hex2(type);
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + address + type;
    for (const char c : data) {
        line += hex2(static_cast<unsigned char>(c));
        sum += static_cast<unsigned char>(c);
    }
    return line + hex2(0x100 - (sum & 0xFF)) + "\r\n";
}

// A section: the 78-byte header (name, data type, a size field) and its data.
std::string section(std::uint8_t type, const std::string& name, const std::string& data, std::size_t sizeField) {
    std::string header = "**TIFL**";
    header.resize(78, '\0');
    header[16] = static_cast<char>(name.size());
    header.replace(17, name.size(), name);
    header[48] = '\x73';
    header[49] = static_cast<char>(type);
    for (int i = 0; i < 4; ++i) header[74 + i] = static_cast<char>((sizeField >> (8 * i)) & 0xFF);
    return header + data;
}

// The records of pages, 32 bytes a record, each page opened by its type-02 record.
std::string records(const std::map<int, std::string>& pages) {
    std::string out;
    for (const auto& [number, bytes] : pages) {
        out += record(0x02, 0, std::string{static_cast<char>(number >> 8), static_cast<char>(number & 0xFF)});
        for (std::size_t at = 0; at < bytes.size(); at += 32)
            out += record(0x00, static_cast<unsigned>(0x4000 + at), bytes.substr(at, 32));
    }
    return out + record(0x01, 0, "");
}

// A two-page application: its header (name "TestApp", two pages, a
// signature of 64 bytes), a jp over its branch table (an entry on page 1
// and an empty one), then code that calls through it, calls the system
// and reads a string;
// page 1 holds a string, then the routine the table enters.
std::map<int, std::string> testPages() {
    const std::string header = bytes(
        "80 0F 00 00 00 6C  80 12 01 04  80 21 01  80 31 01  80 48 54 65 73 74 41 70 70 20"
        "  80 81 02  80 90  03 26 09 04 04 6F 1B 80  02 0D 40") +
        std::string(64, '\x5A') + bytes("80 7F 00 00 00 00");
    const Address code0 = 0x4000 + static_cast<Address>(header.size()) + 9;
    const std::string table = bytes("C3") + std::string{static_cast<char>(code0 & 0xFF), static_cast<char>(code0 >> 8)} +
                              bytes("03 40 01  00 00 00");
    // bcall through the table's first entry / ld hl,Str / rst 28h _PutS /
    // bjump _JForceCmdNoChar, then "Hi", 0.
    const std::size_t entry = header.size() + 3;
    const Address str = code0 + 14;
    const std::string code = bytes("EF") + std::string{static_cast<char>(entry & 0xFF), static_cast<char>(entry >> 8)} +
                             bytes("21") + std::string{static_cast<char>(str & 0xFF), static_cast<char>(str >> 8)} +
                             bytes("EF 0A 45 CD 50 00 27 40") + "Hi" + std::string(1, '\0');
    return {{0, header + table + code}, {1, bytes("4F 4B 00 3E 01 C9")}};
}

std::string testApplication(std::size_t sizeField) {
    const std::string certificate = section(0x25, "", bytes("03 0E 02 0A 00 10"), 6);
    return certificate + section(0x24, "TestApp", records(testPages()), sizeField);
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The corpus's applications, from the folder beside the corpus.
fs::path applicationFolder() { return fs::path(KESTREL_CORPUS_DIR).parent_path() / "corpus2" / "8xk"; }

// Each page's bytes as the records give them, read here on its own.
std::map<int, std::string> pagesOf(const std::string& file) {
    std::map<int, std::string> pages;
    std::size_t at = 0;
    while (file.compare(at, 8, "**TIFL**") == 0 && file[at + 78] != ':') {
        std::size_t size = 0;
        for (int i = 3; i >= 0; --i) size = size * 256 + static_cast<unsigned char>(file[at + 74 + i]);
        at += 78 + size;
    }
    int page = 0;
    for (std::size_t line = file.find(':', at); line != std::string::npos; line = file.find(':', line + 1)) {
        const std::string b = bytes(file.substr(line + 1, file.find('\r', line) - line - 1));
        const auto type = static_cast<unsigned char>(b[3]);
        if (type == 0x01) break;
        if (type == 0x02) page = static_cast<unsigned char>(b[5]);
        if (type != 0x00) continue;
        const std::size_t offset = ((static_cast<unsigned char>(b[1]) << 8) | static_cast<unsigned char>(b[2])) - 0x4000;
        std::string& bytesOfPage = pages[page];
        if (bytesOfPage.size() < offset + b.size() - 5) bytesOfPage.resize(offset + b.size() - 5, '\xFF');
        bytesOfPage.replace(offset, b.size() - 5, b.substr(4, b.size() - 5));
    }
    return pages;
}

// Every page's source, TASM through the rewrite and spasm-ng, rebuilds the page.
void expectPagesRebuild(const TempDir& dir, const std::string& base, const std::map<int, std::string>& pages,
                        SourceSyntax syntax) {
    for (const auto& [number, bytes] : pages) {
        const std::string source = dir.read(base + ".page" + std::to_string(number) + ".z80");
        ASSERT_FALSE(source.empty()) << base << " page " << number;
        TempDir work;
        const std::string built =
            syntax == SourceSyntax::Tasm ? assembleTasm(work, source) : assembleSpasm(work, source, "prog.bin");
        EXPECT_TRUE(built == bytes) << base << " page " << number << ": " << built.size() << " bytes built of "
                                    << bytes.size();
    }
}

void withEquatesAndTrace(RunRequest& r) {
    r.options.ti83PlusEquates = true;
    r.options.disassembly.traceCode = true;
}

}  // namespace

// A certificate first, a size field that is wrong: each page is a run of
// its own at 4000h, page 0's header written field by field, the code traced
// from right after it with its system calls named.
TEST(FlashApplication, EachPageIsDisassembledWithTheHeaderAsFields) {
    TempDir dir;
    const RunOutput out = runFile(dir, "test.8Xk", testApplication(12345), withEquatesAndTrace);
    ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"test.8Xk", "test.page0.lst", "test.page0.sym", "test.page0.z80",
                                                     "test.page1.lst", "test.page1.sym", "test.page1.z80"}));
    ASSERT_EQ(out.result.programs.size(), 2u);
    EXPECT_EQ(out.result.programs[0].member, "page0");
    EXPECT_TRUE(std::ranges::any_of(out.statuses, [](const std::string& s) {
        return s == "TI-83+ Flash application TestApp, 2 pages";
    }));
    // Read with LF line ends, for lines that follow each other.
    std::string page0 = dir.read("test.page0.z80");
    std::erase(page0, '\r');
    for (const char* line : {
             "; page 0 of the application, mapped at 4000h-7FFFh\n.org        4000h",
             ".db  80h, 0Fh, 00h, 00h, 00h, 6Ch    ; application header, length 006Ch",
             ".db  80h, 12h, 01h, 04h    ; key 0104h",
             ".db  80h, 48h    ; name\n     .db  \"TestApp \"",
             ".db  80h, 81h, 02h    ; page count 2",
             ".db  03h, 26h, 09h, 04h, 04h, 6Fh, 1Bh, 80h    ; date stamp",
             ".db  02h, 0Dh, 40h    ; date stamp's signature, 64 bytes\n     .db  5Ah, 5Ah",
             ".db  80h, 7Fh, 00h, 00h, 00h, 00h    ; end of header\n\nLabel1:\n     jp   Label2",
             "Label2:\n     rst  28h     \n     .dw  00073h    ; branch table: page 1, 4003h\n     ld   hl, Str1",
             "rst  28h     \n     .dw  _PutS",
             ".dw  _JForceCmdNoChar",
             "Str1:\n     .db  \"Hi\", 00h",
         })
        EXPECT_NE(page0.find(line), std::string::npos) << line << "\n" << page0;
    EXPECT_EQ(page0.find("t2ByteTok"), std::string::npos);
    std::string page1 = dir.read("test.page1.z80");
    std::erase(page1, '\r');
    EXPECT_NE(page1.find("; page 1 of the application, mapped at 4000h-7FFFh\n.org        4000h"), std::string::npos);
    EXPECT_EQ(page1.find("80h, 0Fh"), std::string::npos) << page1;
    // The branch table enters page 1 at 4003h: what stands before is data.
    EXPECT_NE(page1.find(".db  4Fh, 4Bh, 00h\n     ld   a, 01h"), std::string::npos) << page1;
}

TEST(FlashApplication, EachPageRebuildsItsBytes) {
    for (const SourceSyntax syntax : {SourceSyntax::Tasm, SourceSyntax::Spasm}) {
        if (syntax == SourceSyntax::Tasm && assemblerMissing()) continue;
        if (syntax == SourceSyntax::Spasm && spasmMissing()) continue;
        TempDir dir;
        const RunOutput out = runFile(dir, "test.8xk", testApplication(0), [&](RunRequest& r) {
            withEquatesAndTrace(r);
            r.options.syntax = syntax;
        });
        ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        expectPagesRebuild(dir, "test", testPages(), syntax);
    }
}

// What is no application Kestrel reads is refused by its own text, whatever
// its size, and nothing is written.
TEST(FlashApplication, ContainersThatHoldNoReadableApplicationAreRefused) {
    std::string badSum = testApplication(0);
    badSum[badSum.find(":204000") + 9] ^= 1;
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"a certificate alone", section(0x25, "", bytes("03 0E"), 2),
         "No application in app.8xk: its **TIFL** sections hold none"},
        {"a wrong checksum", badSum, "Damaged Flash application: app.8xk its record 2 has a wrong checksum"},
        {"no record", section(0x24, "A", ":20400Z\r\n", 9),
         "Damaged Flash application: app.8xk its record 1 is no Intel-HEX record"},
        {"past the page's end", section(0x24, "A", record(0, 0x7FFF, "ab") + record(1, 0, ""), 30),
         "Damaged Flash application: app.8xk its record 1 runs past the end of its page"},
        {"no page", section(0x24, "A", record(1, 0, ""), 13), "Damaged Flash application: app.8xk holds no page"},
        {"a TI-84 Plus CE application", section(0x24, "SmartPad", bytes("81 0F 00 00 11 47 81 12 13 0F"), 10),
         "TI-84 Plus CE application: eZ80 code is not supported"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const RunOutput out = runFile(dir, "app.8xk", c.file);
        EXPECT_EQ(out.result.end, RunEnd::InvalidFile) << c.what;
        EXPECT_EQ(out.result.message, c.message) << c.what;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"app.8xk"}) << c.what;
        EXPECT_EQ(selectFile(dir.path + "app.8xk", "app.8xk").status, c.message) << c.what;
    }
}

// A folder's summary has a row for each page of an application.
TEST(FlashApplication, FolderSummaryHasARowForEachPage) {
    Sandbox box;
    fs::create_directories(box.folder.path + "apps");
    box.folder.write("apps/test.8xk", testApplication(0));
    const CliResult r = runCli({box.folder.path + "apps", "--summary", box.folder.path + "summary.tsv"}, box.tmp);
    EXPECT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> tsv = linesOf(readAll(box.folder.path + "summary.tsv"));
    ASSERT_EQ(tsv.size(), 3u);
    const std::string file = box.folder.path + "apps/test.8xk";
    EXPECT_TRUE(tsv[1].starts_with(file + ":page0\tTI-83+\tapplication\t")) << tsv[1];
    EXPECT_TRUE(tsv[2].starts_with(file + ":page1\tTI-83+\tapplication\t6\t")) << tsv[2];
}

// The corpus's applications: pages as the records give them, a certificate
// section passed over (both CellSheet files give the same pages), every
// page rebuilt by both assemblers.
TEST(FlashApplication, CorpusApplicationsRebuildEveryPage) {
    const fs::path folder = applicationFolder();
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no " << folder;
    struct Case {
        const char* file;
        const char* status;
    };
    const Case cases[] = {
        {"pokemon.8xk", "TI-83+ Flash application PokeMono, 2 pages"},
        {"chembio.8Xk", "TI-83+ Flash application ChemBio, 2 pages"},
        {"celsheet1.8xk", "TI-83+ Flash application CelSheet, 3 pages"},
        {"celsheet2.8xk", "TI-83+ Flash application CelSheet, 3 pages"},
    };
    std::map<SourceSyntax, std::vector<std::string>> celsheet;
    for (const Case& c : cases) {
        const std::string file = readAll(folder / c.file);
        const std::string base = std::string(c.file).substr(0, std::string(c.file).find('.'));
        for (const SourceSyntax syntax : {SourceSyntax::Tasm, SourceSyntax::Spasm}) {
            if (syntax == SourceSyntax::Tasm && assemblerMissing()) continue;
            if (syntax == SourceSyntax::Spasm && spasmMissing()) continue;
            TempDir dir;
            const RunOutput out = runFile(dir, c.file, file, [&](RunRequest& r) {
                withEquatesAndTrace(r);
                r.options.syntax = syntax;
            });
            ASSERT_EQ(out.result.end, RunEnd::Done) << c.file << ": " << out.result.message;
            EXPECT_EQ(selectFile(dir.path + c.file, c.file).status, c.status);
            expectPagesRebuild(dir, base, pagesOf(file), syntax);
            if (base.starts_with("celsheet")) {
                const auto page0 = bodyLines(dir.read(base + ".page0.z80"));
                if (celsheet.contains(syntax)) {
                    EXPECT_TRUE(celsheet[syntax] == page0) << "the certificate changed the application";
                }
                celsheet[syntax] = page0;
            }
        }
    }
}
