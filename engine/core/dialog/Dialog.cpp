/*
 * Supplies ready-made file filters and the free Dialog functions. Each function formats its
 * arguments and forwards them to the engine's dialog component, so the engine must exist. Filters
 * become one text of descriptions and patterns, each followed by a line feed, and the component
 * turns that text into the system's list.
 */
#include "engine/core/dialog/Dialog.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/window/IBrixWindow.h"

namespace brx
{
	const Array<FileFilter>& PredefinedFileFilters()
	{
		// Built once, on the first call. A function-local static is initialised only once, even
		// when several threads call.
		static const Array<FileFilter> filters = {
			{ L"BMP (*.bmp)", L"*.bmp" },
			{ L"PNG (*.png)", L"*.png" },
			{ L"JPEG (*.jpg;*.jpeg)", L"*.jpg;*.jpeg" },
			{ L"GIF (*.gif)", L"*.gif" },
			{ L"TGA (*.tga)", L"*.tga" },
			{ L"DDS (*.dds)", L"*.dds" },
			{ L"WebP (*.webp)", L"*.webp" },
			{ L"JPEG2000 (*.jp2)", L"*.jp2" },
			{ L"TIFF (*.tif;*.tiff)", L"*.tif;*.tiff" },
			{ L"PPM (*.ppm)", L"*.ppm" },
			{ L"すべての画像ファイル", L"*.bmp;*.png;*.jpg;*.jpeg;*.gif" },
			{ L"すべての画像ファイル", L"*.bmp;*.png;*.jpg;*.jpeg;*.gif;*.tga;*.dds;*.webp;*.jp2;*.tif;*.tiff;*.ppm" },
			{ L"WAVE (*.wav)", L"*.wav" },
			{ L"MP3 (*.mp3)", L"*.mp3" },
			{ L"Ogg Vorbis (*.ogg)", L"*.ogg" },
			{ L"AAC (*.m4a)", L"*.m4a" },
			{ L"WMA (*.wma)", L"*.wma" },
			{ L"すべてのサウンドファイル", L"*.wav;*.mp3;*.ogg;*.m4a;*.wma" },
			{ L"MIDI (*.mid;*.midi)", L"*.mid;*.midi" },
			{ L"テキストファイル (*.txt)", L"*.txt" },
			{ L"INI ファイル (*.ini)", L"*.ini" },
			{ L"XML ファイル (*.xml)", L"*.xml" },
			{ L"CSV ファイル (*.csv)", L"*.csv" },
			{ L"AVI ファイル (*.avi)", L"*.avi" },
			{ L"MP4 ファイル (*.mp4)", L"*.mp4" },
			{ L"WMV ファイル (*.wmv)", L"*.wmv" },
			{ L"MOV ファイル (*.mov)", L"*.mov" },
			{ L"すべてのムービーファイル", L"*.avi;*.mp4;*.wmv;*.mov" },
			{ L"すべての形式", L"*.*" },
		};
		return filters;
	}

	namespace detail
	{
		String FilterText(const Array<FileFilter>& filters)
		{
			String text;
			for (const FileFilter& filter : filters)
			{
				// Example: {"PNG (*.png)", "*.png"} adds "PNG (*.png)\n*.png\n". An empty array
				// gives empty text.
				text += filter.name + L'\n' + filter.pattern + L'\n';
			}
			return text;
		}
	}

	namespace Dialog
	{
		Optional<String> GetOpen(const String& title, const Array<FileFilter>& filters, const String& defaultPath)
		{
			return BrixEngine::GetDialog()->getOpen(title, detail::FilterText(filters), defaultPath);
		}

		Optional<String> GetSave(const String& title, const Array<FileFilter>& filters, const String& defaultPath)
		{
			return BrixEngine::GetDialog()->getSave(title, detail::FilterText(filters), defaultPath);
		}

		Optional<Color> GetColor()
		{
			return BrixEngine::GetDialog()->getColor();
		}

		Optional<String> GetFolder(const String& defaultFolder)
		{
			// The window is shown before the request, because the folder dialog is opened without
			// an owner window.
			BrixEngine::GetWindow()->show();
			return BrixEngine::GetDialog()->getFolder(defaultFolder);
		}

		Optional<FontChoice> GetFont()
		{
			return BrixEngine::GetDialog()->getFont();
		}
	}
}
