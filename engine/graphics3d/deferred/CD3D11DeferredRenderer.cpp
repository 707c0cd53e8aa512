/*
 * Implements the D3D11 deferred renderer as three passes a frame. addMesh and the state setters
 * only record into the shared DeferredPass. flush replays those records into the G-buffer,
 * supplying its own camera and shader-mode hooks, and then resets the list. accumulateLights packs
 * the light slots, ambient, fog and shadow data into one constant block and a light table buffer,
 * then draws a full-screen triangle; finalize draws the composing triangle with the fog colour.
 * init must succeed first, because it sets up the pass and creates the light table.
 */
#include "engine/graphics3d/deferred/CD3D11DeferredRenderer.h"
#include <cmath>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/core/window/Window.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/fullscreentriangle/IBrixFullScreenTriangle.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics2d/shader/ShaderDevice.h"
#include "engine/graphics3d/shadow/ShadowCamera.h"

namespace brx
{
	namespace
	{
		constexpr uint32 GeometryVertexShader = 2;

		constexpr uint32 LightVertexShader = 4;

		constexpr uint32 UntexturedPixelShader = 11;

		constexpr uint32 TexturedPixelShader = 12;

		constexpr uint32 FirstLightPixelShader = 14;

		constexpr uint32 ComposePixelShader = 19;

		constexpr uint32 VertexStage = 0;

		constexpr uint32 PixelStage = 1;

		constexpr double DegreesToRadians = 0.017453292519943295;

		Float4 ToFloat4(const Vec3& v, const float w)
		{
			return Float4{ static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), w };
		}

