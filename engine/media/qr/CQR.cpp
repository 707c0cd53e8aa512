/*
 * Encodes text or bytes into QR code images with libqrencode and reads QR codes from images with
 * libzbar, loading each library on first use from beside the program. encodeTextCode and
 * encodeDataCode return a Code that frees its symbol through the library, and the public encode
 * and version queries build on them. A version of 0 lets the library choose the smallest one that
 * fits. decode converts the image to 8-bit gray in a buffer kept between calls and scans it with a
 * handler that keeps only the first code. It then maps that code's corners, mode, version, level
 * and bytes into QRData. Each library's load result is cached, so a failed load is not retried.
 */
#include "engine/media/qr/CQR.h"
#include <qrencode.h>
#include <algorithm>
#include <string>
#include "engine/core/logger/Logger.h"
#include "engine/core/text/CharacterSet.h"
#include "engine/data/filesystem/FileSystem.h"

namespace brx
{
	namespace
	{
		constexpr const wchar_t* EncoderLibrary = L"Engine/dll(x86)/libqrencode/libqrencode.dll";

		constexpr const wchar_t* DecoderLibrary = L"Engine/dll(x86)/libzbar/libzbar.dll";

		// Resolves an export by name into a typed pointer; false when the export is missing.
		template <class Function>
		[[nodiscard]] bool Take(const HMODULE module, const char* name, Function& target)
		{
			target = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
			return target != nullptr;
		}

		// Searches the library's own folder, never the working directory; a miss is logged under its usual place.
		[[nodiscard]] HMODULE LoadReported(const String& path, const wchar_t* shownPath)
		{
			// The full path is loaded, while the log shows the shorter path relative to the
			// program.
			const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
			if (!module)
			{
				Logger::Write(LogLevel::Error, String(shownPath) + L" のロードに失敗しました。");
			}
			return module;
		}

		// The decoder library's C interface, with the per-code record our build adds.
		struct ZbarSegment
		{
			int mode;
			const unsigned char* data;
			int length;
		};

		struct ZbarRecord
		{
			int version;
			int eccLevel;
			// Four x, y pairs, in the order described where decode builds the outline.
			int corners[4][2];
			int segmentCount;
			// This is valid only during the handler call, so KeepFirstCode copies the modes and
			// bytes out and clears the pointer.
			const ZbarSegment* segments;
		};

		using ZbarRecordHandler = void(const ZbarRecord*, void*);

		// The decoder's record of the first code of a scan.
		struct FirstCode
		{
			bool found = false;
			ZbarRecord record{};
			std::vector<int> modes;
			std::string bytes;
		};

		// Only the first call of a scan is kept. The bytes of all segments are joined into one
		// string, and each segment's mode is recorded.
		void KeepFirstCode(const ZbarRecord* record, void* userData)
		{
			FirstCode& first = *static_cast<FirstCode*>(userData);
			if (first.found)
			{
				return;
			}
			first.found = true;
			first.record = *record;
			first.record.segments = nullptr;
			for (int i = 0; i < record->segmentCount; ++i)
			{
				const ZbarSegment& segment = record->segments[i];
				first.modes.push_back(segment.mode);
				if (segment.data && segment.length > 0)
				{
					first.bytes.append(reinterpret_cast<const char*>(segment.data), static_cast<size_t>(segment.length));
				}
			}
		}

		// The highest data-segment mode of the code: 1 numeric, 2 alphanumeric, 4 bytes, 8 kanji.
		[[nodiscard]] QRMode ModeOf(const std::vector<int>& modes)
		{
			// For example, modes {1, 4} give Binary; values other than 1, 2, 4 and 8 are ignored,
			// and a code with none of them gives Unknown.
			int highest = 0;
			for (const int mode : modes)
			{
				if (mode == 1 || mode == 2 || mode == 4 || mode == 8)
				{
					highest = std::max(highest, mode);
				}
			}
			switch (highest)
			{
			case 1: return QRMode::Numeric;
			case 2: return QRMode::Alnum;
			case 4: return QRMode::Binary;
			case 8: return QRMode::Kanji;
			default: return QRMode::Unknown;
			}
		}

		// The decoder reports L, M, Q, H as 0..3; the format code is M 0, L 1, H 2, Q 3.
		[[nodiscard]] int32 FormatCodeOf(const int eccLevel)
		{
			// For example, a decoder level of 2 (Q) gives 3; a level outside 0 to 3 gives 0.
			constexpr int32 formatCodes[4] = { 1, 0, 3, 2 };
			return (0 <= eccLevel && eccLevel < 4) ? formatCodes[eccLevel] : 0;
		}

