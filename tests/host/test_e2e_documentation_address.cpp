// The addresses that a pop-up and the help text give lead to pages that open, for a plugin run from a
// copy of what was built, whether the documents were installed or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/e2e_rig.h"

namespace morvane::test {
namespace {

namespace fs = std::filesystem;

// The file a file:// address names, its percent-encoded bytes decoded; "" for another kind of address.
fs::path file_of(const std::string& address) {
    if (!address.starts_with("file://")) {
        return "";
    }
    std::string path;
    for (std::size_t at = 7; at < address.size(); ++at) {
        if (address[at] == '%' && at + 2 < address.size()) {
            path.push_back(static_cast<char>(std::stoi(address.substr(at + 1, 2), nullptr, 16)));
            at += 2;
        } else {
            path.push_back(address[at]);
        }
    }
    return path;
}

// The rest of the line after `lead` in `text`.
std::string after(const std::string& text, const std::string& lead) {
    const std::size_t at = text.find(lead);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t begin = at + lead.size();
    return text.substr(begin, text.find('\n', begin) - begin);
}

void expect_page(const std::string& address, const std::string& page) {
    const fs::path file = file_of(address);
    EXPECT_EQ(file.filename(), page) << address;
    EXPECT_TRUE(fs::is_regular_file(file)) << address << " names no file";
}

TEST(E2eDocumentationAddress, PopUpNamesTheTroubleshootingPage) {
    const C_e2e_rig rig({{"refused.velk", T_description{.body = "uint8 3x ;"}.text()}}, udp_capture({}));
    const T_tshark_result result = rig.glossary({"protocols"});
    expect_page(after(result.err, "More information could be available at "), "troubleshooting.md");
}

TEST(E2eDocumentationAddress, HelpTextNamesTheReferenceWhereverItPoints) {
    T_description description{.body = "print help ;"};
    description.header += "DEBUG_NO_TIME\n";
    const C_e2e_rig rig({{"help.velk", description.text()}}, udp_capture({hex("01")}));
    rig.tshark({"-V"});
    const std::string trace = rig.trace();
    for (const char* lead :
         {"The full documentation is at ", "More on decoders at ", "More commands and examples at "}) {
        expect_page(after(trace, lead), "reference.md");
    }
}

}  // namespace
}  // namespace morvane::test
