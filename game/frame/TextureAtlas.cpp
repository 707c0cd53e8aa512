/*
 * Holds full images by id and textures cut from them by id. Images loaded from an archive remember
 * their archive and path. addTexture records each cut's origin (that entry, the rectangle and the
 * engine serial) with the texture's id. clearKeepingPictures moves live cuts and archived images
 * aside. A reload that asks for the same ids from the same origins then takes them back instead of
 * decoding, cutting and uploading again. dropKeptPictures discards whatever the reload did not
 * take.
 */
#include "game/frame/TextureAtlas.h"
#include <algorithm>
#include <optional>
#include "engine/core/color/Color.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/engine/EngineSerial.h"
#include "engine/core/format/Format.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/geometry/Vec2.h"
#include "game/frame/Console.h"
#include "game/frame/DecodedAssets.h"

namespace
{
	// Sides that are not positive or are larger than this give an empty image.
	constexpr brx::int32 LargestSide = 8192;

	// Exactly w x h pixels; outside the source stays transparent black.
	brx::Image Cut(const brx::Image& source, const brx::Point& pos, const brx::Size& size)
	{
		if (size.x <= 0 || size.y <= 0 || size.x > LargestSide || size.y > LargestSide)
		{
			return {};
		}
		brx::Image region(size.x, size.y, brx::Color(0, 0, 0, 0));
		// Clipping example: pos.x -5 with width 10 on a source 100 wide gives x0 0 and x1 5.
		// Source columns 0 to 4 land in region columns 5 to 9. The sums are done in 64 bits so pos
		// plus size cannot overflow.
		const brx::int32 x0 = std::max(pos.x, 0);
		const brx::int32 y0 = std::max(pos.y, 0);
		const brx::int32 x1 = std::min<brx::int64>(static_cast<brx::int64>(pos.x) + size.x, source.width());
		const brx::int32 y1 = std::min<brx::int64>(static_cast<brx::int64>(pos.y) + size.y, source.height());
		// Row by row: the skins alone are hundreds of cuts, cut again on every load.
		for (brx::int32 y = y0; y < y1 && x0 < x1; ++y)
		{
			std::copy(source[y] + x0, source[y] + x1, region[y - pos.y] + (x0 - pos.x));
		}
		return region;
	}

	brx::Color White(const brx::int32 alpha)
	{
		// Only the low 8 bits of alpha are used, so 300 becomes 44.
		return brx::Color(255, 255, 255, static_cast<brx::uint8>(alpha & 0xFF));
	}
}

bool TextureAtlas::CutOrigin::operator==(const CutOrigin& other) const
{
	// The engine serial is compared too, so a cut made under another engine never matches.
	return archive.identity() == other.archive.identity() && path == other.path && pos == other.pos && size == other.size && engine == other.engine;
}

void TextureAtlas::storeImage(const brx::String& imageId, const brx::String& path, brx::Image image, const brx::FileArchive* archive)
{
	// An empty image is logged and stored nowhere, and any earlier image under this id stays.
	if (image.isEmpty())
	{
		ConsoleOut(L"ImageLoadError:" + imageId + L"," + path + L"\n");
		return;
	}
	ConsoleOut(L"ImageLoad:" + imageId + L"," + path + L"\n");
	images[imageId] = std::move(image);
	// Only archived images keep an entry. A loose file erases it, so its cuts are never kept or
	// taken again.
	if (archive)
	{
		m_imageEntries[imageId] = { *archive, path };
	}
	else
	{
		m_imageEntries.erase(imageId);
	}
}

void TextureAtlas::loadImage(const brx::String& imageId, const brx::String& path)
{
	storeImage(imageId, path, brx::Image(path), nullptr);
}

void TextureAtlas::loadArchivedImage(const brx::String& imageId, const brx::String& path, const brx::FileArchive& archive)
{
	const auto kept = m_keptImages.find(imageId);
	// The kept picture is reused only for the same id, archive identity and path; otherwise the
	// image is decoded through DecodedAssets.
	if (kept == m_keptImages.end() || kept->second.entry.archive.identity() != archive.identity() || kept->second.entry.path != path)
	{
		storeImage(imageId, path, DecodedAssets::Instance().image(archive, path), &archive);
		return;
	}
	// The picture this entry gave before: the same, so it is not copied again.
	brx::Image image = DecodedAssets::Instance().hasImage(archive, path) ? std::move(kept->second.image) : brx::Image();
	// The kept picture is removed whether or not it was used, so it can be taken only once.
	m_keptImages.erase(kept);
	storeImage(imageId, path, std::move(image), &archive);
}

