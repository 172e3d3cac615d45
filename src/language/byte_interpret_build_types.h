// From description text to the type model. Every failure is fatal, and leaves what was read before it
// in the model and its place in the include-file context.
#pragma once

#include <istream>
#include <string>

#include "model/T_type_definitions.h"

namespace morvane {

// Reads definitions and includes, after making the built-in ones if the model is new. Returns the first
// word that starts neither, or "" at the end of the stream; the model is then ready to interpret.
std::string build_types(std::istream& is, T_type_definitions& type_definitions);

// Definitions alone, up to the first other word, which is returned.
std::string build_types_no_include(std::istream& is, T_type_definitions& type_definitions);
// Definitions alone, and nothing else.
void build_types_from_string(const std::string& text, T_type_definitions& type_definitions);

// The directory that include names are joined to.
void set_include_directory(const std::string& directory);
std::string get_include_directory();
std::string get_include_file_path(const std::string& name);

}  // namespace morvane
