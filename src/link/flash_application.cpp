#include "link/flash_application.h"

#include <algorithm>
#include <map>

#include "base/hex.h"

namespace kestrel {

namespace {

// A section's header: the signature, then (from the files, not the link
// guide, whose offsets are one less) the name's length and name, the
// section's data type and the size of its data.
constexpr std::string_view kSignature = "**TIFL**";
constexpr std::size_t kNameLength = 16, kName = 17, kNameMost = 8;
constexpr std::size_t kDataType = 49;
constexpr std::size_t kDataSize = 74;
constexpr std::size_t kHeaderSize = 78;
constexpr std::uint8_t kApplicationType = 0x24;

// The applications a section may hold, told by how its data opens, a row
// each; a row with a refusal is one Kestrel does not read yet.
struct ApplicationFormat {
    std::string_view opening;
    Calculator calculator;
    std::string_view refusal;
};

constexpr ApplicationFormat kFormats[] = {
    {":", Calculator::TI83Plus, {}},  // Intel-HEX records; the TI-84 Plus's too
    // The TI-84 Plus CE's bytes themselves, its fields 81xxh; no model row yet.
    {"\x81\x0F", Calculator::TI83Plus, "TI-84 Plus CE application: eZ80 code is not supported"},
};

std::uint32_t littleEndian32(std::string_view file, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(file[at + i]);
    return v;
}

std::string sectionName(std::string_view header) {
    const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(header[kNameLength]), kNameMost);
    std::string name;
    for (const char c : header.substr(kName, length))
        if (c != '\0') name += c >= 0x20 && c < 0x7F ? c : '?';
    return name;
}

// The bytes of one record's line (after its colon), or nothing when it is
// no even run of hexadecimal digits.
std::optional<std::vector<std::uint8_t>> recordBytes(std::string_view digits) {
    if (digits.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexDigitValue(digits[i]), low = hexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return bytes;
}

// Reads the records from `at` to the end record; returns where reading
// stopped, just past the end record's line.
class RecordReader {
public:
    RecordReader(std::string_view file, std::string_view fileName) : file_(file), fileName_(fileName) {}

    std::size_t read(std::size_t at, FlashFile& out) {
        std::map<int, std::vector<std::uint8_t>> pages;
        int page = 0, line = 0;
        while (at < file_.size()) {
            if (file_[at] == '\r' || file_[at] == '\n') {
                ++at;
                continue;
            }
            ++line;
            const std::size_t end = std::min(file_.find_first_of("\r\n", at), file_.size());
            const std::string_view text = file_.substr(at, end - at);
            at = end;
            const auto bytes = text.starts_with(':') ? recordBytes(text.substr(1)) : std::nullopt;
            if (!bytes || bytes->size() < 5 || bytes->size() != 5u + (*bytes)[0])
                return fail(out, "its record " + std::to_string(line) + " is no Intel-HEX record");
            unsigned sum = 0;
            for (const std::uint8_t b : *bytes) sum += b;
            if ((sum & 0xFF) != 0) return fail(out, "its record " + std::to_string(line) + " has a wrong checksum");
            const std::uint8_t type = (*bytes)[3];
            const std::span<const std::uint8_t> data(bytes->data() + 4, (*bytes)[0]);
            if (type == 0x01) break;
            if (type == 0x02 && data.size() == 2) page = (data[0] << 8) | data[1];
            if (type != 0x00) continue;
            // The records give addresses in 4000h-7FFFh; only the offset in the page counts.
            const std::size_t offset = (((*bytes)[1] << 8) | (*bytes)[2]) & (kFlashPageSize - 1);
            if (offset + data.size() > kFlashPageSize)
                return fail(out, "its record " + std::to_string(line) + " runs past the end of its page");
            std::vector<std::uint8_t>& bytesOfPage = pages[page];
            // A byte no record gives reads as erased Flash.
            if (bytesOfPage.size() < offset + data.size()) bytesOfPage.resize(offset + data.size(), 0xFF);
            std::ranges::copy(data, bytesOfPage.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        for (auto& [number, bytes] : pages) out.pages.push_back({number, std::move(bytes)});
        return at;
    }

private:
    std::size_t fail(FlashFile& out, const std::string& why) {
        out.problem = "Damaged Flash application: " + std::string(fileName_) + " " + why;
        return file_.size();
    }

    std::string_view file_;
    std::string_view fileName_;
};

}  // namespace

bool isFlashFile(std::string_view file) { return file.starts_with(kSignature); }

FlashFile readFlashFile(std::string_view file, std::string_view fileName) {
    FlashFile out;
    for (std::size_t at = 0; at + kHeaderSize <= file.size() && file.substr(at).starts_with(kSignature);) {
        const std::string_view header = file.substr(at, kHeaderSize);
        const std::size_t data = at + kHeaderSize;
        const std::size_t size = littleEndian32(file, at + kDataSize);
        const std::string_view opening = file.substr(data, 2);
        const auto format = std::ranges::find_if(kFormats, [&](const ApplicationFormat& f) {
            return opening.starts_with(f.opening);
        });
        if (static_cast<std::uint8_t>(header[kDataType]) != kApplicationType || format == std::end(kFormats)) {
            // A certificate or another section: passed over by its size.
            at = data + std::min(size, file.size() - data);
            continue;
        }
        if (!format->refusal.empty()) {
            out.problem = std::string(format->refusal);
            return out;
        }
        out.calculator = format->calculator;
        out.name = sectionName(header);
        RecordReader(file, fileName).read(data, out);
        if (out.problem.empty() && out.pages.empty())
            out.problem = "Damaged Flash application: " + std::string(fileName) + " holds no page";
        return out;
    }
    out.problem = "No application in " + std::string(fileName) + ": its **TIFL** sections hold none";
    return out;
}

namespace {

struct FieldRow {
    std::uint16_t id;  // the size digit cleared
    FlashFieldKind kind;
    std::string_view name;
};

constexpr FieldRow kFields[] = {
    {0x8000, FlashFieldKind::Length, "application header, length"},
    {0x8010, FlashFieldKind::Key, "key"},
    {0x8020, FlashFieldKind::Revision, "revision"},
    {0x8030, FlashFieldKind::Build, "build"},
    {0x8040, FlashFieldKind::Name, "name"},
    {0x8080, FlashFieldKind::Pages, "page count"},
    {0x8090, FlashFieldKind::NoSplash, "no splash screen"},
    {0x0320, FlashFieldKind::Date, "date stamp"},
    {0x0200, FlashFieldKind::Signature, "date stamp's signature"},
    {0x8070, FlashFieldKind::EndOfHeader, "end of header"},
};

}  // namespace

FlashFieldKind flashFieldKind(std::uint16_t id) {
    const auto row = std::ranges::find(kFields, id & 0xFFF0, &FieldRow::id);
    return row == std::end(kFields) ? FlashFieldKind::Other : row->kind;
}

std::optional<FlashField> flashFieldAt(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2) return std::nullopt;
    FlashField field;
    field.id = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    field.kind = flashFieldKind(field.id);
    // The size digit: 0-Ch bytes, or one, two or four bytes of size first.
    const unsigned digit = field.id & 0x0F;
    const std::size_t sizeBytes = digit == 0x0D ? 1 : digit == 0x0E ? 2 : digit == 0x0F ? 4 : 0;
    if (bytes.size() < 2 + sizeBytes) return std::nullopt;
    std::uint32_t size = digit;
    if (sizeBytes > 0) {
        size = 0;
        for (std::size_t i = 0; i < sizeBytes; ++i) size = (size << 8) | bytes[2 + i];
    }
    field.headerBytes = 2 + sizeBytes;
    if (field.kind == FlashFieldKind::Length || field.kind == FlashFieldKind::EndOfHeader) {
        // Their size bytes are the value: the length, or zeros.
        field.value = size;
        return field;
    }
    if (bytes.size() - field.headerBytes < size) return std::nullopt;
    field.valueBytes = size;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) field.value = (field.value << 8) | bytes[field.headerBytes + i];
    return field;
}

std::vector<BranchEntry> branchTable(std::span<const std::uint8_t> page0, std::size_t pages) {
    constexpr std::uint8_t kJump = 0xC3;
    std::size_t at = 0;
    for (auto field = flashFieldAt(page0); field; field = flashFieldAt(page0.subspan(at))) {
        at += field->headerBytes + field->valueBytes;
        if (field->kind == FlashFieldKind::EndOfHeader) break;
    }
    while (at < page0.size() && page0[at] == 0) ++at;
    std::vector<BranchEntry> table;
    if (at + 3 > page0.size() || page0[at] != kJump) return table;
    const std::size_t first = at + 3;
    const std::size_t over = ((page0[at + 2] << 8) | page0[at + 1]) - kFlashPageStart;
    // Every slot jumped over is an entry or left empty (three zeros);
    // anything else is no table.
    if (over < first || over > page0.size() || (over - first) % 3 != 0) return table;
    for (at = first; at < over; at += 3) {
        const Address address = (page0[at + 1] << 8) | page0[at];
        const bool empty = address == 0 && page0[at + 2] == 0;
        if (empty) continue;
        if (address < kFlashPageStart || address >= kFlashPageStart + static_cast<Address>(kFlashPageSize) ||
            page0[at + 2] >= pages)
            return {};
        table.push_back({at, address, page0[at + 2]});
    }
    return table;
}

std::string_view flashFieldName(FlashFieldKind kind) {
    const auto row = std::ranges::find(kFields, kind, &FieldRow::kind);
    return row == std::end(kFields) ? "header field" : row->name;
}

}  // namespace kestrel
