/*
 * Declares the command list that sits between the 2D renderer's draw calls and whatever replays
 * them. Setters cache the last value and append records, addDraw adds to the previous DrawIndexed
 * record when no mode record intervenes, and accessors expose the records, the cached state and
 * the constant rows. Cached render states carry over across reset and are restated; texture
 * bindings, shader modes, kept resources and constant rows start over.
 */
#pragma once
#include <array>
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/renderer2d/Renderer2DCommand.h"
#include "engine/graphics2d/renderstate/RenderState.h"
#include "engine/graphics2d/shader/ConstantBuffer.h"
#include "engine/graphics2d/shader/Shader.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	// The frame's 2D commands and the last value of every state. A state set to the value
	// already in force records nothing; draws under one state merge into one record.
	class Renderer2DCommandList
	{
	public:
		// Number of sampler and texture slots per stage; setTexture and setSamplerState ignore
		// slots at or above it.
		static constexpr uint32 SlotCount = 8;

		// Limit on quads in a single drawQuadsCustomVS call; larger counts are refused.
		static constexpr uint32 MaxCustomQuads = 10000;

		// Per-call limit on rows in setConstants, not a total for the frame.
		static constexpr uint32 MaxConstantRows = 4096;

		// One 16-byte row of four floats; setConstants reads the caller's data as an array of
		// these, which is why it requires 16-byte alignment.
		struct alignas(16) ConstantRow
		{
			float v[4];
		};

		Renderer2DCommandList();

		// Starts a frame: the state records, unbound textures and shaders, the first upload.
		// screen is the target that stands for the screen until a render texture is set.
		void reset(const RenderTexture& screen);

		// An UploadBatch record has no parameters; reset appends one after its state records.
		void recordUpload() { push(Renderer2DCommandKind::UploadBatch); }

		// n more indices under the wanted shader modes; merges with the draw before when nothing changed.
		void addDraw(uint32 indexCount, Renderer2DVSMode vsMode, Renderer2DPSMode psMode)
		{
			bool added = false;
			// While a custom vertex shader is active, the requested vertex mode is ignored and the
			// custom one stays in force.
			if (vsMode != m_vsMode && m_vsMode != Renderer2DVSMode::Custom)
			{
				push(Renderer2DCommandKind::VSMode, static_cast<uint32>(vsMode));
				m_vsMode = vsMode;
				added = true;
			}
			if (psMode != m_psMode && m_psMode != Renderer2DPSMode::Custom)
			{
				push(Renderer2DCommandKind::PSMode, static_cast<uint32>(psMode));
				m_psMode = psMode;
			}
			else if (!added && !m_commands.empty() && m_commands.back().kind == Renderer2DCommandKind::DrawIndexed)
			{
				m_commands.back().params[0] += indexCount;
				return;
			}
			push(Renderer2DCommandKind::DrawIndexed, indexCount);
		}

		void setTransform(const Mat3x2& transform);

		void setDepth(uint16 depth);

		void setBlendState(const BlendState& state);

		void setRasterizerState(const RasterizerState& state);

		void setDepthStencilState(const DepthStencilState& state);

		void setStencilValue(uint8 value);

		void setScissorRect(const Rect& rect);

		void setSamplerState(uint32 stage, uint32 slot, const SamplerState& state);

		// Stage 0 vertex, 1 pixel; other stages and slots above 7 are ignored.
		void setTexture(uint32 stage, uint32 slot, const Texture& texture)
		{
			if (slot >= SlotCount || stage > 1)
			{
				return;
			}
			const uint32 id = texture.id();
			uint32& current = stage == 0 ? m_vsTextureIds[slot] : m_psTextureIds[slot];
			// Compared by id only, so binding a different object with the same id records nothing.
			if (current != id)
			{
				changeTexture(stage, slot, texture);
			}
		}

		void setRenderTarget(const RenderTexture& target);

		bool setCustomVS(const VertexShader& shader);

		void resetCustomVS();

		bool setCustomPS(const PixelShader& shader);

		void resetCustomPS();

		// The textured form sets pixel slot 0 first.
		bool drawQuadsCustomVS(uint32 count, const Texture* texture);

		void setConstants(uint32 stage, uint32 slot, const ConstantBufferBase& buffer, const void* data, uint32 rows);

		[[nodiscard]] const Array<Renderer2DCommand>& commands() const noexcept { return m_commands; }

		[[nodiscard]] const Mat3x2& getTransform() const noexcept { return m_transform; }

		// Updated only by setTransform; it starts at 1 and reset leaves it unchanged.
		[[nodiscard]] float getMaxScale() const noexcept { return m_maxScale; }

		[[nodiscard]] uint16 getDepth() const noexcept { return m_depth; }

		[[nodiscard]] BlendState getBlendState() const noexcept { return m_blend; }

		[[nodiscard]] RasterizerState getRasterizerState() const noexcept { return m_rasterizer; }

		[[nodiscard]] DepthStencilState getDepthStencilState() const noexcept { return m_depthStencil; }

		[[nodiscard]] uint8 getStencilValue() const noexcept { return m_stencilValue; }

		[[nodiscard]] Rect getScissorRect() const noexcept { return m_scissor; }

		[[nodiscard]] const std::array<SamplerState, SlotCount>& getSamplerStates(uint32 stage) const noexcept
		{
			return stage == 0 ? m_vsSamplers : m_psSamplers;
		}

		[[nodiscard]] const RenderTexture& getRenderTarget() const noexcept { return m_renderTarget; }

		[[nodiscard]] Renderer2DPSMode getPSMode() const noexcept { return m_psMode; }

		[[nodiscard]] const Array<ConstantRow>& constantRows() const noexcept { return m_constantRows; }

		[[nodiscard]] const Array<ConstantBufferBase>& constantBuffers() const noexcept { return m_keptConstantBuffers; }

		// The slot is not range-checked and must be below SlotCount.
		[[nodiscard]] uint32 psTextureId(uint32 slot) const noexcept { return m_psTextureIds[slot]; }

	private:
		// Records in call order; reset is what clears them.
		Array<Renderer2DCommand> m_commands;

		Mat3x2 m_transform;

		float m_maxScale = 1.0f;

		uint16 m_depth = 0;

		// The blend, rasterizer and depth-stencil defaults here are the values the first reset
		// restates.
		BlendState m_blend = BlendState::FromUInt32(0x22082629);

		RasterizerState m_rasterizer = RasterizerState::FromUInt64(7);

		DepthStencilState m_depthStencil = DepthStencilState::FromPreset(0);

		uint8 m_stencilValue = 0;

		Rect m_scissor;

		std::array<SamplerState, SlotCount> m_vsSamplers;

		std::array<SamplerState, SlotCount> m_psSamplers;

		Renderer2DVSMode m_vsMode = Renderer2DVSMode::Unset;

		Renderer2DPSMode m_psMode = Renderer2DPSMode::Unset;

		// Last id recorded for each slot; setTexture compares against these to skip rebinding.
		std::array<uint32, SlotCount> m_psTextureIds = {};

		std::array<uint32, SlotCount> m_vsTextureIds = {};

		// Compared by id in setRenderTarget; reset sets it to the screen target.
		RenderTexture m_renderTarget;

		// Textures and render targets appended as their ids are recorded, with duplicates; reset
		// clears them.
		Array<Texture> m_keptTextures;

		Array<VertexShader> m_keptVertexShaders;

		Array<PixelShader> m_keptPixelShaders;

		// Shared storage for every Constants record in the frame; each record's third and fourth
		// words give its first row and its row count.
		Array<ConstantRow> m_constantRows;

		Array<ConstantBufferBase> m_keptConstantBuffers;

		// Unused parameter words stay zero, and the kind goes last, matching the record layout.
		void push(Renderer2DCommandKind kind, uint32 p0 = 0, uint32 p1 = 0, uint32 p2 = 0, uint32 p3 = 0, uint32 p4 = 0, uint32 p5 = 0)
		{
			m_commands.push_back({ { p0, p1, p2, p3, p4, p5 }, kind });
		}

		void changeTexture(uint32 stage, uint32 slot, const Texture& texture);

		void recordTransform();

		void recordDepthStencil();
	};

	namespace detail
	{
		// The sampler key every slot starts with: wrap, linear.
		inline constexpr uint64 DefaultSamplerKey = 0x10150111;
	}
}
