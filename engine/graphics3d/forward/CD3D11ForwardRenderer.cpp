/*
 * Turns the renderer's add and set calls into records in a ForwardCommandList, and stores
 * per-instance and line data in two streams. flush then replays those records against a D3D11
 * context. Meshes and billboards write world matrices and colours into the instance stream, and
 * lines write vertices and indices into the line stream. Each add call follows its data with
 * layout, mesh, texture, mode and draw records. flush walks the records in order. It keeps CPU
 * copies of the two constant blocks and running instance and line offsets, which must advance in
 * step with the draws. It ends by resetting the frame, so the next frame starts from the opening
 * records.
 */
#include "engine/graphics3d/forward/CD3D11ForwardRenderer.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/inputlayout/IBrixInputLayout.h"
#include "engine/graphics2d/renderstate/D3D11RenderStates.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "engine/graphics2d/texture/IBrixTexture.h"
#include "engine/graphics3d/mesh/IBrixMesh.h"
#include "engine/graphics3d/stream/StateCommandReplay.h"

namespace brx
{
	namespace
	{
		// Engine vertex shader ids: flush selects MeshVertexShader plus the recorded vertex
		// variant, so variants 0, 1 and 2 map to 5, 6 and 7. The line layout is checked against 7,
		// the line variant's shader.
		constexpr uint32 MeshVertexShader = 5;

		constexpr uint32 LineVertexShader = 7;

		// Pixel shaders are chosen the same way: 20 plus the pixel variant.
		constexpr uint32 FirstPixelShader = 20;

		constexpr int32 UploadFailureLogKey = 0x3D0F;

		constexpr double LinearGamma = 0.45454545454545453;

		// Recovers a float that the command list stored as its bit pattern in a uint32 parameter,
		// as the ambient record does.
		float Float(const uint32 bits)
		{
			return std::bit_cast<float>(bits);
		}

		Float4 ToFloat4(const ColorF& color)
		{
			return Float4{ static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b), static_cast<float>(color.a) };
		}

		// Per-instance elements use 1 for both the classification and the step rate, so they
		// advance once per instance; per-vertex elements use 0 for both.
		InputElementDesc Element(const char* semantic, const uint32 index, const DXGI_FORMAT format, const uint32 slot, const uint32 offset, const bool perInstance)
		{
			return InputElementDesc{ semantic, index, static_cast<uint32>(format), slot, offset, perInstance ? 1u : 0u, perInstance ? 1u : 0u };
		}

