#pragma once
#include "engine/core/asset/IBrixAsset.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/texture/TextureAsset.h"
#include "engine/graphics3d/forward/IForwardRenderer.h"
#include "engine/graphics3d/model/IBrixModel.h"

namespace brx::test
{
	// The textured cube fixture, loaded as a model with its texture registered.
	inline uint32 LoadCubeModel()
	{
		IBrixModel* const models = BrixEngine::GetModel();
		const uint32 id = models->create(String(L"Z:" BRX_TEST_SOURCE_DIR L"/graphics3d/model/fixtures/cube.obj"));
		models->loadTextures(id);
		return id;
	}

	// The registered diffuse texture of a node; none when it has none or it does not load.
	inline Optional<Texture> DiffuseTexture(const ModelNode& node)
	{
		if (node.material.diffuseTexture.empty())
		{
			return none;
		}
		auto* const asset = static_cast<TextureAssetData*>(BrixEngine::GetAsset()->get(TextureAsset::TypeName(), node.material.diffuseTexture));
		if (!asset)
		{
			return none;
		}
		return asset->texture;
	}

	// The cube turned to show three faces, under one light from the upper left.
	inline void DrawCube(IForwardRenderer& forward, const uint32 model)
	{
		Camera camera;
		camera.position = Vec3(-1.5, 1.4, -2.1);
		camera.lookAt = Vec3(0, 0, 0);
		forward.setCamera(camera);
		forward.setFog(Fog());
		forward.setAmbientColor(ColorF(0.3, 0.3, 0.3));
		Light sun;
		sun.direction = Vec3(-0.5, 0.8, -0.3);
		sun.diffuseColor = ColorF(0.8, 0.8, 0.8);
		forward.setLight(0, sun);
		for (uint32 i = 1; i < 4; ++i)
		{
			forward.setLight(i, Light::Off());
		}
		for (const ModelNode& node : BrixEngine::GetModel()->data(model).nodes)
		{
			forward.addMesh(node.mesh, 0, 0xFFFFFFFF, DiffuseTexture(node), Mat4x4(), node.material.diffuse);
		}
	}
}
