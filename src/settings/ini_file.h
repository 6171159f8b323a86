// A small INI file: "[section]" lines, then "key=value" lines. Section and
// key names match without regard to case, the way the classic profile
// functions match them; values come back without surrounding blanks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// The file's lines, read once; changed in memory, then written once.
class IniFile {
public:
    // The lines of the file at path; none when it is missing or unreadable.
    static IniFile read(const std::string& path);

    // The value of key in section, or nothing when the section or the key is
    // missing.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;

    // Stores value under key in section, adding the section and the key as
    // needed and leaving every other line as it was.
    void set(const std::string& section, const std::string& key, const std::string& value);

    // Writes every line at once: a new file beside the old one, renamed over
    // it, in a folder made when missing. A link at the file's name is
    // followed: the file it names is replaced. Returns false when the file
    // cannot be written.
    bool write() const;

private:
    std::string path_;
    std::vector<std::string> lines_;
};

}  // namespace kestrel