		[[nodiscard]] Vec2 Corner(const ZbarRecord& record, const int index)
		{
			return Vec2(record.corners[index][0], record.corners[index][1]);
		}
	}

	struct CQR::Encoder
	{
		decltype(&::QRcode_encodeString) encodeString = nullptr;
		decltype(&::QRinput_new2) inputNew2 = nullptr;
		decltype(&::QRinput_append) inputAppend = nullptr;
		decltype(&::QRcode_encodeInput) encodeInput = nullptr;
		decltype(&::QRinput_free) inputFree = nullptr;
		decltype(&::QRcode_encodeData) encodeData = nullptr;
		decltype(&::QRcode_free) codeFree = nullptr;
	};

	struct CQR::Decoder
	{
		void* (*scannerCreate)() = nullptr;
		void (*scannerDestroy)(void*) = nullptr;
		void (*setRecordHandler)(void*, ZbarRecordHandler*, void*) = nullptr;
		void* (*imageCreate)() = nullptr;
		void (*imageDestroy)(void*) = nullptr;
		void (*imageSetFormat)(void*, unsigned long) = nullptr;
		void (*imageSetSize)(void*, unsigned, unsigned) = nullptr;
		void (*imageSetData)(void*, const void*, unsigned long, void (*)(void*)) = nullptr;
		int (*scanImage)(void*, void*) = nullptr;
		// Created once in createDecoder and destroyed in the CQR destructor before the decoder
		// module is freed.
		void* scanner = nullptr;
	};

	// One encoded symbol, freed by the library that made it.
	struct CQR::Code
	{
		QRcode* code = nullptr;

		const Encoder* encoder = nullptr;

		Code() = default;

		Code(QRcode* c, const Encoder* e)
			: code(c), encoder(e) {}

		// Moving takes the symbol and leaves the source empty, so only one Code frees it.
		Code(Code&& other) noexcept
			: code(std::exchange(other.code, nullptr)), encoder(other.encoder) {}

		Code& operator=(Code&&) = delete;

		~Code()
		{
			if (code)
			{
				encoder->codeFree(code);
			}
		}

		// Draws one pixel per module on a white width-by-width image, with no border added; a
		// module is black when the low bit of its byte is set.
		[[nodiscard]] Image toImage() const
		{
			if (!code)
			{
				return {};
			}
			const int32 width = code->width;
			Image image(width, width, Color(255, 255, 255, 255));
			for (int32 y = 0; y < width; ++y)
			{
				for (int32 x = 0; x < width; ++x)
				{
					if (code->data[y * width + x] & 1)
					{
						image(x, y) = Color(0, 0, 0, 255);
					}
				}
			}
			return image;
		}
	};

	CQR::CQR()
		: CQR(FileSystem::ParentPath(FileSystem::ModulePath()) + EncoderLibrary,
			FileSystem::ParentPath(FileSystem::ModulePath()) + DecoderLibrary)
	{
	}

	CQR::CQR(String encoderPath, String decoderPath)
		: m_encoderPath(std::move(encoderPath)), m_decoderPath(std::move(decoderPath))
	{
	}

	// Scanner and encoder data are released before their modules are freed, so no library call
	// runs on an unloaded module.
	CQR::~CQR()
	{
		if (m_decoder)
		{
			if (m_decoder->scanner)
			{
				m_decoder->scannerDestroy(m_decoder->scanner);
			}
			delete m_decoder;
		}
		if (m_decoderModule)
		{
			::FreeLibrary(m_decoderModule);
		}
		delete m_encoder;
		if (m_encoderModule)
		{
			::FreeLibrary(m_encoderModule);
		}
	}

	bool CQR::loadLibrary()
	{
		if (m_libraryLoaded)
		{
			return *m_libraryLoaded;
		}
		// Set to false before the attempt, so any early return leaves a cached failure.
		m_libraryLoaded = false;
		m_encoderModule = LoadReported(m_encoderPath, EncoderLibrary);
		if (!m_encoderModule)
		{
			return false;
		}
		Encoder encoder;
		const bool complete = Take(m_encoderModule, "QRcode_encodeString", encoder.encodeString)
			&& Take(m_encoderModule, "QRinput_new2", encoder.inputNew2)
			&& Take(m_encoderModule, "QRinput_append", encoder.inputAppend)
			&& Take(m_encoderModule, "QRcode_encodeInput", encoder.encodeInput)
			&& Take(m_encoderModule, "QRinput_free", encoder.inputFree)
			&& Take(m_encoderModule, "QRcode_encodeData", encoder.encodeData)
			&& Take(m_encoderModule, "QRcode_free", encoder.codeFree);
		if (!complete)
		{
			return false;
		}
		m_encoder = new Encoder(encoder);
		m_libraryLoaded = true;
		return true;
	}

