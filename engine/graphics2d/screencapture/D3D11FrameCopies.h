#pragma once
#include <d3d11.h>
#include <functional>
#include <vector>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/graphics2d/screencapture/FrameCopies.h"

namespace brx
{
	// Back-buffer copies in staging textures, kept between screenshots and re-made only for a
	// new size. An event query after each copy says when it can be mapped without a wait.
	class D3D11FrameCopies final : public FrameCopies
	{
	public:
		// The texture copied from: the back buffer as it is at the time of the copy.
		using Source = std::function<ID3D11Texture2D*()>;

		D3D11FrameCopies() = default;

		D3D11FrameCopies(const D3D11FrameCopies&) = delete;

		D3D11FrameCopies& operator=(const D3D11FrameCopies&) = delete;

		// Unmaps what is still mapped.
		~D3D11FrameCopies() override;

		// Copies taken from an earlier device are dropped.
		void init(ID3D11Device* device, ID3D11DeviceContext* context, Source source);

		[[nodiscard]] int32 copy() override;

		[[nodiscard]] Read read(int32 copy, bool wait, Pixels& pixels) override;

		void release(int32 copy) override;

	private:
		struct Slot
		{
			ComPtr<ID3D11Texture2D> texture;

			ComPtr<ID3D11Query> copied;

			Size size = { 0, 0 };

			bool inUse = false;

			bool mapped = false;
		};

		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		Source m_source;

		// A copy's number is its slot, so slots are emptied but never removed.
		std::vector<Slot> m_slots;

		[[nodiscard]] Slot* slot(int32 copy);

		[[nodiscard]] bool makeTexture(Slot& slot, const Size& size);
	};
}
