#pragma once
#include <memory>
#include "engine/core/text/String.h"
#include "engine/data/io/IWriter.h"
#include "engine/data/binary/OpenMode.h"

namespace brx
{
	// A buffered writer over a file. Small writes gather in a 64 KiB buffer; large
	// ones go straight to the file. Copies share one file; the last copy flushes and closes.
	// A write whose bytes cannot reach the file returns 0, and a failed flush is logged
	// and answered false, so data loss never passes as success.
	class BinaryWriter : public IWriter
	{
	public:
		using IWriter::write;

		BinaryWriter();

		explicit BinaryWriter(const String& path, OpenMode mode = OpenMode::Trunc);

		~BinaryWriter() override;

		// Creates missing parent folders. Closes what is open first.
		bool open(const String& path, OpenMode mode = OpenMode::Trunc);

		// Writes the buffered bytes out; false when the file did not take all of them.
		bool flush();

		// Flushes and closes; false when the last flush failed.
		bool close();

		// The path given to open; empty when closed.
		[[nodiscard]] String path() const;

		[[nodiscard]] bool isOpened() const override;

		// The file's size on disk, after a flush.
		[[nodiscard]] int64 size() const override;

		[[nodiscard]] int64 getPos() const override;

		bool setPos(int64 pos) override;

		size_t write(const void* buffer, size_t size) override;

		class CBinaryWriter;

	private:
		std::shared_ptr<CBinaryWriter> pImpl;
	};
}
