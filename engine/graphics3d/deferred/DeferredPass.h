#pragma once
#include <functional>
#include <d3d11.h>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Mat4x4.h"
#include "engine/graphics2d/inputlayout/InputLayout.h"
#include "engine/graphics3d/deferred/DeferredCommandList.h"
#include "engine/graphics3d/stream/InstanceStream.h"

namespace brx
{
	// What the G-buffer and the shadow-map renderers share: the mesh input layout, the command
	// list, the instance stream, mesh recording and the replay of the records both execute alike.
	class DeferredPass
	{
	public:
		// The records each renderer executes its own way; the others are run by replay.
		struct Hooks
		{
			std::function<void(uint32 cameraIndex)> camera;

			std::function<void(uint32 mode)> vsMode;

			std::function<void(uint32 mode)> psMode;
		};

		explicit DeferredPass(DeferredVariant variant) : m_commands(variant) {}

		// Device, context, the input layout against engine vertex shader 2, the stream's buffers; then a fresh frame.
		bool init();

		// Clamps the range to the mesh, reserves the instance and binds the mesh. False, recording
		// nothing, for an empty range or a refused instance.
		bool addInstance(const Mesh& mesh, uint32 startIndex, uint32& indexCount, const Mat4x4& world, const Float4& color);

		// Layout and instance stream bound, records executed in order; returns the draw count.
		// The caller has bound its targets and constant buffers.
		int32 replay(const Hooks& hooks);

		void reset();

		[[nodiscard]] bool isEmpty() const noexcept { return m_instances.isEmpty(); }

		[[nodiscard]] DeferredCommandList& commands() noexcept { return m_commands; }

		[[nodiscard]] const DeferredCommandList& commands() const noexcept { return m_commands; }

		[[nodiscard]] InstanceStream& instances() noexcept { return m_instances; }

		[[nodiscard]] ID3D11DeviceContext* context() const noexcept { return m_context; }

	private:
		ID3D11Device* m_device = nullptr;

		ID3D11DeviceContext* m_context = nullptr;

		InputLayout m_layout;

		DeferredCommandList m_commands;

		InstanceStream m_instances;
	};

	// The colour the G-buffer stores for a display-space colour: r, g, b to the power 2.2, alpha 1.
	[[nodiscard]] Float4 LinearOpaque(const ColorF& color);
}
