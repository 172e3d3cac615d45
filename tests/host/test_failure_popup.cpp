/*
 * Shows a failure whose file name holds printf conversions and checks that the text reaches the
 * analyser's failure report unchanged, followed by the documentation address.
 */
#include <gtest/gtest.h>

#include <glib.h>
#include <wsutil/report_message.h>

#include <cstdarg>
#include <string>

#include "common/documentation_address.h"
#include "host/failure_popup.h"

namespace morvane {
namespace {

std::string S_reported;

void keep_failure(const char* format, va_list arguments) {
    gchar* text = g_strdup_vprintf(format, arguments);
    S_reported = text;
    g_free(text);
}

// The analyser's report, with our own routine in place of its window.
class FailurePopup : public testing::Test {
protected:
    void SetUp() override {
        // Static because the table is used after SetUp returns, when the test body makes its
        // report.
        static report_message_routines S_routines = {};
        S_routines.vreport_failure = keep_failure;
        init_report_message("test", &S_routines);
        S_reported.clear();
    }
};

TEST_F(FailurePopup, TextIsShownAsItStandsThenWhereToLearnMore) {
    // Used as a format itself, this text would make %s, %d and %n take arguments nobody passed.
    show_failure_message("file a%s%d%n.velk");
    EXPECT_EQ(S_reported, "file a%s%d%n.velk\n\nMore information could be available at " +
                              documentation_address("troubleshooting.md"));
}

}  // namespace
}  // namespace morvane
