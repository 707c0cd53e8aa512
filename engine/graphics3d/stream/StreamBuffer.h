#pragma once
#include <memory>
#include <d3d11.h>
#include "engine/core/types/Types.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	// A GPU buffer the streams write through; tests put a CPU buffer in its place.
	class IStreamBuffer
	{
	public:
		virtual ~IStreamBuffer() = default;

		// Discard gives a fresh buffer, otherwise the contents stay (no-overwrite). Null on failure.
		[[nodiscard]] virtual void* map(ID3D11DeviceContext* context, bool discard) = 0;

		virtual void unmap(ID3D11DeviceContext* context) = 0;

		// Null for a stand-in.
		[[nodiscard]] virtual ID3D11Buffer* get() const noexcept = 0;

		[[nodiscard]] virtual uint32 byteSize() const noexcept = 0;
	};

	// A dynamic, CPU-writable Direct3D buffer.
	class D3D11StreamBuffer final : public IStreamBuffer
	{
	public:
		// Null when Direct3D refuses the buffer.
		[[nodiscard]] static std::unique_ptr<D3D11StreamBuffer> Create(ID3D11Device* device, uint32 bytes, UINT bindFlags);

		void* map(ID3D11DeviceContext* context, bool discard) override;

		void unmap(ID3D11DeviceContext* context) override;

		ID3D11Buffer* get() const noexcept override { return m_buffer.get(); }

		uint32 byteSize() const noexcept override { return m_bytes; }

	private:
		ComPtr<ID3D11Buffer> m_buffer;

		uint32 m_bytes = 0;
	};

	namespace detail
	{
		// Doubles from the current length until it holds needed.
		[[nodiscard]] inline size_t GrownLength(size_t length, const size_t needed)
		{
			length = length == 0 ? 1 : length;
			while (length < needed)
			{
				length *= 2;
			}
			return length;
		}

		// Copies count elements into the ring after ring (in elements), starting over from 0
		// with discard when they would pass its end. The new ring position; false when the map fails.
		bool CopyToRing(IStreamBuffer& buffer, ID3D11DeviceContext* context, uint32& ring, uint32 capacity, const void* source, uint32 count, uint32 elementSize);
	}
}
