/*
 * Declares the platform imaging component that implements IBrixGDIPlus: first-frame decoding, GIF
 * and TIFF output to a path or an IWriter, and animated GIF frames. Copying is deleted because an
 * instance holds a library startup token and optional encoder class IDs.
 */
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include "engine/core/types/Optional.h"
#include "engine/data/gdiplus/IBrixGDIPlus.h"

namespace brx
{
	class CGDIPlus final : public IBrixGDIPlus
	{
	public:
		CGDIPlus();

		~CGDIPlus() override;

		CGDIPlus(const CGDIPlus&) = delete;

		CGDIPlus& operator=(const CGDIPlus&) = delete;

		bool init() override;

		[[nodiscard]] Image decode(IReader& reader) override;

		bool saveGIF(const String& path, const Image& image) override;

		bool encodeGIF(IWriter& writer, const Image& image) override;

		bool saveTIFF(const String& path, const Image& image) override;

		bool encodeTIFF(IWriter& writer, const Image& image) override;

		[[nodiscard]] Array<Image> decodeAnimatedGIF(const String& path) override;

	private:
		// indexed: the image goes to the encoder as palette indices (GIF).
		bool saveFile(const Optional<CLSID>& encoder, const String& path, const Image& image, bool indexed);

		// Takes the same arguments as saveFile, but the output goes to an IWriter instead of a
		// path.
		bool encodeToWriter(const Optional<CLSID>& encoder, IWriter& writer, const Image& image, bool indexed);

		Gdiplus::GdiplusStartupInput m_startupInput;

		ULONG_PTR m_token = 0;

		// An empty Optional means no class ID is held for that format.
		Optional<CLSID> m_tiffEncoder;

		Optional<CLSID> m_gifEncoder;
	};
}
