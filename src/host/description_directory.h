#pragma once

#include <string>
#include <vector>

namespace morvane {

// Appends the ".velk" files of the directory, sorted, with the directory before each name.
void get_velk_files_in_dir(const std::string& dir_name, std::vector<std::string>& file_names);

// Fills `file_names` (empty on entry) from the first directory that holds a ".velk" file, among:
// $WIRESHARK_MORVANE_DISSECTOR_DIR, then the analyser's profiles, personal data and data directories,
// its plugin and personal plugin directories followed by "/epan", its program directory and ".". That
// directory becomes the one includes are resolved against; without one the include directory stays.
void get_velk_file_names(std::vector<std::string>& file_names);

}  // namespace morvane
