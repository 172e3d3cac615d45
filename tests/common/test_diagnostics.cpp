#include <gtest/gtest.h>

#include <sstream>

#include "common/C_byte_interpret_exception.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"

namespace morvane {
namespace {

// Sends the trace to a string for the life of the fixture.
class Trace : public ::testing::Test {
protected:
    Trace() : A_previous(set_trace_stream(A_trace)) {}
    ~Trace() override { set_trace_stream(A_previous); }

    std::ostringstream A_trace;
    std::ostream& A_previous;
};

TEST_F(Trace, plain_fatal_is_traced_at_level_0_and_thrown_as_type_6) {
    C_trace_level_temporary level(0);
    try {
        M_FATAL("No opened include files specified.");
        FAIL();
    } catch (const C_byte_interpret_exception& e) {
        EXPECT_EQ(e.A_exception_type, E_exception_fatal);
        EXPECT_EQ(e.A_message.rfind("FATAL :  No opened include files specified. at ", 0), 0u) << e.A_message;
        EXPECT_NE(e.get_explanation().find("] at "), std::string::npos);
        EXPECT_NE(e.get_explanation().find(" line="), std::string::npos);
        EXPECT_EQ(A_trace.str(), "F       " + e.A_message + "\n");
    }
}

TEST_F(Trace, comparison_check_shows_both_values) {
    const std::string text = "abc";
    try {
        M_CHECK_EQ(text.size() % 2, 0);
        FAIL();
    } catch (const C_byte_interpret_exception& e) {
        EXPECT_EQ(e.A_message.rfind("text.size() % 2 (1)  != 0 (0)  at ", 0), 0u) << e.A_message;
    }
}

}  // namespace
}  // namespace morvane
