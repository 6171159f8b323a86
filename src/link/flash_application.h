// A Flash application's file: one or more **TIFL** sections, each a
// 78-byte header and its data. The application's section holds Intel-HEX
// records whose type-02 records give the page; each page's bytes load at
// 4000h-7FFFh. The application header at the start of page 0 is a list of
// fields, each an identifier whose low digit tells the size of its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"
#include "link/calculator_models.h"

namespace kestrel {

// Where every page of an application is mapped when it runs.
constexpr Address kFlashPageStart = 0x4000;
constexpr std::size_t kFlashPageSize = 0x4000;

struct FlashPage {
    int number = 0;  // the records' page, counted from the application's first
    std::vector<std::uint8_t> bytes;  // from 4000h up to the last byte a record gives
};

// What a **TIFL** file holds: a TI-83 Plus / TI-84 Plus application's pages,
// or why none can be read (the problem is a status line's text).
struct FlashFile {
    Calculator calculator = Calculator::TI83Plus;  // whose application it is
    std::string name;  // the application's name in its section's header
    std::vector<FlashPage> pages;
    std::string problem;
};

// Whether the file opens with a **TIFL** section's signature.
bool isFlashFile(std::string_view file);

// The application's pages: sections of other kinds (a certificate) are
// skipped; a section of records ends with the end record, whatever its
// header's size field says. `fileName` names the file in a problem.
FlashFile readFlashFile(std::string_view file, std::string_view fileName);

// The kinds of field an application header holds, by identifier with its
// size digit cleared (800Fh is the length field, 8010h-801Fh the key...).
enum class FlashFieldKind {
    Length,       // 800Fh: the application's length, the rest of the header inside it
    Key,          // the key the application is signed with
    Revision,
    Build,
    Name,         // eight characters
    Pages,        // how many pages
    NoSplash,     // the application shows no splash screen
    Date,         // a date stamp, its own fields inside
    Signature,    // the date stamp's signature, data
    EndOfHeader,  // 807xh: execution starts after it
    Other,
};

// One field of the header: its identifier, size and value bytes.
struct FlashField {
    FlashFieldKind kind = FlashFieldKind::Other;
    std::uint16_t id = 0;
    std::size_t headerBytes = 2;  // the identifier and any length bytes before the value
    std::size_t valueBytes = 0;
    std::uint32_t value = 0;  // the value as a big-endian number (up to four bytes)
};

// The field at the start of the bytes, or nothing when they hold no whole
// one. The length field's value is the size of what follows it, not its
// own bytes: the header's fields lie inside it.
std::optional<FlashField> flashFieldAt(std::span<const std::uint8_t> bytes);

// The kind of field an identifier names.
FlashFieldKind flashFieldKind(std::uint16_t id);

// An entry of a multi-page application's branch table: a routine's
// address and page. Code on any page calls it with bcall and the entry's
// offset from 4000h, a word below 4000h, and the system switches pages.
struct BranchEntry {
    std::size_t offset = 0;
    Address address = 0;
    int page = 0;
};

// The branch table on page 0: after the header (and the zero bytes that
// follow it), a jp over entries of three bytes (address in 4000h-7FFFh,
// then one of the application's pages; three zeros for an empty one).
// Empty when page 0 has none.
std::vector<BranchEntry> branchTable(std::span<const std::uint8_t> page0, std::size_t pages);

// What a listing's comment calls the field: "name", "page count".
std::string_view flashFieldName(FlashFieldKind kind);

}  // namespace kestrel
