#include "run/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace kestrel {

namespace {
std::string withSeparator(const fs::path& p) {
    std::string s = p.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string findTableDir(const std::string& exeDir) {
    std::error_code ec;
    if (fs::exists("tasm80.tab", ec)) return withSeparator(fs::current_path(ec));
    const fs::path beside = fs::path(exeDir) / "data";
    if (fs::exists(beside / "tasm80.tab", ec)) return withSeparator(beside);
    return withSeparator(fs::path(exeDir) / ".." / "share" / "kestrel");
}

std::string makePrivateFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "kestrel-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a work folder in " + base.string());
    return withSeparator(pattern);
}

void removeFolder(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace kestrel
