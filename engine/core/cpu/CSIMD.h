/*
 * Declares the SIMD detector. It holds the CPUID function used by init, the detected levels, and
 * the levels in use, which settings can lower.
 */
#pragma once
#include <functional>
#include "engine/core/cpu/IBrixSIMD.h"

namespace brx
{
	// The four registers one CPUID call returns.
	struct CPUIDRegisters
	{
		uint32 eax = 0;

		uint32 ebx = 0;

		uint32 ecx = 0;

		uint32 edx = 0;
	};

	// Runs CPUID for a leaf and sub-leaf.
	using CPUIDFunction = std::function<CPUIDRegisters(uint32 leaf, uint32 subLeaf)>;

	class CSIMD final : public IBrixSIMD
	{
	public:
		// Uses the real processor's CPUID instruction.
		CSIMD();

		// Tests stand in a processor of their choosing.
		explicit CSIMD(CPUIDFunction cpuid);

		void init() override;

		[[nodiscard]] int32 getSupportedSSE() const override;

		[[nodiscard]] int32 getCurrentSSE() const override;

		// The AVX levels are exposed only on the concrete class.
		[[nodiscard]] int32 getSupportedAVX() const noexcept { return m_supportedAVX; }

		[[nodiscard]] int32 getCurrentAVX() const noexcept { return m_currentAVX; }

	private:
		// Stays 20 (SSE2) until init finds a higher level.
		int32 m_supportedSSE = 20;

		int32 m_supportedAVX = 0;

		int32 m_currentSSE = 20;

		int32 m_currentAVX = 0;

		// Called only from init, with leaves 0, 1 and 7.
		CPUIDFunction m_cpuid;
	};
}
