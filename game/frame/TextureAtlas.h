#pragma once
#include <unordered_map>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/data/archive/FileArchive.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/texture/Texture.h"

// Named source images, textures cut from them and the pixels of every cut, kept on the CPU
// for code that scales or composes them. Image ids and texture ids are separate names.
class TextureAtlas
{
public:
	std::unordered_map<brx::String, brx::Image> images;

	std::unordered_map<brx::String, brx::Texture> textures;

	std::unordered_map<brx::String, brx::Image> regionImages;

	// A file, or a FILE resource ('/' and its id). A failed load keeps an earlier image of the id.
	void loadImage(const brx::String& imageId, const brx::String& path);

	void loadArchivedImage(const brx::String& imageId, const brx::String& path, const brx::FileArchive& archive);

	// Cuts exactly size; what lies outside the source is transparent black.
	void addTexture(const brx::String& textureId, const brx::String& imageId, const brx::Point& pos, const brx::Size& size);

	// Stretched over rect, white with the alpha. An unknown id draws the engine's null texture.
	void draw(const brx::Rect& rect, brx::int32 alpha, const brx::String& textureId);

	// As draw, turned by angle degrees about the rectangle's centre.
	void drawRotated(const brx::Rect& rect, brx::int32 alpha, const brx::String& textureId, double angle);

	// Tiled at the texture's own size from the rectangle's top-left corner.
	void drawRepeated(const brx::Rect& rect, const brx::String& textureId);

	[[nodiscard]] brx::Texture& getTexture(const brx::String& textureId);

	// Empty for an id never cut.
	[[nodiscard]] brx::Image& getImage(const brx::String& textureId);

	void clear();

private:
	void storeImage(const brx::String& imageId, const brx::String& path, brx::Image image);
};
