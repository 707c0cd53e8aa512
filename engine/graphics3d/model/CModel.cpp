#include "engine/graphics3d/model/CModel.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics2d/texture/TextureAsset.h"
#include "engine/graphics3d/model/LoadOBJ.h"

namespace brx
{
	CModel::CModel() = default;

	// Texture counts are left alone: the asset registry goes with the engine as well.
	CModel::~CModel()
	{
		m_models.clear();
	}

	bool CModel::init()
	{
		auto null = std::make_shared<ModelData>();
		if (!null)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CModel: Null Model の作成に失敗しました。");
			return false;
		}
		m_models.setNullData(std::move(null));
		return true;
	}

	uint32 CModel::create(const String& path)
	{
		if (path.empty())
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CModel: 空のファイルパスです。");
			return 0;
		}
		auto model = std::make_shared<ModelData>();
		model->nodes = LoadOBJ(path);
		model->valid = !model->nodes.empty();
		if (!model->valid)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CModel: Model の作成に失敗しました。");
			return 0;
		}
		return m_models.add(std::move(model));
	}

	void CModel::release(const uint32 id)
	{
		releaseTextures(id);
		if (id == 0)
		{
			return;
		}
		m_models.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	std::shared_ptr<ModelData> CModel::record(const uint32 id) const
	{
		if (auto model = m_models.get(id))
		{
			return model;
		}
		return m_models.get(0);
	}

	const ModelData& CModel::data(const uint32 id)
	{
		if (const auto model = record(id))
		{
			// The table keeps the record alive while the id is in it.
			return *model;
		}
		static const ModelData empty;
		return empty;
	}

	void CModel::loadTextures(const uint32 id)
	{
		const auto model = record(id);
		if (!model || model->texturesLoaded)
		{
			return;
		}
		model->texturesLoaded = true;
		for (const ModelNode& node : model->nodes)
		{
			const String& path = node.material.diffuseTexture;
			if (!path.empty() && ++m_textureCounts[path] == 1)
			{
				TextureAsset::Register(path, path, TextureDesc::MippedSRGB);
			}
		}
	}

	// Only a model that holds its textures gives them back: otherwise another model's
	// registration would be dropped under it, and the next first load would skip registering.
	void CModel::releaseTextures(const uint32 id)
	{
		const auto model = record(id);
		if (!model || !model->texturesLoaded)
		{
			return;
		}
		model->texturesLoaded = false;
		for (const ModelNode& node : model->nodes)
		{
			const String& path = node.material.diffuseTexture;
			if (!path.empty() && --m_textureCounts[path] == 0)
			{
				TextureAsset::Unregister(path);
			}
		}
	}

	int32 CModel::textureCount(const String& path) const
	{
		const auto it = m_textureCounts.find(path);
		return it == m_textureCounts.end() ? 0 : it->second;
	}
}
