/*
 * Reads and writes whole files and splits text into lines. readFile and the write helpers turn
 * failures into RunError through failOnFile, which reads errno, so each clears errno before the
 * operation it reports on. tryReadFile answers false instead of throwing. Output text is split
 * with nextOutputLine, where only CR ends a line, and edited text with editedLines, where CR, LF
 * or CR LF do.
 */
#include "engine/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "state/run_error.h"

namespace kestrel {

void failOnFile(const std::string& action, const std::string& path) {
    // errno is copied before the message is built. A zero errno gives "unknown error".
    const int err = errno;
    std::string reason = err ? std::strerror(err) : "unknown error";
    throw RunError("cannot " + action + " " + path + ": " + reason);
}

bool tryReadFile(const std::string& path, std::string& content) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Straight into the text as far as the size is known, then in blocks
    // (a file that grew, or one whose size the system does not tell).
    content.clear();
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > 0) {
        content.resize(size);
        in.read(content.data(), static_cast<std::streamsize>(size));
        // gcount trims the text when fewer bytes arrived than the size promised.
        content.resize(static_cast<std::size_t>(in.gcount()));
    }
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) content.append(block, static_cast<std::size_t>(in.gcount()));
    // Running out of input sets eof and fail but not bad, so only a read error gives false.
    return !in.bad();
}

std::string readFile(const std::string& path) {
    std::string content;
    errno = 0;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        // EISDIR is set here so the message gives a reason for a directory.
        errno = EISDIR;
        failOnFile("read", path);
    }
    if (!tryReadFile(path, content)) failOnFile("read", path);
    return content;
}

namespace {
void putFile(const std::string& path, std::string_view content, const char* mode) {
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) failOnFile("write", path);
    const bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    // The file is closed even after a short write, and a failing close also counts as a write
    // failure.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) failOnFile("write", path);
}
}  // namespace

void writeFile(const std::string& path, std::string_view content) { putFile(path, content, "wb"); }

void appendFile(const std::string& path, std::string_view content) { putFile(path, content, "ab"); }

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) std::filesystem::remove(path, ec);
}

bool nextOutputLine(std::string_view text, std::size_t& pos, std::string_view& line) {
    // At the end of the text no further line is returned, so text that ends in a line end gives no
    // extra empty line.
    if (pos >= text.size()) return false;
    const auto cr = text.find('\r', pos);
    if (cr == std::string_view::npos) {
        line = text.substr(pos);
        pos = text.size();
        return true;
    }
    line = text.substr(pos, cr - pos);
    pos = cr + 1;
    // Only an LF straight after the CR is taken. A lone LF stays inside the next line's text.
    if (pos < text.size() && text[pos] == '\n') ++pos;
    return true;
}

std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::string_view line; nextOutputLine(text, pos, line);) lines.emplace_back(line);
    return lines;
}

std::vector<std::string> editedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // CR LF is taken as one line end, not as two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A last line without a line end is kept unless it is empty.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace kestrel
