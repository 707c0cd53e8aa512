/*
 * Declares the IBrixQR implementation that does QR encoding and decoding through two separately
 * loaded Windows modules, each kept as a module handle plus an object pointer. The public version
 * and encode calls take an optional version, while the private encode helpers take a plain version
 * and return a Code.
 */
#pragma once
#include <windows.h>
#include <vector>
#include "engine/media/qr/IBrixQR.h"

namespace brx
{
	class CQR final : public IBrixQR
	{
	public:
		CQR();

		// Library paths given for tests; a missing file stands for a missing library.
		CQR(String encoderPath, String decoderPath);

		~CQR() override;

		// Copying and assignment are removed, so two objects never hold the same module handles
		// and library object pointers.
		CQR(const CQR&) = delete;

		CQR& operator=(const CQR&) = delete;

		Optional<int32> versionForText(const String& text, QRMode mode, QRErrorCorrection level) override;

		Optional<int32> versionForData(const void* data, size_t size, QRErrorCorrection level) override;

		Image encodeText(const String& text, QRMode mode, QRErrorCorrection level, const Optional<int32>& version) override;

		Image encodeData(const void* data, size_t size, QRErrorCorrection level, const Optional<int32>& version) override;

		bool decode(const Image& image, QRData& result) override;

		// The text is taken by non-const reference, so a call may change the caller's string.
		[[nodiscard]] static bool isValidText(String& text, QRMode mode);

		[[nodiscard]] static int32 toLibraryMode(QRMode mode);

		struct Encoder;

		struct Decoder;

	private:
		struct Code;

		bool loadLibrary();

		bool createDecoder();

		// The encoder's code for the text; null where encodeText gives no image.
		Code encodeTextCode(const String& text, QRMode mode, QRErrorCorrection level, int32 version);

		Code encodeDataCode(const void* data, size_t size, QRErrorCorrection level, int32 version);

		String m_encoderPath;

		String m_decoderPath;

		HMODULE m_encoderModule = nullptr;

		Encoder* m_encoder = nullptr;

		HMODULE m_decoderModule = nullptr;

		Decoder* m_decoder = nullptr;

		int32 m_decoderWidth = 0;

		int32 m_decoderHeight = 0;

		std::vector<uint8> m_gray;

		Optional<bool> m_decoderCreated;

		Optional<bool> m_libraryLoaded;
	};
}
