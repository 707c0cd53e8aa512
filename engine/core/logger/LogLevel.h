/*
 * Severity levels, from Error at 0 up to Debug at 6.
 */
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	enum class LogLevel : int32
	{
		Error = 0,
		Fail = 1,
		Warning = 2,
		Script = 3,
		App = 4,
		Info = 5,
		Debug = 6,
	};
}
