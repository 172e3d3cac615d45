#include "host/analyser_call.h"

#include <epan/exceptions.h>
#include <glib.h>

// The header has no C++ guard of its own.
extern "C" {
#include <epan/show_exception.h>
}

// The analyser's TRY and CATCH update a volatile state with compound assignments, which clang warns of.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wdeprecated-volatile"
#endif

namespace morvane {
void keep_analyser_exception(T_analyser_exception_data& caught, unsigned long code, const char* message) {
    caught.code = code;
    g_strlcpy(caught.message, message != nullptr ? message : "", sizeof caught.message);
}

bool try_analyser_call_showing_errors(void (*call)(void*), void* context, tvbuff_t* tvb, packet_info* pinfo,
                                      proto_tree* tree, T_analyser_exception_data& caught) {
    volatile bool done = true;
    TRY {
        call(context);
    }
    CATCH_NONFATAL_ERRORS {
        show_exception(tvb, pinfo, tree, EXCEPT_CODE, GET_MESSAGE);
    }
    CATCH_ALL {
        done = false;
        keep_analyser_exception(caught, EXCEPT_CODE, GET_MESSAGE);
    }
    ENDTRY;
    return done;
}

void show_packet_cut(tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree) {
    call_analyser([&] { show_exception(tvb, pinfo, tree, BoundsError, nullptr); });
}

void rethrow_to_analyser(const T_analyser_exception_data& caught) {
    // The analyser may show the message after this frame is gone.
    static char S_message[sizeof caught.message];
    g_strlcpy(S_message, caught.message, sizeof S_message);
    THROW_MESSAGE(caught.code, S_message[0] != '\0' ? S_message : nullptr);
    __builtin_unreachable();
}

}  // namespace morvane