	// Numeric accepts digits only. Alnum upper-cases lowercase letters in place, which is why text
	// is not const, and then checks each character against the 45 allowed ones. Every other mode
	// accepts any text.
	bool CQR::isValidText(String& text, const QRMode mode)
	{
		if (mode == QRMode::Numeric)
		{
			return std::all_of(text.begin(), text.end(), [](const wchar_t ch) { return L'0' <= ch && ch <= L'9'; });
		}
		if (mode == QRMode::Alnum)
		{
			static constexpr std::wstring_view allowed = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
			for (wchar_t& ch : text)
			{
				if (L'a' <= ch && ch <= L'z')
				{
					ch = static_cast<wchar_t>(ch - L'a' + L'A');
				}
				if (allowed.find(ch) == std::wstring_view::npos)
				{
					return false;
				}
			}
			return true;
		}
		return true;
	}

	// Both Kanji and any other mode map to the library's kanji mode.
	int32 CQR::toLibraryMode(const QRMode mode)
	{
		switch (mode)
		{
		case QRMode::Numeric: return QR_MODE_NUM;
		case QRMode::Alnum: return QR_MODE_AN;
		case QRMode::Binary: return QR_MODE_8;
		default: return QR_MODE_KANJI;
		}
	}

	CQR::Code CQR::encodeTextCode(const String& text, const QRMode mode, const QRErrorCorrection level, const int32 version)
	{
		if (!loadLibrary() || text.empty())
		{
			return {};
		}
		// The level is cast directly, so QRErrorCorrection's values must follow the library's
		// order.
		const auto ecLevel = static_cast<QRecLevel>(level);
		if (mode == QRMode::Numeric || mode == QRMode::Alnum)
		{
			String checked = text;
			if (!isValidText(checked, mode))
			{
				return {};
			}
			const std::string bytes = CharacterSet::NarrowASCII(checked);
			QRinput* input = m_encoder->inputNew2(version, ecLevel);
			if (!input)
			{
				return {};
			}
			QRcode* code = nullptr;
			// The text is appended as a single segment, and the library reports success with 0.
			// The input is freed whether or not encoding succeeded.
			if (m_encoder->inputAppend(input, static_cast<QRencodeMode>(toLibraryMode(mode)), static_cast<int>(bytes.size()),
					reinterpret_cast<const unsigned char*>(bytes.data())) == 0)
			{
				code = m_encoder->encodeInput(input);
			}
			m_encoder->inputFree(input);
			return Code(code, m_encoder);
		}
		if (mode == QRMode::Binary || mode == QRMode::Kanji)
		{
			// Binary text is sent as UTF-8 and Kanji text through narrow; the final 1 keeps letter
			// case as it is.
			const std::string bytes = (mode == QRMode::Binary) ? CharacterSet::ToUTF8(text) : text.narrow();
			return Code(m_encoder->encodeString(bytes.c_str(), version, ecLevel, static_cast<QRencodeMode>(toLibraryMode(mode)), 1), m_encoder);
		}
		// Unknown mode yields an empty Code.
		return {};
	}

	CQR::Code CQR::encodeDataCode(const void* data, const size_t size, const QRErrorCorrection level, const int32 version)
	{
		if (!loadLibrary() || !data || size == 0)
		{
			return {};
		}
		return Code(m_encoder->encodeData(static_cast<int>(size), static_cast<const unsigned char*>(data), version, static_cast<QRecLevel>(level)), m_encoder);
	}

	Optional<int32> CQR::versionForText(const String& text, const QRMode mode, const QRErrorCorrection level)
	{
		// Version 0 lets the library choose, and the version it chose is reported; the result is
		// empty when the text cannot be encoded.
		const Code code = encodeTextCode(text, mode, level, 0);
		return code.code ? Optional<int32>(code.code->version) : Optional<int32>();
	}

	Optional<int32> CQR::versionForData(const void* data, const size_t size, const QRErrorCorrection level)
	{
		const Code code = encodeDataCode(data, size, level, 0);
		return code.code ? Optional<int32>(code.code->version) : Optional<int32>();
	}

	Image CQR::encodeText(const String& text, const QRMode mode, const QRErrorCorrection level, const Optional<int32>& version)
	{
		// A failed encode gives an empty Code, whose toImage returns an empty Image.
		return encodeTextCode(text, mode, level, version.value_or(0)).toImage();
	}

	Image CQR::encodeData(const void* data, const size_t size, const QRErrorCorrection level, const Optional<int32>& version)
	{
		return encodeDataCode(data, size, level, version.value_or(0)).toImage();
	}

