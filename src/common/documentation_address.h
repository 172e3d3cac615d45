// Where pop-ups and the help text send the user.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// The address of one page of the documents (`page` such as "troubleshooting.md"). A fixed address chosen
// when the plugin was built is given as it stands, whatever the page. Else it is a file:// address of the
// installed documents when they hold the page, else of the docs/ of the source tree the plugin was built
// from, so that a plugin run from its build directory names a page that opens; else, when neither holds
// it, of where the page would be installed.
std::string documentation_address(std::string_view page);

}  // namespace morvane