		// Multiplies every component of a matrix row by s; used to stretch rows of the camera
		// matrix to a billboard's size.
		Mat4x4::Row Scaled(const Mat4x4::Row& row, const float s)
		{
			return { row.x * s, row.y * s, row.z * s, row.w * s };
		}
	}

	// Every host-side light slot starts switched off; init later turns slot 0 on.
	CD3D11ForwardRenderer::CD3D11ForwardRenderer()
	{
		for (Light& light : m_lightSlots)
		{
			light = Light::Off();
		}
		m_outOfRangeLight = Light::Off();
	}

	CD3D11ForwardRenderer::~CD3D11ForwardRenderer() = default;

	// Size of the current render target, or 640 by 480 when the engine or the target does not
	// exist yet, so reset always gets a viewport.
	Size CD3D11ForwardRenderer::sceneSize() const
	{
		IBrixGraphics* const graphics = BrixEngine::Exists() ? BrixEngine::GetGraphics() : nullptr;
		const D3D11RenderTarget* const target = graphics ? graphics->getRenderTarget() : nullptr;
		return target ? target->getSize() : Size(640, 480);
	}

	// Builds the two input layouts against their engine vertex shaders, then prepares the streams
	// and constant buffers, returning false at the first failure. The mesh layout reads position,
	// normal and texcoord at byte offsets 0, 12 and 24 from slot 0. It reads four 16-byte matrix
	// rows from slot 1 and a colour from slot 2.
	bool CD3D11ForwardRenderer::init()
	{
		m_device = detail::ShaderDevice();
		m_context = detail::ShaderContext();
		IBrixShader* const shader = BrixEngine::GetShader();
		const Array<InputElementDesc> meshElements = {
			Element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, false),
			Element("NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, false),
			Element("TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 24, false),
			Element("MATRIX", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 0, true),
			Element("MATRIX", 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 16, true),
			Element("MATRIX", 2, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 32, true),
			Element("MATRIX", 3, DXGI_FORMAT_R32G32B32A32_FLOAT, 1, 48, true),
			Element("COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 2, 0, true),
		};
		m_meshLayout = InputLayout(meshElements, shader->getEngineVertexShader(MeshVertexShader));
		if (m_meshLayout.isEmpty())
		{
			return false;
		}
		const Array<InputElementDesc> lineElements = {
			Element("POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, false),
			Element("COLOR", 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 12, false),
		};
		m_lineLayout = InputLayout(lineElements, shader->getEngineVertexShader(LineVertexShader));
		if (m_lineLayout.isEmpty())
		{
			return false;
		}
		// Both streams create their buffers from the device fetched at the top of init, so that
		// fetch has to come first.
		if (!m_instances.init(m_device) || !m_lines.init(m_device))
		{
			return false;
		}
		// The sizes equal the structs that flush copies in whole; the header's static_assert pins
		// them at 272 and 48 bytes.
		m_vsConstants.setSize(sizeof(VSConstants));
		m_psConstants.setSize(sizeof(PSConstants));
		// Writes the opening records for the first frame at the current scene size.
		m_commands.reset(sceneSize());
		for (Light& light : m_lightSlots)
		{
			light = Light::Off();
		}
		// Slot 0 holds a default Light, matching the command list's constructor, which enables the
		// same light in its slot 0; the other three stay off.
		m_lightSlots[0] = Light();
		return true;
	}

	// True when neither stream holds data for this frame.
	bool CD3D11ForwardRenderer::isEmpty()
	{
		return m_instances.isEmpty() && m_lines.isEmpty();
	}

	// Restarts the records at the current scene size and empties both streams together, so no
	// record points at data the streams no longer hold.
	void CD3D11ForwardRenderer::resetFrame()
	{
		m_commands.reset(sceneSize());
		m_instances.reset();
		m_lines.reset();
	}

	void CD3D11ForwardRenderer::clear()
	{
		// The streams are empty whenever the frame composition clears; resetting them too
		// keeps a caller's clear from leaving instances without their records.
		resetFrame();
	}

	// Only a present texture is recorded, at stage 1 slot 0; without one, the caller picks the
	// colour pixel variant instead.
	void CD3D11ForwardRenderer::recordTexture(const Optional<Texture>& texture)
	{
		if (texture)
		{
			m_commands.setTexture(1, 0, *texture);
		}
	}

	// Queues one instance of the index range starting at startIndex. A start past the end draws
	// nothing, and the count is clipped to the mesh: with 36 indices, start 30 and count 100 draw
	// 6. If the stream cannot reserve space, the call is dropped without a record.
	void CD3D11ForwardRenderer::addMesh(const Mesh& mesh, const uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color)
	{
		const uint32 n = mesh.indexCount();
		if (startIndex >= n)
		{
			return;
		}
		indexCount = std::min(indexCount, n - startIndex);
		Mat4x4* matrix = nullptr;
		Float4* instanceColor = nullptr;
		if (!m_instances.reserve(1, m_commands, matrix, instanceColor))
		{
			return;
		}
		*matrix = world;
		*instanceColor = ToFloat4(color.gamma(LinearGamma));
		// Layout, mesh and texture are recorded before the draw, so pushDraw's merge check only
		// succeeds when none of them recorded anything.
		m_commands.setInputLayout(ForwardInputLayout::Mesh);
		m_commands.bindMesh(mesh);
		recordTexture(texture);
		m_commands.pushDraw(startIndex, indexCount, ForwardShaderMode::Mesh, texture ? ForwardShaderMode::Texture : ForwardShaderMode::Color);
	}

	// Writes two vertices and the index pair base, base + 1, where base is the first vertex
	// reserved in the stream. Consecutive lines merge into one DrawLines record.
	void CD3D11ForwardRenderer::addLine(const Vec3& begin, const Vec3& end, const Color colors[2])
	{
		LineVertex* vertices = nullptr;
		uint32* indices = nullptr;
		uint32 base = 0;
		if (!m_lines.reserve(2, 2, m_commands, vertices, indices, base))
		{
			return;
		}
		vertices[0] = { Float3(begin), colors[0] };
		vertices[1] = { Float3(end), colors[1] };
		indices[0] = base;
		indices[1] = base + 1;
		m_commands.setInputLayout(ForwardInputLayout::Line);
		m_commands.pushLineDraw(2, ForwardShaderMode::Line, ForwardShaderMode::Line);
	}

	// Draws the billboards from first onward as instances of mesh, clipping count to the array:
	// with 10 billboards, first 8 and count 5 draw 2. Each instance matrix copies the camera's
	// inverse view matrix, scales row 0 by width and row 1 by height, and replaces row 3 with the
	// position. For example, width 2 and height 0.5 double row 0 and halve row 1.
	void CD3D11ForwardRenderer::addBillboards(const Mesh& mesh, const Array<Billboard>& billboards, const uint32 first, uint32 count, const Optional<Texture>& texture)
	{
		const size_t size = billboards.size();
		if (size == 0 || first >= size)
		{
			return;
		}
		count = static_cast<uint32>(std::min<size_t>(count, size - first));
		const Mat4x4 axes = getCamera().inverseViewMatrix();
		// One reservation never passes the GPU ring, so a long array becomes several draws.
		for (uint32 done = 0; done < count;)
		{
			// Each chunk is at most RingInstances, so a count of 2 * RingInstances + 5 gives three
			// draws: RingInstances, RingInstances and 5. A failed reservation ends the call,
			// keeping the chunks already queued.
			const uint32 chunk = std::min(count - done, InstanceStream::RingInstances);
			Mat4x4* matrices = nullptr;
			Float4* colors = nullptr;
			if (!m_instances.reserve(chunk, m_commands, matrices, colors))
			{
				return;
			}
			for (uint32 i = 0; i < chunk; ++i)
			{
				const Billboard& b = billboards[first + done + i];
				Mat4x4& m = matrices[i];
				m.r[0] = Scaled(axes.r[0], b.width);
				m.r[1] = Scaled(axes.r[1], b.height);
				m.r[2] = axes.r[2];
				m.r[3] = { b.position.x, b.position.y, b.position.z, b.position.w };
				colors[i] = b.color;
			}
			m_commands.setInputLayout(ForwardInputLayout::Mesh);
			m_commands.bindMesh(mesh);
			recordTexture(texture);
			// Every chunk gets its own record, since pushBillboardDraw never merges.
			m_commands.pushBillboardDraw(chunk, ForwardShaderMode::Billboard, texture ? ForwardShaderMode::Texture : ForwardShaderMode::Color);
			done += chunk;
		}
	}

	// Caches the last camera's view-projection and its inverse at the scene aspect. Only resize
	// and setCamera refresh it; setViewport does not.
	void CD3D11ForwardRenderer::updateMatrices()
	{
		const Camera& camera = m_commands.lastCamera();
		m_matrices[0] = camera.viewProjectionMatrix(m_aspect);
		m_matrices[1] = camera.inverseViewProjectionMatrix(m_aspect);
	}

	void CD3D11ForwardRenderer::resize(const Size& size)
	{
		// For example, 1280 by 720 gives about 1.78.
		m_aspect = static_cast<double>(size.x) / static_cast<double>(size.y);
		m_commands.setViewport(Rect(0, 0, size.x, size.y));
		updateMatrices();
	}

	void CD3D11ForwardRenderer::setCamera(const Camera& camera)
	{
		// The camera becomes a record so flush applies it at this point of the frame, and the
		// cached matrices follow it at once.
		m_commands.addCamera(camera);
		updateMatrices();
	}

	void CD3D11ForwardRenderer::setAmbientColor(const ColorF& color)
	{
		// getAmbientColor reads this stored value back through gamma 2.2.
		m_commands.setAmbientColor(ToFloat4(color.gamma(LinearGamma)));
	}

	ColorF CD3D11ForwardRenderer::getAmbientColor()
	{
		const Float4& c = m_commands.getAmbientColor();
		return ColorF(c.x, c.y, c.z, c.w).gamma(2.2);
	}

	// Indexes past the last slot are ignored. The host copy serves getLight, while the shader form
	// is recorded for flush.
	void CD3D11ForwardRenderer::setLight(const uint32 index, const Light& light)
	{
		if (index >= ForwardCommandList::LightSlots)
		{
			return;
		}
		m_lightSlots[index] = light;
		m_commands.setLight(index, ShaderLight::From(light));
	}

	// Past the last slot, returns a scratch light that is reset to off on each such call, so
	// writes through it are not kept. In this class only setLight passes lights to the command
	// list, so edits through the returned reference do not reach it.
	Light& CD3D11ForwardRenderer::getLight(const uint32 index)
	{
		if (index >= ForwardCommandList::LightSlots)
		{
			m_outOfRangeLight = Light::Off();
			return m_outOfRangeLight;
		}
		return m_lightSlots[index];
	}

	// Replays this frame's records in order, then resets the frame. Constant buffers, the forward
	// target and the instance buffers are bound once before the loop. m_vsCopy and m_psCopy are
	// uploaded in whole whenever a record changes one of their fields.
	void CD3D11ForwardRenderer::flush()
	{
		IBrixGraphics* const graphics = BrixEngine::GetGraphics();
		D3D11RenderTarget* const renderTarget = graphics->getRenderTarget();
		IBrixShader* const shader = BrixEngine::GetShader();
		IBrixInputLayout* const layouts = BrixEngine::GetInputLayout();
		IBrixMesh* const meshes = BrixEngine::GetMesh();

		shader->setConstantBuffer(0, 0, m_vsConstants);
		shader->setConstantBuffer(1, 0, m_psConstants);
		renderTarget->bindForwardTarget();
		m_instances.bind(m_context);

		// Replay state: the current camera and aspect, the first instance and line index of the
		// next draw, and the last mesh id bound.
		Camera camera;
		double aspect = 1.0;
		uint32 instanceBase = 0;
		LineStream::BatchStart lineBase;
		uint32 boundMesh = 0;
		int32 drawCount = 0;
		// A batch whose upload failed has stale ring contents: its draws are skipped,
		// and the next upload record starts matching again.
		bool instancesFailed = false;
		bool linesFailed = false;
		const auto updateVS = [&] { m_vsConstants.update(&m_vsCopy, sizeof(m_vsCopy)); };
		const auto updatePS = [&] { m_psConstants.update(&m_psCopy, sizeof(m_psCopy)); };
		const auto uploadFailed = [] {
			Logger::WriteOnce(LogLevel::Fail, UploadFailureLogKey, L"CD3D11ForwardRenderer: インスタンスバッファの書き込みに失敗したため、そのバッチの描画を飛ばしました。");
		};

		// Records the switch does not handle go to this replay, which reads constant rows and
		// buffers from the command list.
		StateCommandReplay<ForwardCommandKind> common(m_commands.constantRows(), m_commands.constantBuffers());
		for (const Renderer3DCommand& command : m_commands.commands())
		{
			const uint32* const p = command.p;
			switch (static_cast<ForwardCommandKind>(command.kind))
			{
			case ForwardCommandKind::UploadInstances:
				// The upload receives instanceBase. A failure skips every draw until the next
				// upload record.
				instancesFailed = !m_instances.upload(m_context, instanceBase);
				if (instancesFailed)
				{
					uploadFailed();
				}
				break;
			case ForwardCommandKind::UploadLines:
				linesFailed = !m_lines.upload(m_context, lineBase);
				if (linesFailed)
				{
					uploadFailed();
				}
				break;
			case ForwardCommandKind::Camera:
				// p[0] indexes the frame's cameras. The view-projection uses the aspect of the
				// last viewport record, which is still 1.0 for the opening camera record until the
				// opening viewport record recomputes it.
				camera = m_commands.cameras()[p[0]];
				m_vsCopy.viewProjection = camera.viewProjectionMatrix(aspect);
				updateVS();
				m_psCopy.cameraPosition[0] = static_cast<float>(camera.position.x);
				m_psCopy.cameraPosition[1] = static_cast<float>(camera.position.y);
				m_psCopy.cameraPosition[2] = static_cast<float>(camera.position.z);
				updatePS();
				break;
			case ForwardCommandKind::Ambient:
				// The ambient colour travels as four float bit patterns.
				m_vsCopy.ambientColor = Float4{ Float(p[0]), Float(p[1]), Float(p[2]), Float(p[3]) };
				updateVS();
				break;
			case ForwardCommandKind::Light:
				// p[0] is the slot and p[1] an index into the frame's lights.
				if (p[0] < ForwardCommandList::LightSlots)
				{
					m_vsCopy.lights[p[0]] = m_commands.lights()[p[1]];
					updateVS();
				}
				break;
			case ForwardCommandKind::Fog:
			{
				const Fog& fog = m_commands.fogs()[p[0]];
				m_psCopy.fogType = static_cast<uint32>(fog.type);
				m_psCopy.fogParam = Float4{ static_cast<float>(fog.param[0]), static_cast<float>(fog.param[1]), static_cast<float>(fog.param[2]), static_cast<float>(fog.param[3]) };
				m_psCopy.fogColor = ToFloat4(fog.color.gamma(LinearGamma));
				updatePS();
				break;
			}
			case ForwardCommandKind::InputLayout:
				// ForwardInputLayout::None binds nothing.
				if (static_cast<int32>(p[0]) == ForwardInputLayout::Mesh)
				{
					layouts->bind(m_meshLayout);
				}
				else if (static_cast<int32>(p[0]) == ForwardInputLayout::Line)
				{
					layouts->bind(m_lineLayout);
				}
				break;
			case ForwardCommandKind::Mesh:
				boundMesh = p[0];
				meshes->bind(boundMesh);
				break;
			case ForwardCommandKind::Draw:
				if (!instancesFailed)
				{
					// p[0] is the start index, p[1] the indices per instance and p[2] the instance
					// count, read from instanceBase on. instanceBase advances even when the draw
					// is skipped, so later draws still line up: draws of 3 and 2 instances start
					// at base and base + 3.
					m_context->DrawIndexedInstanced(p[1], p[2], p[0], 0, instanceBase);
					++drawCount;
				}
				instanceBase += p[2];
				break;
			case ForwardCommandKind::DrawLines:
				if (!linesFailed)
				{
					// Lines use their own buffers and the line-list topology; afterwards the
					// triangle topology and instance buffers are restored for mesh draws.
					m_lines.bind(m_context);
					m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINELIST);
					m_context->DrawIndexed(p[0], lineBase.index, static_cast<INT>(lineBase.vertex));
					m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
					m_instances.bind(m_context);
					// The line buffers took the mesh's slot and index buffer; a mesh drawn next
					// with the same id records no bind of its own.
					meshes->bind(boundMesh);
					++drawCount;
				}
				// Advances past this record's indices whether or not it was drawn.
				lineBase.index += p[0];
				break;
			case ForwardCommandKind::VSMode:
				// Only the three engine variants select a shader; Custom and Unset records change
				// nothing here.
				if (p[0] <= static_cast<uint32>(ForwardShaderMode::Line))
				{
					shader->setEngineVertexShader(MeshVertexShader + p[0]);
				}
				break;
			case ForwardCommandKind::PSMode:
				if (p[0] <= static_cast<uint32>(ForwardShaderMode::Line))
				{
					shader->setEnginePixelShader(FirstPixelShader + p[0]);
				}
				break;
			case ForwardCommandKind::Viewport:
				// The new aspect also rebuilds the current camera's view-projection.
				aspect = static_cast<double>(p[2]) / static_cast<double>(p[3]);
				renderTarget->setViewport(Vec2(static_cast<int32>(p[0]), static_cast<int32>(p[1])), Vec2(static_cast<int32>(p[2]), static_cast<int32>(p[3])));
				m_vsCopy.viewProjection = camera.viewProjectionMatrix(aspect);
				updateVS();
				break;
			default:
				common.apply(static_cast<ForwardCommandKind>(command.kind), p);
				break;
			}
		}
		// The count outlives the reset for lastDrawCount and the profiler.
		m_lastDrawCount = drawCount;
		resetFrame();
		BrixEngine::GetProfiler()->addForwardDrawCalls(drawCount);
	}
}
