// What "print help ;" and "print syntax ;" show: the description language, in two texts.
#pragma once

#include <iosfwd>
#include <string_view>

namespace morvane {

// Types and their specifications. In both texts "@reference@" stands where the reference's address goes.
extern const std::string_view K_help_text_types;
// Commands, variables, functions and decoders.
extern const std::string_view K_help_text_commands;

// Writes both texts with the reference's address, each followed by a line end.
void print_help(std::ostream& os);

}  // namespace morvane
