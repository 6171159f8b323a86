#include "settings/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "base/text_case.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::vector<std::string> readLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section's name when the line opens a section.
std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    const auto close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return trimmed(t.substr(1, close - 1));
}

// Key of a "key=value" line; comment lines have none.
std::optional<std::string> keyName(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.empty() || t.front() == ';') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return trimmed(line.substr(0, eq));
}

// The file a write replaces: a link (or a chain of them) is followed to the
// file it names, so the link itself stays in place.
fs::path linkTarget(const fs::path& file) {
    constexpr int kMostLinks = 40;  // as the system allows, so a loop ends
    fs::path path = file;
    std::error_code ec;
    for (int i = 0; i < kMostLinks && fs::is_symlink(fs::symlink_status(path, ec)); ++i) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

}  // namespace

IniFile IniFile::read(const std::string& path) {
    IniFile file;
    file.path_ = path;
    file.lines_ = readLines(path);
    return file;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
    bool inSection = false;
    for (const std::string& line : lines_) {
        if (const auto name = sectionName(line)) {
            inSection = sameIgnoringCase(*name, section);
            continue;
        }
        if (!inSection) continue;
        const auto k = keyName(line);
        if (k && sameIgnoringCase(*k, key)) return trimmed(line.substr(line.find('=') + 1));
    }
    return std::nullopt;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string entry = key + "=" + value;

    // Find the section, the key inside it, and the last entry of the section.
    std::optional<size_t> sectionAt, keyAt, lastEntry;
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = sectionName(lines_[i])) {
            if (sectionAt) break;  // only the first such section is used
            inSection = sameIgnoringCase(*name, section);
            if (inSection) sectionAt = lastEntry = i;
            continue;
        }
        if (!inSection) continue;
        if (!trimmed(lines_[i]).empty()) lastEntry = i;
        const auto k = keyName(lines_[i]);
        if (k && sameIgnoringCase(*k, key)) {
            keyAt = i;
            break;
        }
    }
    if (keyAt) {
        lines_[*keyAt] = entry;
    } else if (lastEntry) {
        lines_.insert(lines_.begin() + static_cast<long>(*lastEntry) + 1, entry);
    } else {
        if (!lines_.empty() && !trimmed(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + section + "]");
        lines_.push_back(entry);
    }
}

bool IniFile::write() const {
    std::error_code ec;
    const fs::path target = linkTarget(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Written beside the file and renamed over it, so a failed write never
    // leaves half a settings file; the new file keeps the old one's mode.
    const fs::path temp = target.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines_) out << line << '\n';
        if (!out.flush()) return false;
    }
    if (const auto old = fs::status(target, ec); fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    fs::rename(temp, target, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace kestrel
