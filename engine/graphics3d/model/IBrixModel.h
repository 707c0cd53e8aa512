#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"
#include "engine/core/types/Types.h"
#include "engine/graphics3d/model/ModelNode.h"

namespace brx
{
	// One loaded model file: its nodes in the file's shape order.
	struct ModelData
	{
		Array<ModelNode> nodes;

		// False for the null model and for a file that gave no nodes.
		bool valid = false;

		// Whether this model's diffuse textures are counted in the registry now.
		bool texturesLoaded = false;
	};

	// Owns the loaded models by id and registers their diffuse textures as texture assets, once
	// per path however many models use it. Id 0 is the null model, which has no nodes.
	class IBrixModel
	{
	public:
		virtual ~IBrixModel() = default;

		virtual bool init() = 0;

		// The new id; 0 on failure (logged). Textures are not touched.
		virtual uint32 create(const String& path) = 0;

		// Gives the model's textures back if it holds them, then drops it.
		virtual void release(uint32 id) = 0;

		// An id not in the table answers as the null model.
		[[nodiscard]] virtual const ModelData& data(uint32 id) = 0;

		// Registers each diffuse texture path on its first use, asset name = path. A second call
		// for the same model changes nothing.
		virtual void loadTextures(uint32 id) = 0;

		// Unregisters each path on its last use; nothing for a model whose textures are not loaded.
		virtual void releaseTextures(uint32 id) = 0;
	};
}
