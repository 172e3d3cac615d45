#pragma once

#include <optional>
#include <ostream>

#include "common/T_time_stamp.h"

namespace morvane {

// 0: no tracing; 1: lines with time stamps; 2: lines without.
inline int S_trace_level = 0;

inline int get_trace_level() {
    return S_trace_level;
}
inline void set_trace_level(int level) {
    S_trace_level = level;
}
inline bool is_tracing() {
    return S_trace_level != 0;
}

// Standard output until another stream is set. The stream is not owned; the previous one is returned.
std::ostream& get_trace_stream();
std::ostream& set_trace_stream(std::ostream& os);

// The word of a line that neither enters nor leaves a function.
constexpr const char* K_trace_no_word = "     ";

// Kinds: ' ' ordinary, 'i' information, 'W' warning, 'E' error, 'F' fatal. At level 1 the kind is
// followed by the time and the milliseconds since the previous time-stamped line.
void write_trace_prefix(std::ostream& os, char kind, const char* word);

// The time columns of a level 1 line: seconds with milliseconds, then the delta when it is above 1 ms.
class C_trace_time_columns {
public:
    void write(std::ostream& os, T_time_stamp now);

private:
    std::optional<T_time_stamp> A_previous_time;
};

// Out of line, so that a traced function holds nothing of its trace but the test of the level.
template <class T_writer>
[[gnu::cold, gnu::noinline]] void write_trace_line(char kind, const char* word, const T_writer& write_text) {
    std::ostream& os = get_trace_stream();
    write_trace_prefix(os, kind, word);
    write_text(os);
    os << std::endl;
}

// Writes the "Leave" line of a function however it ends, when tracing is on at that moment. Two words
// on the stack; at level 0 it costs the test of the level.
class C_trace_scope {
public:
    explicit C_trace_scope(const char* name) : A_name(name) {}
    C_trace_scope(const C_trace_scope&) = delete;
    C_trace_scope& operator=(const C_trace_scope&) = delete;
    ~C_trace_scope() {
        if (armed && is_tracing()) [[unlikely]] {
            write_leave(A_name);
        }
    }

    const char* get_name() const { return A_name; }
    void disarm() { armed = false; }

private:
    [[gnu::cold]] static void write_leave(const char* name);

    const char* A_name;
    bool armed = true;
};

// Puts the trace level back at the end of a scope, if it was changed through this object.
class C_trace_level_temporary {
public:
    C_trace_level_temporary() = default;
    explicit C_trace_level_temporary(int level) { set(level); }
    C_trace_level_temporary(const C_trace_level_temporary&) = delete;
    C_trace_level_temporary& operator=(const C_trace_level_temporary&) = delete;
    ~C_trace_level_temporary() {
        if (armed) {
            set_trace_level(A_saved_level);
        }
    }

    void set(int level) {
        set_trace_level(level);
        armed = true;
    }

private:
    int A_saved_level = get_trace_level();
    bool armed = false;
};

}  // namespace morvane

// In these macros `text` is a chain of stream insertions, evaluated only when the line is written.
#define M_TRACE_LINE(kind, word, text) \
    ::morvane::write_trace_line(kind, word, [&](std::ostream& trace_os) { trace_os << text; })

// Written whatever the level.
#define M_TRACE_WARNING(text) M_TRACE_LINE('W', ::morvane::K_trace_no_word, text)
#define M_TRACE_ERROR(text) M_TRACE_LINE('E', ::morvane::K_trace_no_word, text)
#define M_TRACE_FATAL(text) M_TRACE_LINE('F', ::morvane::K_trace_no_word, text)

#define M_TRACE_IF(condition, kind, word, text) \
    (__builtin_expect(condition, false) ? M_TRACE_LINE(kind, word, text) : void())

// Written when tracing is on.
#define M_TRACE(text) M_TRACE_IF(::morvane::is_tracing(), ' ', ::morvane::K_trace_no_word, text)
#define M_TRACE_INFO(text) M_TRACE_IF(::morvane::is_tracing(), 'i', ::morvane::K_trace_no_word, text)

// The "Enter" line now and the "Leave" line at the end of the enclosing block.
#define M_TRACE_ENTER(name, text)               \
    ::morvane::C_trace_scope trace_scope(name); \
    M_TRACE_IF(::morvane::is_tracing(), ' ', "Enter", (name) << ' ' << text)

// A "Leave" line with results, in place of the plain one of M_TRACE_ENTER.
#define M_TRACE_LEAVE(text)                                                                    \
    (M_TRACE_IF(::morvane::is_tracing(), ' ', "Leave", trace_scope.get_name() << ' ' << text), \
     trace_scope.disarm())
