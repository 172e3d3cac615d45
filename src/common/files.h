#pragma once

#include <string>
#include <vector>

namespace morvane {

// Appends, sorted, the entries of a directory whose names have the given beginning and end. Returns 0,
// or -1 after an error line in the trace when there is none.
int get_files_in_dir(const std::string& dir_name, const std::string& begin_file_name,
                     const std::string& end_file_name, std::vector<std::string>& file_names, bool with_dir);

// The content of a description file, main or included. Only a regular file is read, since a device or
// a pipe may never end, and nothing else is opened; anything else is fatal, with the reason when the
// path is there but is not a regular file.
std::string read_whole_file(const std::string& path);

}  // namespace morvane
