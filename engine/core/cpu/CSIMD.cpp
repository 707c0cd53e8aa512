/*
 * Detects the processor's SSE and AVX levels through a CPUID function that can be replaced. It
 * records those levels as supported and starts the current levels equal to them. When a config
 * registry is reachable, it registers two settings whose handlers write straight into the
 * current-level members. init must run before the getters report anything but the defaults.
 */
#include "engine/core/cpu/CSIMD.h"
#include <cpuid.h>
#include <cstdint>
#include "engine/core/config/ConfigValue.h"
#include "engine/core/config/IBrixConfig.h"
#include "engine/core/format/Format.h"
#include "engine/core/logger/Logger.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] CPUIDRegisters ProcessorCPUID(const uint32 leaf, const uint32 subLeaf)
		{
			unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
			__cpuid_count(leaf, subLeaf, eax, ebx, ecx, edx);
			return { eax, ebx, ecx, edx };
		}

		[[nodiscard]] constexpr bool HasBit(const uint32 value, const int32 bit) noexcept
		{
			// Tests one bit. For example, value 0x00100000 with bit 20 gives true.
			return ((value >> bit) & 1u) != 0;
		}

		// A level can be lowered through the setting, never raised past what the processor offers.
		void AddLevelSetting(IBrixConfig& config, const wchar_t* key, const int32 supported, int32& current)
		{
			// The handler holds a reference to current, so this CSIMD must outlive the setting.
			// With supported 42, "41" lowers current to 41 and "43" is rejected.
			config.add(key, ToString(current), detail::IntegerHandler(INT32_MIN, supported, [&current](const int32 value) { current = value; }));
		}
	}

	CSIMD::CSIMD()
		: m_cpuid(ProcessorCPUID) {}

	CSIMD::CSIMD(CPUIDFunction cpuid)
		: m_cpuid(std::move(cpuid)) {}

	void CSIMD::init()
	{
		// Leaf 0 reports the highest standard leaf in EAX, and leaves above it are not queried.
		const uint32 highestLeaf = m_cpuid(0, 0).eax;
		if (highestLeaf >= 1)
		{
			const uint32 features = m_cpuid(1, 0).ecx;
			// These are the standard CPUID bits of leaf 1 ECX: 20 is SSE4.2, 19 is SSE4.1 and 0 is
			// SSE3. The highest one found wins; otherwise the level stays at the default 20.
			if (HasBit(features, 20))
			{
				m_supportedSSE = 42;
				detail::LogMessageById(LogLevel::Info, 54);
			}
			else if (HasBit(features, 19))
			{
				m_supportedSSE = 41;
				detail::LogMessageById(LogLevel::Info, 55);
			}
			else if (HasBit(features, 0))
			{
				m_supportedSSE = 30;
				detail::LogMessageById(LogLevel::Info, 56);
			}
			// Bit 28 is AVX.
			if (HasBit(features, 28))
			{
				m_supportedAVX = 10;
			}
		}
		// Leaf 7 EBX bit 5 is AVX2, which replaces the AVX level 10 found above.
		if (highestLeaf >= 7 && HasBit(m_cpuid(7, 0).ebx, 5))
		{
			m_supportedAVX = 20;
		}
		// Logging comes after both checks so only one AVX message is written, for the highest
		// level.
		if (m_supportedAVX == 20)
		{
			detail::LogMessageById(LogLevel::Info, 57);
		}
		else if (m_supportedAVX == 10)
		{
			detail::LogMessageById(LogLevel::Info, 58);
		}
		// Current levels start at the supported ones, so registering the settings with these
		// defaults leaves them unchanged.
		m_currentSSE = m_supportedSSE;
		m_currentAVX = m_supportedAVX;
		if (IBrixConfig* config = detail::CurrentConfig())
		{
			AddLevelSetting(*config, L"SIMD.CurrentSSE", m_supportedSSE, m_currentSSE);
			AddLevelSetting(*config, L"SIMD.CurrentAVX", m_supportedAVX, m_currentAVX);
		}
	}

	int32 CSIMD::getSupportedSSE() const
	{
		return m_supportedSSE;
	}

	int32 CSIMD::getCurrentSSE() const
	{
		return m_currentSSE;
	}
}
