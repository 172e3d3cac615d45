#pragma once

namespace morvane {

// The analyser's handoff callback: attaches each live protocol to its parent tables, heuristic lists
// and decode-as tables, checks the sub-dissectors its descriptions name, registers its statistics trees,
// and registers the per-capture initialisation. What cannot be attached is reported in a pop-up and
// skipped. Never throws.
void proto_reg_handoff_morvane_all();

// At each capture start: the plug-in outputs of each live protocol start again, and its global data is
// rebuilt from zero values. Never throws.
void proto_init_routine_all();

}  // namespace morvane
