/*
 * Draws meshes into the shadow map from the shadow light. addMesh records each accepted instance
 * and its draw in a deferred pass; flush binds the matrix and light-position buffers and the
 * shadow-map target, replays the pass with hooks that upload the light's view-projection and
 * position and choose the engine's shadow shaders, then resets the pass so the next frame starts
 * empty.
 */
#include "engine/graphics3d/shadow/CD3D11ShadowRenderer.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "engine/graphics2d/shader/IBrixShader.h"
#include "engine/graphics3d/shadow/ShadowCamera.h"

namespace brx
{
	namespace
	{
		constexpr uint32 ShadowVertexShader = 3;

		constexpr uint32 DepthOnlyPixelShader = 13;
	}

	CD3D11ShadowRenderer::CD3D11ShadowRenderer()
	{
		// Sized for one matrix and one Float4, the two values the camera hook uploads.
		m_meshVS.setSize(sizeof(Mat4x4));
		m_lightPosition.setSize(sizeof(Float4));
	}

	CD3D11ShadowRenderer::~CD3D11ShadowRenderer() = default;

	void CD3D11ShadowRenderer::addMesh(const Mesh& mesh, const uint32 startIndex, uint32 indexCount, const Optional<Texture>&, const Mat4x4& world)
	{
		// The texture argument is ignored and the colour fixed white; a draw is recorded only when
		// the pass accepted the instance.
		if (m_pass.addInstance(mesh, startIndex, indexCount, world, Float4{ 1.0f, 1.0f, 1.0f, 1.0f }))
		{
			m_pass.commands().pushDraw(startIndex, indexCount, DeferredShaderMode::Engine, DeferredShaderMode::Engine);
		}
	}

	void CD3D11ShadowRenderer::flush()
	{
		IBrixShader* const shader = BrixEngine::GetShader();
		shader->setConstantBuffer(0, 0, m_meshVS);
		shader->setConstantBuffer(1, 0, m_lightPosition);
		BrixEngine::GetGraphics()->getRenderTarget()->bindShadowMap();

		DeferredPass::Hooks hooks;
		// The only viewpoint is the shadow light: the recorded camera index is not used.
		hooks.camera = [&](uint32) {
			m_meshVSCopy = ShadowLightCamera(m_shadowLight).shadowViewProjectionMatrix();
			const Vec3& p = m_shadowLight.position;
			m_lightPositionCopy = Float4{ static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), 0.0f };
			m_meshVS.update(&m_meshVSCopy, sizeof(m_meshVSCopy));
			m_lightPosition.update(&m_lightPositionCopy, sizeof(m_lightPositionCopy));
		};
		hooks.vsMode = [&](const uint32 mode) {
			// Modes other than Engine leave the bound shaders as they are.
			if (mode == DeferredShaderMode::Engine)
			{
				shader->setEngineVertexShader(ShadowVertexShader);
			}
		};
		hooks.psMode = [&](const uint32 mode) {
			if (mode == DeferredShaderMode::Engine)
			{
				shader->setEnginePixelShader(DepthOnlyPixelShader);
			}
		};
		m_pass.replay(hooks);
		m_pass.reset();
	}
}
