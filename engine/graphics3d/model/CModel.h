#pragma once
#include <unordered_map>
#include "engine/core/handle/HandleManager.h"
#include "engine/graphics3d/model/IBrixModel.h"

namespace brx
{
	class CModel final : public IBrixModel
	{
	public:
		CModel();

		~CModel() override;

		bool init() override;

		uint32 create(const String& path) override;

		void release(uint32 id) override;

		const ModelData& data(uint32 id) override;

		void loadTextures(uint32 id) override;

		void releaseTextures(uint32 id) override;

		// Tests read how many loaded models use a texture path.
		[[nodiscard]] int32 textureCount(const String& path) const;

	private:
		HandleManager<ModelData> m_models{ String(L"Model") };

		// Shared by every model; an entry stays once made.
		std::unordered_map<String, int32> m_textureCounts;

		[[nodiscard]] std::shared_ptr<ModelData> record(uint32 id) const;
	};
}
