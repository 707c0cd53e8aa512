#pragma once
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Array.h"

namespace brx
{
	class Image;
	class IReader;
	class IWriter;

	// The platform imaging library: decodes what the engine's own codecs do not
	// (GIF, animated GIF frames) and encodes GIF and TIFF.
	class IBrixGDIPlus
	{
	public:
		virtual ~IBrixGDIPlus() = default;

		virtual bool init() = 0;

		// The first frame of any format the library reads; empty on failure.
		[[nodiscard]] virtual Image decode(IReader& reader) = 0;

		virtual bool saveGIF(const String& path, const Image& image) = 0;

		virtual bool encodeGIF(IWriter& writer, const Image& image) = 0;

		virtual bool saveTIFF(const String& path, const Image& image) = 0;

		virtual bool encodeTIFF(IWriter& writer, const Image& image) = 0;

		// Every frame at its own size; empty on failure, on any frame that fails, and when the
		// frames together pass 512 MiB of pixels.
		[[nodiscard]] virtual Array<Image> decodeAnimatedGIF(const String& path) = 0;
	};

	namespace detail
	{
		// A component that tests stand in for the engine's; null otherwise.
		inline IBrixGDIPlus* GDIPlusComponent = nullptr;

		// The stand-in when set, else the engine's component while the engine exists.
		[[nodiscard]] inline IBrixGDIPlus* CurrentGDIPlus() noexcept
		{
			if (GDIPlusComponent)
			{
				return GDIPlusComponent;
			}
			return BrixEngine::Exists() ? BrixEngine::GetGDIPlus() : nullptr;
		}
	}
}
