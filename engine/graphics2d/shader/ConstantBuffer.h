#pragma once
#include <memory>
#include <d3d11.h>
#include "engine/core/types/Types.h"
#include "engine/graphics2d/d3d11/ComPtr.h"

namespace brx
{
	// A dynamic constant buffer, made on first use and rewritten whole on each update.
	// The owner keeps the CPU-side data; copies share one buffer.
	class ConstantBufferBase
	{
	public:
		static constexpr uint32 MaxSize = 65536;

		struct ConstantBufferDetail
		{
			ComPtr<ID3D11Buffer> buffer;

			uint32 size = 0;
		};

		ConstantBufferBase();

		// False above MaxSize, and for another size once the buffer is made (it keeps the size it was made with).
		bool setSize(uint32 bytes);

		[[nodiscard]] uint32 getSize() const noexcept;

		// Makes the buffer when needed; null when there is none (no size yet, or Direct3D refused it).
		[[nodiscard]] const ConstantBufferDetail* getBuffer() const;

		// False without a buffer, for a byte count other than the set size, or when the map fails.
		bool update(const void* data, uint32 bytes);

	private:
		std::shared_ptr<ConstantBufferDetail> m_detail;
	};
}