std::optional<TextureAtlas::TakenCut> TextureAtlas::takeCut(const brx::String& textureId, const CutOrigin& origin)
{
	// Cut again in place (an atlas loaded again without a clear).
	const auto made = m_cuts.find(textureId);
	const auto current = textures.find(textureId);
	// The texture under this id is still the one this origin produced, so it is returned together
	// with its region.
	if (made != m_cuts.end() && current != textures.end() && made->second.origin == origin && made->second.id == current->second.id())
	{
		return TakenCut{ current->second, std::move(regionImages[textureId]) };
	}
	const auto kept = m_keptCuts.find(textureId);
	// Next, a cut put aside by clearKeepingPictures with an equal origin. It is handed over and
	// removed.
	if (kept == m_keptCuts.end() || !(kept->second.cut.origin == origin))
	{
		return std::nullopt;
	}
	TakenCut taken{ std::move(kept->second.texture), std::move(kept->second.region) };
	m_keptCuts.erase(kept);
	return taken;
}

std::optional<TextureAtlas::CutOrigin> TextureAtlas::originOf(const brx::String& imageId, const brx::Point& pos, const brx::Size& size) const
{
	const auto entry = m_imageEntries.find(imageId);
	// Loose images, and any call made with no engine, get no origin, so their cuts are always made
	// fresh and never recorded.
	if (entry == m_imageEntries.end() || !brx::BrixEngine::Exists())
	{
		return std::nullopt;
	}
	return CutOrigin{ entry->second.archive, entry->second.path, pos, size, brx::EngineSerial() };
}

void TextureAtlas::addTexture(const brx::String& textureId, const brx::String& imageId, const brx::Point& pos, const brx::Size& size)
{
	const brx::Image& source = images[imageId];
	const std::optional<CutOrigin> origin = originOf(imageId, pos, size);
	std::optional<TakenCut> taken = origin ? takeCut(textureId, *origin) : std::nullopt;
	// The same entry and rectangle: the same pixels, already cut and uploaded.
	brx::Image region = taken ? std::move(taken->region) : Cut(source, pos, size);
	brx::Texture texture = taken ? std::move(taken->texture) : brx::Texture(region, brx::TextureDesc::Unmipped);
	// A cut is recorded only with an origin and a non-empty texture. Anything else removes the
	// record, so takeCut cannot match it later.
	if (origin && !texture.isEmpty())
	{
		m_cuts[textureId] = { *origin, texture.id() };
	}
	else
	{
		m_cuts.erase(textureId);
	}
	textures[textureId] = std::move(texture);
	regionImages[textureId] = std::move(region);
	ConsoleOut(L"AddTexture:" + textureId + L"," + imageId + L"," + brx::Format(pos) + L"," + brx::Format(size) + L"\n");
}

void TextureAtlas::draw(const brx::Rect& rect, const brx::int32 alpha, const brx::String& textureId)
{
	rect(textures[textureId]).draw(White(alpha));
}

void TextureAtlas::drawRotated(const brx::Rect& rect, const brx::int32 alpha, const brx::String& textureId, const double angle)
{
	const brx::Vec2 centre(rect.x + rect.w / 2, rect.y + rect.h / 2);
	const brx::Texture& texture = textures[textureId];
	// The angle is in degrees and is turned into radians about the rectangle's centre.
	rect.rotatedAt(centre, angle * 0.017453292519943295)(texture).draw(White(alpha));
}

void TextureAtlas::drawRepeated(const brx::Rect& rect, const brx::String& textureId)
{
	// The texture is tiled to fill the rectangle's width and height.
	textures[textureId].repeat(rect.w, rect.h).draw(rect.x, rect.y, brx::Color(255, 255, 255, 255));
}

brx::Texture& TextureAtlas::getTexture(const brx::String& textureId)
{
	return textures[textureId];
}

brx::Image& TextureAtlas::getImage(const brx::String& textureId)
{
	return regionImages[textureId];
}

// Drops the kept pictures too, so nothing can be reused after a full clear.
void TextureAtlas::clear()
{
	images.clear();
	textures.clear();
	regionImages.clear();
	m_imageEntries.clear();
	m_cuts.clear();
	m_keptCuts.clear();
	m_keptImages.clear();
}

// Must precede the reload that should reuse pictures, and dropKeptPictures should follow it. Only
// live cuts of the current engine are kept, together with images that have an archive entry; loose
// images are dropped.
void TextureAtlas::clearKeepingPictures()
{
	// Another engine's ids go now, as clear would let them go.
	const brx::uint64 engine = brx::EngineSerial();
	for (auto& [textureId, cut] : m_cuts)
	{
		const auto texture = textures.find(textureId);
		const auto region = regionImages.find(textureId);
		// Kept only when the texture still has the id that was recorded and the region is present.
		if (texture != textures.end() && region != regionImages.end() && texture->second.id() == cut.id && cut.origin.engine == engine)
		{
			m_keptCuts[textureId] = { std::move(cut), std::move(texture->second), std::move(region->second) };
		}
	}
	for (auto& [imageId, entry] : m_imageEntries)
	{
		const auto image = images.find(imageId);
		if (image != images.end())
		{
			m_keptImages[imageId] = { std::move(entry), std::move(image->second) };
		}
	}
	images.clear();
	textures.clear();
	regionImages.clear();
	m_imageEntries.clear();
	m_cuts.clear();
}

// Frees the pictures the reload did not take back.
void TextureAtlas::dropKeptPictures()
{
	m_keptCuts.clear();
	m_keptImages.clear();
}
