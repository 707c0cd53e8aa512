#pragma once
#include <vector>
#include "engine/graphics3d/stream/StreamBuffer.h"

namespace brx::test
{
	// A CPU stand-in for a stream's GPU buffer: keeps what was written, counts discards,
	// fails maps on request and catches writes past its end through a guard area.
	class FakeStreamBuffer final : public IStreamBuffer
	{
	public:
		static constexpr uint32 Guard = 256;

		struct Log
		{
			uint32 maps = 0;
			uint32 discards = 0;
			uint32 failuresLeft = 0;
		};

		FakeStreamBuffer(const uint32 bytes, Log& log)
			: m_bytes(bytes), m_memory(bytes + Guard, 0xAB), m_log(log) {}

		void* map(ID3D11DeviceContext*, const bool discard) override
		{
			if (m_log.failuresLeft > 0)
			{
				--m_log.failuresLeft;
				return nullptr;
			}
			++m_log.maps;
			m_log.discards += discard ? 1 : 0;
			return m_memory.data();
		}

		void unmap(ID3D11DeviceContext*) override {}

		ID3D11Buffer* get() const noexcept override { return nullptr; }

		uint32 byteSize() const noexcept override { return m_bytes; }

		[[nodiscard]] bool guardIntact() const
		{
			for (uint32 i = 0; i < Guard; ++i)
			{
				if (m_memory[m_bytes + i] != 0xAB)
				{
					return false;
				}
			}
			return true;
		}

		[[nodiscard]] const uint8* data() const noexcept { return m_memory.data(); }

	private:
		uint32 m_bytes;
		std::vector<uint8> m_memory;
		Log& m_log;
	};
}
