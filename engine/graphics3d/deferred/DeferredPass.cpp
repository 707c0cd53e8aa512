/*
 * Shares the mesh path of the G-buffer and shadow renderers. init builds the instanced input
 * layout and the instance stream, addInstance writes one instance's matrix and colour and binds
 * its mesh, and replay walks the command list in order. During replay it uploads instance batches,
 * issues instanced draws, and passes camera and mode records to the caller's hooks, while other
 * records go to the common state replay. reset clears both the list and the stream for the next
 * frame.
 */
#include "engine/graphics3d/deferred/DeferredPass.h"
#include <algorithm>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "engine/graphics3d/mesh/IBrixMesh.h"
#include "engine/graphics3d/stream/StateCommandReplay.h"

namespace brx
{
	namespace
	{
		constexpr uint32 GeometryVertexShader = 2;

		constexpr int32 UploadFailureLogKey = 0x3D10;

		// This is 1 / 2.2.
		constexpr double LinearGamma = 0.45454545454545453;

		InputElementDesc Element(const char* semantic, const uint32 index, const DXGI_FORMAT format, const uint32 slot, const uint32 offset, const bool perInstance)
		{
			return InputElementDesc{ semantic, index, static_cast<uint32>(format), slot, offset, perInstance ? 1u : 0u, perInstance ? 1u : 0u };
		}
	}

	Float4 LinearOpaque(const ColorF& color)
	{
		const ColorF linear = color.gamma(LinearGamma);
		return Float4{ static_cast<float>(linear.r), static_cast<float>(linear.g), static_cast<float>(linear.b), 1.0f };
	}

	bool DeferredPass::init()
	{
		m_device = detail::ShaderDevice();
		m_context = detail::ShaderContext();
		// Slot 0 holds per-vertex data: position at 0, normal at 12 and texcoord at 24, 32 bytes
		// in all. Slot 1 holds the per-instance world matrix as four float4 rows at 0, 16, 32 and
		// 48. Slot 2 holds the per-instance colour.
		const Array<InputElementDesc> elements = {
			Element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, false),
			Element("NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, false),
			Element("TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, false),
			Element("MATRIX", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, true),
			Element("MATRIX", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 16, true),
			Element("MATRIX", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 32, true),
			Element("MATRIX", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 48, true),
			Element("COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 2, 0, true),
		};
		m_layout = InputLayout(elements, BrixEngine::GetShader()->getEngineVertexShader(GeometryVertexShader));
		if (m_layout.isEmpty() || !m_instances.init(m_device))
		{
			return false;
		}
		// Starting a fresh frame here puts the opening records in place before the first
		// addInstance.
		m_commands.reset();
		return true;
	}

	bool DeferredPass::addInstance(const Mesh& mesh, const uint32 startIndex, uint32& indexCount, const Mat4x4& world, const Float4& color)
	{
		const uint32 n = mesh.indexCount();
		if (startIndex >= n)
		{
			return false;
		}
		// For example, a 36-index mesh with start 30 and a count of 12 is cut to 6.
		indexCount = std::min(indexCount, n - startIndex);
		Mat4x4* matrix = nullptr;
		Float4* instanceColor = nullptr;
		// Reserves one instance slot and hands back pointers into the stream's storage, which the
		// next two lines fill.
		if (!m_instances.reserve(1, m_commands, matrix, instanceColor))
		{
			return false;
		}
		*matrix = world;
		*instanceColor = color;
		m_commands.bindMesh(mesh);
		return true;
	}

	void DeferredPass::reset()
	{
		m_commands.reset();
		m_instances.reset();
	}

	int32 DeferredPass::replay(const Hooks& hooks)
	{
		IBrixMesh* const meshes = BrixEngine::GetMesh();

		BrixEngine::GetInputLayout()->bind(m_layout);
		m_instances.bind(m_context);

		uint32 instanceBase = 0;
		int32 drawCount = 0;
		// A batch whose upload failed has stale ring contents: its draws are skipped.
		bool instancesFailed = false;
		StateCommandReplay<DeferredCommandKind> common(m_commands.constantRows(), m_commands.constantBuffers());
		for (const Renderer3DCommand& command : m_commands.commands())
		{
			const uint32* const p = command.p;
			switch (static_cast<DeferredCommandKind>(command.kind))
			{
			case DeferredCommandKind::UploadInstances:
				// A successful upload sets instanceBase to where this batch starts in the instance
				// buffer.
				instancesFailed = !m_instances.upload(m_context, instanceBase);
				if (instancesFailed)
				{
					Logger::WriteOnce(LogLevel::Fail, UploadFailureLogKey, L"DeferredPass: インスタンスバッファの書き込みに失敗したため、そのバッチの描画を飛ばしました。");
				}
				break;
			case DeferredCommandKind::Camera:
				hooks.camera(p[0]);
				break;
			case DeferredCommandKind::Mesh:
				meshes->bind(p[0]);
				break;
			case DeferredCommandKind::Draw:
				if (!instancesFailed)
				{
					m_context->DrawIndexedInstanced(p[1], p[2], p[0], 0, instanceBase);
					++drawCount;
				}
				// The base advances even for skipped draws, so the later draws in the batch keep
				// the offsets they were recorded with.
				instanceBase += p[2];
				break;
			case DeferredCommandKind::VSMode:
				hooks.vsMode(p[0]);
				break;
			case DeferredCommandKind::PSMode:
				hooks.psMode(p[0]);
				break;
			default:
				// State, sampler, texture, custom-shader, constant and none records all go to the
				// common replay.
				common.apply(static_cast<DeferredCommandKind>(command.kind), p);
				break;
			}
		}
		return drawCount;
	}
}
