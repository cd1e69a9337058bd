// The resource script that carries a planned payload.
#pragma once

#include <string>
#include <vector>

#include "payload_plan.h"

// A quoted string of the resource compiler: quotes doubled, backslashes
// escaped. Returns 0 for text that no quoted string can hold (a control
// character or a line break).
int QuoteRcString(const std::string& text, std::string* quoted);
// The script: one line per resource and type, files named by paths[input].
// Returns 0 and the offending path when a path cannot be quoted.
int MakeResourceScript(const PayloadPlan& plan, const std::vector<std::string>& paths, std::string* script,
                       std::string* badPath);
