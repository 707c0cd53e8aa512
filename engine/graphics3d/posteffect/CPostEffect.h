/*
 * Declares the concrete post effect and the record tying each queued buffer to its rows; the
 * read-only accessors expose the shader, the flat row array and the bindings in call order.
 */
#pragma once
#include "engine/core/types/Array.h"
#include "engine/graphics3d/posteffect/IBrixPostEffect.h"

namespace brx
{
	// One accepted setConstants call: which rows go to which pixel-stage slot.
	struct PostEffectBinding
	{
		// Kept alive until the rows are uploaded.
		ConstantBufferBase buffer;

		// Only the pixel stage, 1, is ever stored.
		uint32 stage = 1;

		uint32 slot = 0;

		// Offset and length within the effect's shared row array, in 16-byte rows.
		uint32 firstRow = 0;

		uint32 rowCount = 0;
	};

	class CPostEffect final : public IBrixPostEffect
	{
	public:
		// A limit per call; rows from several calls together may exceed it.
		static constexpr uint32 MaxRows = 4096;

		bool isActive() override;

		void setPixelShader(const PixelShader& shader) override;

		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const Float4* rows, uint32 rowCount) override;

		void clear() override;

		void apply() override;

		[[nodiscard]] const PixelShader& pixelShader() const noexcept { return m_shader; }

		[[nodiscard]] const Array<Float4>& rows() const noexcept { return m_rows; }

		[[nodiscard]] const Array<PostEffectBinding>& bindings() const noexcept { return m_bindings; }

	private:
		PixelShader m_shader;

		Array<Float4> m_rows;

		Array<PostEffectBinding> m_bindings;

		void dropConstants();
	};
}
