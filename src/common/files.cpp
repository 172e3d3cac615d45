#include "common/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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

std::string read_whole_file(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);  // fails for all but regular files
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
