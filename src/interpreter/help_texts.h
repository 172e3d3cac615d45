// What "print help ;" and "print syntax ;" show: the description language, in two texts.
#pragma once

#include <iosfwd>
#include <string_view>

namespace morvane {

// Types and their specifications.
extern const std::string_view K_help_text_types;
// Commands, variables, functions and decoders.
extern const std::string_view K_help_text_commands;

// Writes both texts, each followed by a line end.
void print_help(std::ostream& os);

}  // namespace morvane
