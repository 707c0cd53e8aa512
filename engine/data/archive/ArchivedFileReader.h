#pragma once
#include <memory>
#include "engine/data/io/IReader.h"

namespace brx
{
	// A window on one entry of an engine archive. It shares the archive's stream,
	// not the archive, so it stays valid after the archive handle is gone. Every
	// read sets the stream's position first; one thread at a time.
	class ArchivedFileReader : public IReader
	{
	public:
		using IReader::read;
		using IReader::lookahead;

		// Empty: not opened, size 0.
		ArchivedFileReader() = default;

		// The window is cut to the stream, so no read can reach past its end.
		ArchivedFileReader(const std::shared_ptr<IReader>& stream, int64 offset, int64 size);

		[[nodiscard]] bool isOpened() const override;

		[[nodiscard]] int64 size() const override;

		[[nodiscard]] int64 getPos() const override;

		bool setPos(int64 pos) override;

		// Stops at both ends of the entry.
		int64 skip(int64 offset) override;

		// Unlike the file and memory readers, the position does not move.
		int64 read(void* buffer, int64 pos, int64 size) override;

		int64 read(void* buffer, int64 size) override;

		[[nodiscard]] bool supportsLookahead() const override;

		int64 lookahead(void* buffer, int64 pos, int64 size) const override;

		int64 lookahead(void* buffer, int64 size) const override;

	private:
		std::shared_ptr<IReader> m_stream;

		int64 m_offset = 0;

		int64 m_size = 0;

		int64 m_pos = 0;

		// The count that may be read from pos; 0 when pos lies outside the entry.
		[[nodiscard]] int64 available(int64 pos, int64 size) const noexcept;
	};
}
