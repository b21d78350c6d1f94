#pragma once
// The output-options dialog's working copy of the sort priorities, which
// Move up and Move Down change while it is shown; its control ids are in
// command_ids.h.
#include <cstdint>

#include "files/output_options.h"

// Loaded from sortPriorities when the dialog opens; copied back only on OK.
extern int32_t editedSortPriorities[SortKeyCount];
