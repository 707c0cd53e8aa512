#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

// A lap time as minutes'seconds"milliseconds with 2, 2 and 3 digits; 100 minutes or more
// shows as 99'59"999.
[[nodiscard]] brx::String StrFromTime(brx::int32 milliseconds);

// Truncated toward zero first.
[[nodiscard]] brx::String StrFromTime(double milliseconds);