	bool CQR::createDecoder()
	{
		// The decoder module is loaded only here, on the first decode.
		m_decoderModule = LoadReported(m_decoderPath, DecoderLibrary);
		if (!m_decoderModule)
		{
			return false;
		}
		Decoder decoder;
		const bool complete = Take(m_decoderModule, "zbar_image_scanner_create", decoder.scannerCreate)
			&& Take(m_decoderModule, "zbar_image_scanner_destroy", decoder.scannerDestroy)
			&& Take(m_decoderModule, "zbar_image_scanner_set_qr_record_handler", decoder.setRecordHandler)
			&& Take(m_decoderModule, "zbar_image_create", decoder.imageCreate)
			&& Take(m_decoderModule, "zbar_image_destroy", decoder.imageDestroy)
			&& Take(m_decoderModule, "zbar_image_set_format", decoder.imageSetFormat)
			&& Take(m_decoderModule, "zbar_image_set_size", decoder.imageSetSize)
			&& Take(m_decoderModule, "zbar_image_set_data", decoder.imageSetData)
			&& Take(m_decoderModule, "zbar_scan_image", decoder.scanImage);
		if (!complete || !(decoder.scanner = decoder.scannerCreate()))
		{
			return false;
		}
		m_decoder = new Decoder(decoder);
		return true;
	}

	bool CQR::decode(const Image& image, QRData& result)
	{
		if (!m_decoderCreated)
		{
			// The result is kept in an Optional, so creation is attempted only once.
			m_decoderCreated = createDecoder();
		}
		if (!*m_decoderCreated || image.isEmpty())
		{
			return false;
		}
		// The gray buffer is resized only when the image size changes; for example, 640 by 480
		// needs 307200 bytes.
		if (image.width() != m_decoderWidth || image.height() != m_decoderHeight)
		{
			m_decoderWidth = image.width();
			m_decoderHeight = image.height();
			m_gray.resize(static_cast<size_t>(m_decoderWidth) * m_decoderHeight);
		}
		const Color* pixels = image.data();
		for (size_t i = 0; i < m_gray.size(); ++i)
		{
			const Color& p = pixels[i];
			// Weighted luma of red, green and blue with alpha ignored; for example, pure red 255
			// gives 76.
			m_gray[i] = static_cast<uint8>(static_cast<int>(p.r * 0.299 + p.g * 0.587 + p.b * 0.114));
		}

		FirstCode first;
		// The handler gets the address of a local and is cleared after the scan, so the scanner
		// never keeps that address once decode returns.
		m_decoder->setRecordHandler(m_decoder->scanner, &KeepFirstCode, &first);
		void* zimage = m_decoder->imageCreate();
		if (!zimage)
		{
			return false;
		}
		// Packs the four characters, low byte first, into the code that names the 8-bit gray
		// format matching m_gray.
		constexpr unsigned long gray8 = 'Y' | ('8' << 8) | ('0' << 16) | (static_cast<unsigned long>('0') << 24);
		m_decoder->imageSetFormat(zimage, gray8);
		m_decoder->imageSetSize(zimage, static_cast<unsigned>(m_decoderWidth), static_cast<unsigned>(m_decoderHeight));
		// There is no cleanup callback, so the buffer stays owned by m_gray.
		m_decoder->imageSetData(zimage, m_gray.data(), static_cast<unsigned long>(m_gray.size()), nullptr);
		// The scan's return value is not used; whether a code was found is decided by the handler.
		m_decoder->scanImage(m_decoder->scanner, zimage);
		m_decoder->imageDestroy(zimage);
		m_decoder->setRecordHandler(m_decoder->scanner, nullptr, nullptr);
		if (!first.found)
		{
			return false;
		}

		const ZbarRecord& record = first.record;
		// The decoder lists up-left, up-right, down-left, down-right.
		result.outline = Quad(Corner(record, 0), Corner(record, 1), Corner(record, 3), Corner(record, 2));
		result.mode = ModeOf(first.modes);
		result.version = record.version;
		result.ecc = FormatCodeOf(record.eccLevel);
		// Numeric and Alnum bytes are widened as ASCII, Kanji bytes through Widen, and Binary or
		// Unknown bytes as UTF-8.
		switch (result.mode)
		{
		case QRMode::Numeric:
		case QRMode::Alnum:
			result.text = CharacterSet::WidenASCII(first.bytes);
			break;
		case QRMode::Kanji:
			result.text = CharacterSet::Widen(first.bytes);
			break;
		default:
			result.text = CharacterSet::FromUTF8(first.bytes);
			break;
		}
		// The raw bytes are always returned, whatever the mode.
		result.data = ByteArray(first.bytes.data(), static_cast<int64>(first.bytes.size()));
		return true;
	}
}
