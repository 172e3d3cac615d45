/*
 * Raises the fatal errors of the nesting and step bounds; neither function returns, so nothing
 * runs after a failed check.
 */
#include "common/bounds.h"

#include "common/byte_interpret_common_fatal.h"

namespace morvane {

void C_nesting_temporary::raise_too_deep(const T_nesting& nesting) {
    M_FATAL(nesting.what << " are nested deeper than the limit of " << nesting.max_depth);
}

void C_step_budget_temporary::raise_exhausted() {
    M_FATAL("The work takes more than the limit of " << S_steps_allowed << " steps");
}

}  // namespace morvane