		void WriteFloats(float* out, const Vec3& v)
		{
			out[0] = static_cast<float>(v.x);
			out[1] = static_cast<float>(v.y);
			out[2] = static_cast<float>(v.z);
		}
	}

	CD3D11DeferredRenderer::CD3D11DeferredRenderer()
		: m_lightPS(std::make_unique<LightPSConstants>())
	{
		// Each constant buffer is sized to the block it will hold: one matrix for the mesh vertex
		// stage, one Float4 camera position for the mesh pixel stage, the two lighting blocks, and
		// one Float4 fog colour for composing.
		m_meshVS.setSize(sizeof(Mat4x4));
		m_meshPS.setSize(sizeof(Float4));
		m_lightVSBuffer.setSize(sizeof(LightVSConstants));
		m_lightPSBuffer.setSize(sizeof(LightPSConstants));
		m_finalizeBuffer.setSize(sizeof(Float4));
		// Every slot starts switched off, so a renderer that is constructed but not initialised
		// lights nothing.
		m_lights.fill(Light::Off());
		m_outOfRange = Light::Off();
	}

	CD3D11DeferredRenderer::~CD3D11DeferredRenderer() = default;

	bool CD3D11DeferredRenderer::init()
	{
		if (!m_pass.init())
		{
			return false;
		}
		// A loop over a constant-buffer array compiles to a copy of the whole array per read,
		// which the GL translation takes minutes to compile; a buffer view is read in place.
		D3D11_BUFFER_DESC desc = {};
		// The table mirrors only the lights array, 128 entries of three Float4 each (6144 bytes).
		// The view below sees it as 128 x 3 = 384 float4 elements.
		desc.ByteWidth = sizeof(LightPSConstants::lights);
		desc.Usage = D3D11_USAGE_DEFAULT;
		desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
		D3D11_SHADER_RESOURCE_VIEW_DESC view = {};
		view.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
		view.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
		view.Buffer.NumElements = LightCount * 3;
		ID3D11Device* const device = detail::ShaderDevice();
		if (FAILED(device->CreateBuffer(&desc, nullptr, m_lightTable.put()))
			|| FAILED(device->CreateShaderResourceView(m_lightTable.get(), &view, m_lightTableView.put())))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CD3D11DeferredRenderer: ライトテーブルのバッファの作成に失敗しました。");
			return false;
		}
		// After a successful init, slot 0 holds a default-constructed light and slots 1 to 127
		// stay off.
		m_lights[0] = Light();
		return true;
	}

	void CD3D11DeferredRenderer::addMesh(const Mesh& mesh, const uint32 startIndex, uint32 indexCount, const Optional<Texture>& texture, const Mat4x4& world, const ColorF& color)
	{
		// addInstance can shorten indexCount through its reference, so the draw below records the
		// clamped range. On false nothing is recorded, not even the texture.
		if (!m_pass.addInstance(mesh, startIndex, indexCount, world, LinearOpaque(color)))
		{
			return;
		}
		DeferredCommandList& commands = m_pass.commands();
		if (texture)
		{
			// The texture record goes before the draw so that replay applies it first. Untextured
			// draws leave pixel slot 0 as it was.
			commands.setTexture(PixelStage, 0, *texture);
		}
		// The vertex mode is always the engine one; the pixel mode picks the textured or the
		// untextured G-buffer shader.
		commands.pushDraw(startIndex, indexCount, DeferredShaderMode::Engine, texture ? DeferredShaderMode::Textured : DeferredShaderMode::Engine);
	}

	void CD3D11DeferredRenderer::flush()
	{
		IBrixShader* const shader = BrixEngine::GetShader();
		// The buffers are bound once before replay. The camera hook only rewrites their contents,
		// so every camera record reuses the same two buffers.
		shader->setConstantBuffer(VertexStage, 0, m_meshVS);
		shader->setConstantBuffer(PixelStage, 0, m_meshPS);
		BrixEngine::GetGraphics()->getRenderTarget()->bindGBuffer();

		DeferredPass::Hooks hooks;
		hooks.camera = [&](const uint32 index) {
			const Camera& camera = m_pass.commands().cameras()[index];
			// Draws use the window's aspect ratio, not the scene size given to resize. The copy
			// stays in a member because getDrawMatrix reads the last one after flush.
			m_meshVSCopy = camera.viewProjectionMatrix(Window::AspectRatio());
			m_meshPSCopy = ToFloat4(camera.position, 0.0f);
			m_meshVS.update(&m_meshVSCopy, sizeof(m_meshVSCopy));
			m_meshPS.update(&m_meshPSCopy, sizeof(m_meshPSCopy));
		};
		hooks.vsMode = [&](const uint32 mode) {
			// Only the engine mode selects a shader here. The unset and custom modes leave
			// whatever shader the replayed custom-shader records bound.
			if (mode == DeferredShaderMode::Engine)
			{
				shader->setEngineVertexShader(GeometryVertexShader);
			}
		};
		hooks.psMode = [&](const uint32 mode) {
			if (mode == DeferredShaderMode::Engine)
			{
				shader->setEnginePixelShader(UntexturedPixelShader);
			}
			else if (mode == DeferredShaderMode::Textured)
			{
				shader->setEnginePixelShader(TexturedPixelShader);
			}
		};
		m_lastDrawCount = m_pass.replay(hooks);
		// Resetting after replay starts the next frame, and the list's reset carries the last
		// camera over.
		m_pass.reset();
		BrixEngine::GetProfiler()->addDeferredDrawCalls(m_lastDrawCount);
	}

	uint32 CD3D11DeferredRenderer::LightPixelShader(const int32 fogType) noexcept
	{
		// Unknown fog types fall back to exponential squared, as the forward renderer draws them.
		const int32 type = (fogType >= 0 && fogType <= static_cast<int32>(FogType::Height)) ? fogType : static_cast<int32>(FogType::ExponentialSquared);
		// For example, fog type 0 gives shader 14. The clamp above keeps the result between 14 and
		// 14 plus the Height value.
		return FirstLightPixelShader + static_cast<uint32>(type);
	}

	void CD3D11DeferredRenderer::packLights(const bool shadowMapDrawn, const Size& shadowMapSize)
	{
		LightPSConstants& c = *m_lightPS;
		uint32 directional = 0;
		// Directional lights are packed first, so entries 0 to numberOfDirectionalLights - 1 are
		// directions and the rest are points; slots of any other type are skipped. m_lights has
		// LightCount slots, so the count never passes the end of the lights array.
		for (const Light& light : m_lights)
		{
			if (light.type != static_cast<int32>(LightType::Directional))
			{
				continue;
			}
			ShaderLight& entry = c.lights[directional++];
			const double length = std::sqrt(light.direction.dot(light.direction));
			// A direction of length 0 lights nothing rather than spreading NaN over the frame.
			const Vec3 direction = (length > 0.0) ? light.direction * (1.0 / length) : Vec3();
			// For directional entries, position holds the unit direction with w 0; their
			// attenuation entry is not written.
			entry.position = ToFloat4(direction, 0.0f);
			// Light, ambient and fog colours all go through gamma(1 / 2.2) before packing.
			const ColorF color = light.diffuseColor.gamma(1.0 / 2.2);
			entry.diffuseColor = Float4{ static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b), 0.0f };
		}
		uint32 count = directional;
		for (const Light& light : m_lights)
		{
			if (light.type != static_cast<int32>(LightType::Point))
			{
				continue;
			}
			ShaderLight& entry = c.lights[count++];
			entry.position = ToFloat4(light.position, 0.0f);
			const ColorF color = light.diffuseColor.gamma(1.0 / 2.2);
			entry.diffuseColor = Float4{ static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b), 0.0f };
			entry.attenuation = Float4{ static_cast<float>(light.attenuation[0]), static_cast<float>(light.attenuation[1]), static_cast<float>(light.attenuation[2]), 0.0f };
		}
		const ColorF ambient = m_ambient.gamma(1.0 / 2.2);
		c.ambientColor = Float4{ static_cast<float>(ambient.r), static_cast<float>(ambient.g), static_cast<float>(ambient.b), 0.0f };
		WriteFloats(c.cameraPosition, getCamera().position);
		c.numberOfDirectionalLights = directional;
		c.numberOfLights = count;
		c.fogParam = Float4{ static_cast<float>(m_fog.param[0]), static_cast<float>(m_fog.param[1]), static_cast<float>(m_fog.param[2]), static_cast<float>(m_fog.param[3]) };
		// Shadow data is written only when the map was drawn and the shadow light is enabled.
		// Otherwise hasShadowLight is 0 and the shadow fields keep their earlier values.
		const bool shadows = shadowMapDrawn && m_shadowLight.enabled != 0;
		c.hasShadowLight = shadows ? 1u : 0u;
		if (shadows)
		{
			const Vec3 axis = m_shadowLight.lookAt - m_shadowLight.position;
			WriteFloats(c.shadowLightNormal, axis * (1.0 / std::sqrt(axis.dot(axis))));
			c.lightViewProjectionMatrix = ShadowLightCamera(m_shadowLight).shadowViewProjectionMatrix();
			// Half a texel in UV units: a 2048 by 1024 map gives 0.000244 and 0.000488.
			c.shadowTextureUVDelta[0] = 0.5f / static_cast<float>(shadowMapSize.x);
			c.shadowTextureUVDelta[1] = 0.5f / static_cast<float>(shadowMapSize.y);
		}
	}

	void CD3D11DeferredRenderer::accumulateLights(const bool shadowMapDrawn)
	{
		IBrixShader* const shader = BrixEngine::GetShader();
		D3D11RenderTarget* const target = BrixEngine::GetGraphics()->getRenderTarget();
		shader->setEngineVertexShader(LightVertexShader);
		shader->setConstantBuffer(VertexStage, 0, m_lightVSBuffer);

		const Camera& camera = getCamera();
		const Size size = target->getSize();
		m_lightVS.viewMatrix = camera.viewMatrix();
		// For example, a 60 degree field of view gives tan(30 degrees) = 0.577.
		m_lightVS.tanHalfFOV = static_cast<float>(std::tan(camera.fovDegrees * DegreesToRadians * 0.5));
		// The aspect comes from the render target's size, not the window's.
		m_lightVS.viewAspect = static_cast<float>(size.x) / static_cast<float>(size.y);
		m_lightVSBuffer.update(&m_lightVS, sizeof(m_lightVS));

		shader->setConstantBuffer(PixelStage, 0, m_lightPSBuffer);
		packLights(shadowMapDrawn, target->getShadowSize());
		shader->setEnginePixelShader(LightPixelShader(m_fog.type));
		// The whole 6304-byte block is uploaded; the table below gets only its used prefix.
		m_lightPSBuffer.update(m_lightPS.get(), sizeof(LightPSConstants));
		if (m_lightPS->numberOfLights != 0)
		{
			// The box is measured in bytes: three lights copy bytes 0 to 144. With no lights the
			// copy is skipped and the table keeps its earlier contents.
			const D3D11_BOX used = { 0, 0, 0, m_lightPS->numberOfLights * static_cast<UINT>(sizeof(ShaderLight)), 1, 1 };
			detail::ShaderContext()->UpdateSubresource(m_lightTable.get(), 0, &used, m_lightPS->lights, 0, 0);
		}
		target->setLightTable(m_lightTableView.get());
		BrixEngine::GetFullScreenTriangle()->drawLightPass();
	}

	void CD3D11DeferredRenderer::finalize()
	{
		IBrixShader* const shader = BrixEngine::GetShader();
		shader->setEnginePixelShader(ComposePixelShader);
		shader->setConstantBuffer(PixelStage, 0, m_finalizeBuffer);
		const ColorF fog = m_fog.color.gamma(1.0 / 2.2);
		// The fog colour's rgb is gamma adjusted, but its alpha is passed through unchanged.
		m_finalizeCopy = Float4{ static_cast<float>(fog.r), static_cast<float>(fog.g), static_cast<float>(fog.b), static_cast<float>(m_fog.color.a) };
		m_finalizeBuffer.update(&m_finalizeCopy, sizeof(m_finalizeCopy));
		BrixEngine::GetFullScreenTriangle()->drawCompose();
	}

	void CD3D11DeferredRenderer::updateMatrices(const double aspect)
	{
		const Camera& camera = getCamera();
		// getMatrices returns these two. For example, a 1280 by 720 scene gives an aspect of
		// 1.778.
		m_matrices[0] = camera.viewProjectionMatrix(aspect);
		m_matrices[1] = camera.inverseViewProjectionMatrix(aspect);
	}

	void CD3D11DeferredRenderer::resize(const Size& sceneSize)
	{
		// These matrices use the scene's aspect; the next setCamera recomputes them with the
		// window's aspect instead.
		updateMatrices(static_cast<double>(sceneSize.x) / static_cast<double>(sceneSize.y));
	}

	void CD3D11DeferredRenderer::setCamera(const Camera& camera)
	{
		// Meshes added after this record replay with this camera, while getMatrices is updated at
		// once.
		m_pass.commands().addCamera(camera);
		updateMatrices(Window::AspectRatio());
	}

	void CD3D11DeferredRenderer::setLight(const uint32 index, const Light& light)
	{
		// Indices of 128 and above are ignored.
		if (index < LightCount)
		{
			m_lights[index] = light;
		}
	}

	const Light& CD3D11DeferredRenderer::getLight(const uint32 index)
	{
		// Out-of-range reads all share the one switched-off m_outOfRange.
		return (index < LightCount) ? m_lights[index] : m_outOfRange;
	}
}
