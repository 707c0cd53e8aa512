#pragma once
#include <memory>
#include "engine/core/types/Array.h"
#include "engine/core/text/String.h"
#include "engine/data/io/IReader.h"

namespace brx
{
	// An in-memory reader over a byte buffer it owns. Copies share the buffer and the position.
	class ByteArray : public IReader
	{
	public:
		using IReader::read;
		using IReader::lookahead;

		// Empty and not opened.
		ByteArray();

		// Takes the vector's storage over without copying.
		explicit ByteArray(Array<uint8>&& data);

		// A copy of size bytes; a null pointer leaves it empty and not opened.
		ByteArray(const void* data, int64 size);

		ByteArray(const ByteArray&) = default;

		ByteArray& operator=(const ByteArray&) = default;

		// The source is left empty and not opened, never without an implementation.
		ByteArray(ByteArray&& other) noexcept;

		ByteArray& operator=(ByteArray&& other) noexcept;

		~ByteArray() override;

		bool create(Array<uint8>&& data);

		// A null pointer releases the content and returns false.
		bool create(const void* data, int64 size);

		void release();

		// The first byte; meaningless for an empty buffer.
		[[nodiscard]] const uint8* data() const;

		// Writes the whole content to a file; true only when every byte reached the file.
		bool save(const String& path) const;

		[[nodiscard]] bool isOpened() const override;

		[[nodiscard]] int64 size() const override;

		[[nodiscard]] int64 getPos() const override;

		bool setPos(int64 pos) override;

		// No clamping: the position may pass the end or become negative.
		int64 skip(int64 offset) override;

		int64 read(void* buffer, int64 pos, int64 size) override;

		int64 read(void* buffer, int64 size) override;

		[[nodiscard]] bool supportsLookahead() const override;

		int64 lookahead(void* buffer, int64 pos, int64 size) const override;

		int64 lookahead(void* buffer, int64 size) const override;

		class CByteArray;

	private:
		std::shared_ptr<CByteArray> pImpl;
	};
}
