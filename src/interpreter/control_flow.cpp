// The loops, the if, the jumps, and the boundary of a body.
#include "interpreter/control_flow.h"

#include "common/bounds.h"
#include "common/byte_interpret_common_fatal.h"
#include "common/trace.h"
#include "interpreter/C_byte_interpret_builder.h"
#include "interpreter/byte_interpret.h"
#include "interpreter/commands.h"
#include "model/T_interpret_data.h"

namespace morvane {

namespace {

// The line is that of the row in get_jump_text, so each kind of jump is explained with a line of
// its own.
struct T_jump_text {
    const char* message;
    int line;
};

// Where each jump is raised, for the explanation of one that nothing took.
T_jump_text get_jump_text(E_exception_type jump_type) {
    switch (jump_type) {
        case E_exception_deep_break:
            return {"deep_break called outside any loop", __LINE__};
        case E_exception_deep_continue:
            return {"deep_continue called outside any loop", __LINE__};
        case E_exception_break:
            return {"break called outside a loop", __LINE__};
        case E_exception_continue:
            return {"continue called outside a loop", __LINE__};
        // A return, and any type not listed above.
        default:
            return {"return called outside a struct", __LINE__};
    }
}

// A jump is not thrown but left in context.jump, and the statement itself succeeds. The lists of
// fields around it end early until a loop or a struct boundary takes the jump.
bool raise_jump(T_context& context, E_exception_type jump_type, std::optional<C_value> value = std::nullopt) {
    context.jump = T_jump{jump_type, std::move(value)};
    return true;
}

// Whether the loop goes on after an iteration that may have left a jump pending; takes the jumps
// that are the loop's.
bool take_loop_jump(T_context& context) {
    if (!context.jump) [[likely]] {
        return true;
    }
    // A deep jump is taken by the nearest loop exactly as a plain one. The two differ only on the
    // way there, at the struct boundary in frame_to_struct_base.
    switch (context.jump->type) {
        case E_exception_break:
        case E_exception_deep_break:
            context.jump.reset();
            return false;
        case E_exception_continue:
        case E_exception_deep_continue:
            context.jump.reset();
            return true;
        default:
            return false;  // a return goes on out
    }
}

// "msg.[3]" under "msg", "[3]" at the top.
bool run_iteration(T_context& context, const T_field_type_name& field, const T_data_names& names,
                   std::int64_t iteration) {
    // Counted before the body runs, so an empty body counts too. This is what stops a loop whose
    // condition stays true or whose body reads nothing.
    count_iteration(context.data);
    const T_data_names body_names{names.full.with_iteration(iteration), {}};
    // A body that fails is noted and the loop goes on; only a jump can end it from within.
    if (!frame_to_struct_inline(context, *field.P_sub_struct, body_names)) {
        context.os_err << "Error field data= " << names.full << '\n';
    }
    return take_loop_jump(context);
}

bool compute_condition(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    return field.control_expression.compute(context, names).get_bool();
}

}  // namespace

// The exception is built for its text only and is not thrown.
std::string get_jump_explanation(E_exception_type jump_type) {
    const T_jump_text text = get_jump_text(jump_type);
    return C_byte_interpret_exception(__FILE_NAME__, text.line, jump_type, text.message).get_explanation();
}

// Turns the pending jump into a C++ exception; take_thrown_jump does the reverse. A jump must be
// pending, as it is read without a test. Its type is copied before the reset that destroys it, and
// a return's value is lost.
void throw_pending_jump(T_context& context) {
    const E_exception_type jump_type = context.jump->type;
    context.jump.reset();
    const T_jump_text text = get_jump_text(jump_type);
    throw C_byte_interpret_exception_loop(__FILE_NAME__, text.line, jump_type, text.message);
}

void take_thrown_jump(T_context& context, const C_byte_interpret_exception_loop& exception) {
    // The exception brings only the type, so the new jump holds no value.
    context.jump = T_jump{exception.A_exception_type, std::nullopt};
}

void count_iteration(T_interpret_data& data) {
    // Also a cost to the packet: its messages each have their own iterations, not their own steps.
    spend_steps(K_steps_per_iteration);
    // The counter lives in the data and not in the loop, so nested loops and array elements add
    // up. With a limit of 3 the third count passes and the fourth is fatal.
    if (++data.nb_of_iterations > data.max_nb_of_iterations) [[unlikely]] {
        M_FATAL("Loop iterations and array elements are more than the limit of " << data.max_nb_of_iterations
                                                                                 << " in one pass");
    }
}

bool frame_to_field_if(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field_if", "data_name=" << names.full);
    // An if adds no element to the path, unlike a loop: fields of a branch under "msg" stay
    // directly under "msg".
    const T_data_names branch_names{names.full, {}};
    bool is_ok = true;
    if (compute_condition(context, field, names)) {
        is_ok = frame_to_struct_inline(context, *field.P_sub_struct, branch_names);
    } else if (!field.else_fields.empty()) {
        is_ok = frame_to_fields(context, field.else_fields, branch_names);
    }
    // The failure is noted here and true is returned, so it does not fail the if as well. A jump
    // raised in the branch is left pending, which is how a break inside an if reaches the loop
    // around it.
    if (!is_ok) {
        context.os_err << "Error field data= " << names.full << '\n';
    }
    return true;
}

bool frame_to_field_while(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field_while", "data_name=" << names.full);
    // A do while skips only its first test: the step of the for loop sets must_test, also after a
    // continue.
    bool must_test = field.variant != E_variant_do_while;
    for (std::int64_t iteration = 0;; ++iteration, must_test = true) {
        if (must_test && !compute_condition(context, field, names)) {
            break;
        }
        if (!run_iteration(context, field, names, iteration)) {
            break;
        }
    }
    return true;
}

bool frame_to_field_loop_nb_times(T_context& context, const T_field_type_name& field,
                                  const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field_loop_nb_times", "data_name=" << names.full);
    // Computed once, so a body that changes the variables of the count does not change the number
    // of turns. Zero or a negative count runs none.
    const std::int64_t count = field.control_expression.compute(context, names).get_int();
    for (std::int64_t iteration = 0; iteration < count; ++iteration) {
        if (!run_iteration(context, field, names, iteration)) {
            break;
        }
    }
    return true;
}

bool frame_to_field_loop_size(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field_loop_size", "data_name=" << names.full);
    std::int64_t size = field.control_expression.compute(context, names).get_int();
    if (field.variant == E_variant_in_bytes) {
        // The size is capped because the product would overflow: anything above
        // 1152921504606846975 bytes becomes INT64_MAX bits.
        size = size > INT64_MAX / 8 ? INT64_MAX : size * 8;
    }
    const T_frame_data& frame = context.frame;
    const std::int64_t remaining_at_start = frame.A_remaining_bits;
    const std::int64_t initial_size_at_start = frame.A_initial_sizeof_bits;
    // Bits that a decoder appended to the frame meanwhile count as consumed, as the frame grew by them.
    const auto consumed = [&] {
        // With 80 bits at the start, a decoder that appends 16 and fields that read 24 leave 72
        // remaining and an initial size of 96: 8 + 16 gives the 24 bits read.
        return (remaining_at_start - frame.A_remaining_bits) +
               (frame.A_initial_sizeof_bits - initial_size_at_start);
    };
    // The size is tested between iterations only, so the last one may read past it: 20 bits with a
    // body of 8 takes three turns and 24 bits.
    for (std::int64_t iteration = 0; consumed() < size; ++iteration) {
        if (!run_iteration(context, field, names, iteration)) {
            break;
        }
    }
    return true;
}

bool frame_to_field_break(T_context& context, const T_field_type_name&, const T_data_names&) {
    M_TRACE_ENTER("frame_to_field_break", "");
    return raise_jump(context, E_exception_break);
}

bool frame_to_field_continue(T_context& context, const T_field_type_name&, const T_data_names&) {
    M_TRACE_ENTER("frame_to_field_continue", "");
    return raise_jump(context, E_exception_continue);
}

bool frame_to_field_deep_break(T_context& context, const T_field_type_name&, const T_data_names&) {
    M_TRACE_ENTER("frame_to_field_deep_break", "");
    return raise_jump(context, E_exception_deep_break);
}

bool frame_to_field_deep_continue(T_context& context, const T_field_type_name&, const T_data_names&) {
    M_TRACE_ENTER("frame_to_field_deep_continue", "");
    return raise_jump(context, E_exception_deep_continue);
}

bool frame_to_field_return(T_context& context, const T_field_type_name& field, const T_data_names& names) {
    M_TRACE_ENTER("frame_to_field_return", "data_name=" << names.full);
    // A return without an expression leaves the jump's value unset, which differs from returning
    // an empty value.
    if (!field.return_expression.is_defined()) {
        return raise_jump(context, E_exception_return);
    }
    // Computed before the jump is raised, while the names and variables are those of the return
    // statement.
    return raise_jump(context, E_exception_return, field.return_expression.compute(context, names));
}

bool frame_to_struct_base(T_context& context, const T_struct_definition& struct_definition,
                          const T_data_names& names, bool must_catch_return) {
    M_TRACE_ENTER("frame_to_struct_base", "must_catch_return=" << must_catch_return);
    // Stays in force until the function returns, over the summary as well as the fields.
    const C_nesting_temporary nesting(S_evaluation_nesting);
    const bool result = frame_to_fields(context, struct_definition.fields, names);
    // The summary comes after the fields so that it can show what they read. It is made even when
    // a field failed or a jump is pending, but not when nothing is to be output.
    if (!struct_definition.printf_args.empty() && context.data.must_output()) {
        const C_value summary = compute_print_expression(context, struct_definition.printf_args,
                                                         struct_definition.kept_printf_args, names);
        output_group_append_text(context, names, summary.as_string());
    }
    // Without must_catch_return a pending jump of any kind is left to the caller.
    if (!must_catch_return || !context.jump) [[likely]] {
        return result;
    }
    switch (context.jump->type) {
        case E_exception_break:
        case E_exception_continue: {
            // Taken before the reset, which destroys the jump it is made from. A plain break or
            // continue may not cross this boundary to a loop outside the struct, so it is fatal.
            const std::string explanation = get_jump_explanation(context.jump->type);
            context.jump.reset();
            M_FATAL(explanation);
        }
        // The return ends here and counts as success whatever the fields gave; its value is
        // dropped.
        case E_exception_return:
            context.jump.reset();
            return true;
        // Deep jumps stay pending, so that they can reach a loop outside the struct.
        default:
            return result;
    }
}

}  // namespace morvane
