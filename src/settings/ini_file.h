// A small INI reader and writer: "[section]" lines, then "key=value" lines.
// Section and key names match without regard to case, the way the classic
// profile functions match them; values come back without surrounding blanks.
#pragma once

#include <optional>
#include <string>

namespace kestrel {

// The value of key in section, or nothing when the file, the section or the
// key is missing.
std::optional<std::string> iniRead(const std::string& file, const std::string& section,
                                   const std::string& key);

// Stores value under key in section, creating the file, its folder, the
// section and the key as needed and leaving every other line as it was.
// A link at the file's name is followed: the file it names is rewritten.
// Returns false when the file cannot be written.
bool iniWrite(const std::string& file, const std::string& section, const std::string& key,
              const std::string& value);

}  // namespace kestrel
