#pragma once
#include <memory>
#include "engine/data/io/IWriter.h"
#include "engine/data/memory/ByteArray.h"

namespace brx
{
	// A growable byte buffer written like a file. Copies share the buffer and the position.
	class MemoryWriter : public IWriter
	{
	public:
		using IWriter::write;

		MemoryWriter();

		~MemoryWriter() override;

		// Hands the buffer to a new ByteArray without copying; the writer is left empty and usable.
		ByteArray toByteArray();

		// The bytes written so far; valid until the next write or hand-over.
		[[nodiscard]] const uint8* data() const;

		[[nodiscard]] bool isOpened() const override;

		[[nodiscard]] int64 size() const override;

		[[nodiscard]] int64 getPos() const override;

		bool setPos(int64 pos) override;

		// Overwrites in place inside the buffer and grows it past the end; bytes behind
		// the written range are kept.
		size_t write(const void* buffer, size_t size) override;

		class CMemoryWriter;

	private:
		std::shared_ptr<CMemoryWriter> pImpl;
	};
}
