// The two crossings of the boundary with the analyser, which throws with longjmp: a longjmp through C++
// frames skips their destructors.
//
// Calling out: every analyser call that can throw runs inside call_analyser, whose TRY holds no object
// with a destructor. What the analyser throws comes back as a C_analyser_exception, raised once the TRY is
// closed, so that our frames unwind in the C++ way.
//
// Being called: an entry point catches everything. A C_analyser_exception it caught is kept in a
// T_analyser_exception_data and thrown again for the analyser by rethrow_to_analyser, from the entry
// point's own frame, once every C++ object is gone.
#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>

#include <epan/exceptions.h>
#include <epan/packet.h>

namespace morvane {

// Trivial, so that it can live in the frame of a TRY and of an entry point.
struct T_analyser_exception_data {
    bool is_pending() const { return code != 0; }

    unsigned long code = 0;  // 0: nothing caught
    // Written with the code, and read only once one was caught: not cleared for every call.
    char message[512];  // empty when the analyser gave none
};

class C_analyser_exception : public std::exception {
public:
    // The check takes the member's copy for an exception made and not thrown, its type's name holding
    // "exception".
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing)
    explicit C_analyser_exception(const T_analyser_exception_data& data) : A_data(data) {}

    const char* what() const noexcept override { return A_data.message; }
    const T_analyser_exception_data& data() const { return A_data; }

private:
    T_analyser_exception_data A_data;
};

// What a CATCH of the analyser's keeps of what it caught.
void keep_analyser_exception(T_analyser_exception_data& caught, unsigned long code, const char* message);

// The analyser's TRY and CATCH update a volatile state with compound assignments, which clang warns of.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-volatile"
#endif

// Runs `call()` under the analyser's TRY. True when nothing was thrown; else `caught` holds it. The call
// must not throw a C++ exception. One function for each kind of call, so that the call is a direct one;
// never inlined, since its frame is the one the analyser jumps back to.
template <class T_call>
[[gnu::noinline]] bool try_analyser_call(T_call& call, T_analyser_exception_data& caught) {
    volatile bool done = true;
    TRY {
        call();
    }
    CATCH_ALL {
        done = false;
        keep_analyser_exception(caught, EXCEPT_CODE, GET_MESSAGE);
    }
    ENDTRY;
    return done;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// Same as try_analyser_call, but the analyser's non-fatal errors (a packet too short or malformed for a
// sub-dissector) are shown in the tree in the analyser's usual way and count as done.
bool try_analyser_call_showing_errors(void (*call)(void*), void* context, tvbuff_t* tvb, packet_info* pinfo,
                                      proto_tree* tree, T_analyser_exception_data& caught);

template <class T_call>
void call_analyser(T_call&& call) {
    T_analyser_exception_data caught;
    if (!try_analyser_call(call, caught)) {
        throw C_analyser_exception(caught);
    }
}

template <class T_call>
void call_analyser_showing_errors(tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree, T_call&& call) {
    T_analyser_exception_data caught;
    auto invoke = [](void* context) { (*static_cast<std::remove_reference_t<T_call>*>(context))(); };
    if (!try_analyser_call_showing_errors(invoke, &call, tvb, pinfo, tree, caught)) {
        throw C_analyser_exception(caught);
    }
}

// Shows that the capture cut the packet short, as the analyser's own dissectors do.
void show_packet_cut(tvbuff_t* tvb, packet_info* pinfo, proto_tree* tree);

// Throws the analyser's exception again, for the analyser. Call it only from an entry point's own frame,
// with no C++ object alive below it.
[[noreturn]] void rethrow_to_analyser(const T_analyser_exception_data& caught);

}  // namespace morvane
