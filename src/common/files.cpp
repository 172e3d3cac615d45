#include "common/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/bounds.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"

namespace morvane {

int get_files_in_dir(const std::string& dir_name, const std::string& begin_file_name,
                     const std::string& end_file_name, std::vector<std::string>& file_names, bool with_dir) {
    M_TRACE_ENTER("get_files_in_dir", "dir_name=" << dir_name << "  begin_file_name=" << begin_file_name
                                                  << "  end_file_name=" << end_file_name);
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(dir_name, error), end; entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        if (name.size() >= begin_file_name.size() + end_file_name.size() &&
            name.starts_with(begin_file_name) && name.ends_with(end_file_name)) {
            found.push_back(with_dir ? std::string(dir_name).append("/").append(name) : name);
        }
    }
    if (found.empty()) {
        M_TRACE_ERROR("filter " << dir_name << '/' << begin_file_name << '*' << end_file_name
                                << " not found");
        return -1;
    }
    std::ranges::sort(found);
    file_names.insert(file_names.end(), found.begin(), found.end());
    return 0;
}

namespace {

// Why a path that is there but is not a regular file is not read; empty for a regular file, or for
// nothing at all, which the opening reports.
const char* get_not_regular_reason(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    switch (fs::status(path, error).type()) {
        case fs::file_type::regular:
        case fs::file_type::not_found:
            return "";
        case fs::file_type::directory:
            return " : it is a directory, not a regular file";
        case fs::file_type::fifo:
            return " : it is a FIFO, not a regular file";
        case fs::file_type::socket:
            return " : it is a socket, not a regular file";
        case fs::file_type::block:
        case fs::file_type::character:
            return " : it is a device, not a regular file";
        default:
            return error ? " : its type cannot be known" : " : it is not a regular file";
    }
}

}  // namespace

std::string read_whole_file(const std::string& path) {
    // Asked before it is opened: opening a FIFO waits for a writer, for ever.
    if (const std::string_view reason = get_not_regular_reason(path); !reason.empty()) {
        M_FATAL("Impossible to open file " << path << reason);
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file;
    if (!error) {
        file.open(path);
    }
    if (!file.is_open()) {
        M_FATAL("Impossible to open file " << path);
    }
    spend_steps_on_bytes(size);
    std::string content(size, '\0');
    file.read(content.data(), static_cast<std::streamsize>(size));
    content.resize(file.gcount());
    return content;
}

}  // namespace morvane
