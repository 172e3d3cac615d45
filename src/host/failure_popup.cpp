#include "host/failure_popup.h"

#include <glib.h>
#include <wsutil/report_message.h>

#include "common/documentation_address.h"
#include "host/valid_utf8.h"

namespace morvane {

void show_failure_message(const std::string& text) {
    // A file name, or a text of a description, may hold bytes that are not UTF-8.
    std::string shown =
        text + "\n\nMore information could be available at " + documentation_address("troubleshooting.md");
    make_valid_utf8(shown);
    report_failure("%s", shown.c_str());
}

std::string get_protocol_failure_text(const std::string& velk_file_name) {
    return "Morvane dissector did NOT succeed to read/interpret/register :\n" + velk_file_name +
           " \n\nThe given protocol is NOT available.\n\n";
}

}  // namespace morvane
