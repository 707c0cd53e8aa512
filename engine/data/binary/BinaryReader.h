#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/io/IReader.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	// A reader over a file, or over an embedded FILE resource when the path is '/'
	// followed by the resource id (served in place from the module, never copied).
	// Copies share one file and one position; the file closes with the last copy.
	class BinaryReader : public IReader
	{
	public:
		using IReader::read;
		using IReader::lookahead;

		BinaryReader();

		explicit BinaryReader(const String& path);

		~BinaryReader() override;

		// Closes what is open first. Failures are logged; false leaves the reader closed.
		bool open(const String& path);

		void close();

		// Bytes from pos on, at most size of them; empty and not opened when pos cannot be reached.
		ByteArray readByteArray(int64 pos, int64 size);

		// The whole content; leaves the position at the end.
		ByteArray readAll();

		// The path given to open (the resource path for a resource); empty when closed.
		[[nodiscard]] String path() const;

		[[nodiscard]] bool isResource() const;

		[[nodiscard]] bool isOpened() const override;

		[[nodiscard]] int64 size() const override;

		[[nodiscard]] int64 getPos() const override;

		bool setPos(int64 pos) override;

		int64 skip(int64 offset) override;

		int64 read(void* buffer, int64 pos, int64 size) override;

		int64 read(void* buffer, int64 size) override;

		[[nodiscard]] bool supportsLookahead() const override;

		int64 lookahead(void* buffer, int64 pos, int64 size) const override;

		int64 lookahead(void* buffer, int64 size) const override;

		class CBinaryReader;

	private:
		std::shared_ptr<CBinaryReader> pImpl;
	};
}
