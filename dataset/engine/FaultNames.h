#pragma once

#include "sample/PageDamage.h"

#include <string_view>

namespace qins::dataset {

// The reader's faults as stable names for scripts: "cut-short", "read-error", ...; "" for none.
std::string_view FaultName(ReadFault fault);

} // namespace qins::dataset
