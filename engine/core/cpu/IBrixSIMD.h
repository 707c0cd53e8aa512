#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// The SSE and AVX levels the processor offers, and the levels in use.
	// SSE: 20 = SSE2, 30 = SSE3, 41 = SSE4.1, 42 = SSE4.2; AVX: 0 = none, 10 = AVX, 20 = AVX2.
	class IBrixSIMD
	{
	public:
		virtual ~IBrixSIMD() = default;

		virtual void init() = 0;

		[[nodiscard]] virtual int32 getSupportedSSE() const = 0;

		[[nodiscard]] virtual int32 getCurrentSSE() const = 0;
	};
}
