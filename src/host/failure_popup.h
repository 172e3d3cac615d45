#pragma once

#include <string>

namespace morvane {

// Shows the text to the user through the analyser's failure report, followed by where the documentation
// is. The text is shown as it stands: a "%" in it is no format.
void show_failure_message(const std::string& text);

// The beginning of the pop-up of a main file whose protocol is dropped: what follows says why.
std::string get_protocol_failure_text(const std::string& velk_file_name);

}  // namespace morvane
