// The stack of description files being read, and where in each the reading stands. A fatal error leaves
// it as it is, so that its catcher can ask for the location.
#pragma once

#include <iosfwd>
#include <string>

#include "common/seam_new_line.h"

namespace morvane {

struct T_include_file_context {
    std::string file_name;
    const std::istream* P_istream = nullptr;  // whose lines are counted; only its address is used
    int line = -1;
    std::string last_ended = {};  // key word and name of the last definition
    std::string type_kind = {};   // key word of the definition being read
    std::string type_name = {};
};

void build_types_context_reset();
// A file whose lines are not counted.
void build_types_context_file_push(const std::string& file_name);
void build_types_context_include_file_push(const std::string& file_name, const std::istream& is);
void build_types_context_include_file_pop(const std::string& file_name);
// The top of the stack, after pushing a nameless file when it is empty.
T_include_file_context& build_types_context_current();

// These bracket each definition: its key word, and within that its name.
void build_types_context_type_kind_begin(const std::string& type_kind);
void build_types_context_type_kind_end(const std::string& type_kind);
void build_types_context_type_name_begin(const std::string& type_name);
void build_types_context_type_name_end(const std::string& type_name);

// Which definition the reading is in or after.
std::string build_types_context_where_text();
// The same with the chain of files and the line; empty when no file is being read.
std::string build_types_context_location_text();

}  // namespace morvane
