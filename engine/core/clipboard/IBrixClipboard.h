#pragma once
#include "engine/core/text/String.h"
#include "engine/data/image/Image.h"

namespace brx
{
	namespace ClipboardContentType
	{
		inline constexpr int32 None = 0;

		inline constexpr int32 Text = 1;

		inline constexpr int32 Bitmap = 2;

		inline constexpr int32 FileList = 3;
	}

	// The system clipboard: ANSI text, bitmaps and file lists. Failures give empty results.
	class IBrixClipboard
	{
	public:
		virtual ~IBrixClipboard() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual int32 getContentType() = 0;

		[[nodiscard]] virtual String getText() = 0;

		[[nodiscard]] virtual Image getImage() = 0;

		[[nodiscard]] virtual Array<String> getFilePaths() = 0;

		virtual void setText(const String& text) = 0;

		virtual void setImage(const Image& image) = 0;

		virtual void clear() = 0;

		// True once for each change since the last call.
		[[nodiscard]] virtual bool hasChanged() = 0;
	};
}
