/*
 * Parses a Standard MIDI File into a linked list of events allocated from the object's private
 * heap, then derives per-channel note spans from that list. loadFile checks the header and calls
 * readTrack once per track chunk; readTrack reads each event with readVarLen, allocateEvent and
 * allocateData. A format 0 file uses its first track's list as it is, while other formats are
 * interleaved into one list by mergeTracks in absolute tick order. buildNotes then walks the final
 * list and tracks tempo changes as it goes. m_division is set from the header before buildNotes
 * runs.
 */
#include <algorithm>
#include <cstring>
#include "engine/core/logger/Logger.h"
#include "engine/media/midi/CMidi.h"

namespace brx
{
	namespace
	{
		constexpr uint8 MetaEndOfTrack = 0x2F;

		constexpr uint8 MetaTempo = 0x51;

		// True only when mmioRead returns exactly size bytes, so a short read at the end of the
		// file and an error result both count as failure.
		[[nodiscard]] bool ReadExact(HMMIO file, void* buffer, const LONG size)
		{
			return ::mmioRead(file, static_cast<HPSTR>(buffer), size) == size;
		}

		// A zero-length seek from the current position reports the position without moving it.
		[[nodiscard]] LONG Tell(HMMIO file)
		{
			return ::mmioSeek(file, 0, SEEK_CUR);
		}

		// Folds count bytes, most significant first; for example, bytes 01 E0 with count 2 give
		// 0x01E0, which is 480.
		[[nodiscard]] uint32 BigEndian(const uint8* bytes, const int count)
		{
			uint32 value = 0;
			for (int i = 0; i < count; ++i)
			{
				value = (value << 8) | bytes[i];
			}
			return value;
		}

		// The fixed data length of a meta type, -1 for any length, -2 for a type not allowed.
		[[nodiscard]] int32 MetaLength(const uint8 type)
		{
			// readTrack rejects the track on -2, so any type outside this list fails the load, for
			// example 0x0A or 0x60.
			switch (type)
			{
			case 0x00: return 2;
			case 0x20: case 0x21: return 1;
			case MetaEndOfTrack: return 0;
			case MetaTempo: return 3;
			case 0x54: return 5;
			case 0x58: return 4;
			case 0x59: return 2;
			case 0x7F: return -1;
			default: return (type >= 0x01 && type <= 0x09) ? -1 : -2;
			}
		}

		void WriteLevel(const LogLevel level, const wchar_t* text)
		{
			Logger::WriteLiteral(level, text);
		}
	}

	// The heap memory is zeroed and default-constructed in place; the result is null when the heap
	// cannot supply it, and readTrack and mergeTracks treat that as failure.
	MidiEvent* CMidi::allocateEvent()
	{
		void* memory = ::HeapAlloc(m_heap, HEAP_ZERO_MEMORY, sizeof(MidiEvent));
		return memory ? new (memory) MidiEvent() : nullptr;
	}

	// Asks for at least one byte, so a zero-length meta such as the end of a track still gets a
	// non-null buffer and passes readTrack's null check.
	uint8* CMidi::allocateData(const uint32 size)
	{
		return static_cast<uint8*>(::HeapAlloc(m_heap, HEAP_ZERO_MEMORY, std::max<uint32>(size, 1)));
	}

	// Returns false if the file cannot be opened, if the header is invalid or if any track is
	// invalid; the file is closed on every path.
	bool CMidi::loadFile(const String& path)
	{
		HMMIO file = ::mmioOpenW(const_cast<LPWSTR>(path.c_str()), nullptr, MMIO_READ);
		if (!file)
		{
			WriteLevel(LogLevel::Fail, L"MIDI ファイルのオープンに失敗しました。");
			return false;
		}
		const auto fail = [file] { ::mmioClose(file, 0); return false; };
		uint8 header[14];
		// The 14-byte header holds "MThd", a 4-byte length that must be 6, then the format, the
		// track count and the division, each 2 bytes.
		if (!ReadExact(file, header, sizeof(header)) || std::memcmp(header, "MThd", 4) != 0 || BigEndian(header + 4, 4) != 6)
		{
			return fail();
		}
		const uint32 format = BigEndian(header + 8, 2);
		const uint32 trackCount = BigEndian(header + 10, 2);
		// Every time in the song is divided by it.
		m_division = static_cast<uint16>(BigEndian(header + 12, 2));
		if (m_division == 0)
		{
			return fail();
		}
		// readTrack fills these slots in file order, and a single bad track aborts the whole load.
		Array<MidiEvent*> tracks(trackCount, nullptr);
		for (uint32 i = 0; i < trackCount; ++i)
		{
			if (!readTrack(file, tracks[i]))
			{
				WriteLevel(LogLevel::Fail, L"MIDI ファイルに不正なトラックが存在します。");
				return fail();
			}
		}
		// This check comes after the loop because the loop does nothing when there are no tracks.
		if (trackCount == 0)
		{
			return fail();
		}
		// With format 0 only the first list is used; mergeTracks returns null when allocation
		// fails, and that makes loadFile return false.
		m_head = (format == 0) ? tracks[0] : mergeTracks(tracks.data(), trackCount);
		::mmioClose(file, 0);
		if (!m_head)
		{
			return false;
		}
		// m_length receives the total time that buildNotes sums over every delta of the list.
		m_length = buildNotes();
		return true;
	}

	// Reads up to four bytes of 7 bits each, where a set high bit means another byte follows; for
	// example, 0x81 0x40 gives (1 << 7) | 0x40 = 192. A read failure stops early and returns the
	// bits read so far.
	uint32 CMidi::readVarLen(HMMIO file)
	{
		uint32 value = 0;
		for (int i = 0; i < 4; ++i)
		{
			uint8 byte = 0;
			if (!ReadExact(file, &byte, 1))
			{
				break;
			}
			value = (value << 7) | (byte & 0x7F);
			if (!(byte & 0x80))
			{
				break;
			}
		}
		return value;
	}

	// Appends each parsed event to first and returns true only after an end-of-track meta; on
	// failure, the events already linked stay in first.
	bool CMidi::readTrack(HMMIO file, MidiEvent*& first)
	{
		first = nullptr;
		uint8 header[8];
		if (!ReadExact(file, header, sizeof(header)) || std::memcmp(header, "MTrk", 4) != 0)
		{
			return false;
		}
		// A track without its end must not run on into the next chunk or past the file.
		const LONG end = Tell(file) + static_cast<LONG>(std::min<uint32>(BigEndian(header + 4, 4), 0x7FFFFFFF - Tell(file)));
		// True when the position is valid and the next more bytes end at or before the chunk's
		// end.
		const auto within = [&](const LONG more) { return Tell(file) >= 0 && Tell(file) + more <= end; };
		MidiEvent* previous = nullptr;
		uint8 runningStatus = 0;
		for (;;)
		{
			MidiEvent* event = allocateEvent();
			if (!event)
			{
				return false;
			}
			event->delta = readVarLen(file);
			uint8 byte = 0;
			if (!within(1) || !ReadExact(file, &byte, 1))
			{
				return false;
			}
			// A data byte where a status byte should be reuses the previous status. The seek steps
			// back so that byte is read again as data1, and a track cannot open with such a byte.
			if (!(byte & 0x80))
			{
				if (!(runningStatus & 0x80))
				{
					WriteLevel(LogLevel::Warning, L"MIDI ファイルのステータスバイトが不正です。");
					return false;
				}
				::mmioSeek(file, -1, SEEK_CUR);
				byte = runningStatus;
			}
			event->status = byte;
			bool endOfTrack = false;
			// Note off, note on, key pressure, control change and pitch bend carry two data bytes;
			// program change and channel pressure carry one.
			switch (byte & 0xF0)
			{
			case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0:
				if (!within(2) || !ReadExact(file, &event->data1, 1) || !ReadExact(file, &event->data2, 1))
				{
					return false;
				}
				break;
			case 0xC0: case 0xD0:
				if (!within(1) || !ReadExact(file, &event->data1, 1))
				{
					return false;
				}
				break;
			default:
				// The 0xF0 status is stored ahead of the payload so the buffer holds the whole
				// message; for example, a length of 5 gives 6 bytes.
				if (byte == 0xF0)
				{
					const uint32 length = readVarLen(file);
					if (!within(static_cast<LONG>(std::min<uint32>(length, 0x7FFFFFFF))))
					{
						return false;
					}
					event->data = allocateData(length + 1);
					if (!event->data)
					{
						return false;
					}
					event->data[0] = 0xF0;
					if (!ReadExact(file, event->data + 1, static_cast<LONG>(length)))
					{
						return false;
					}
					event->dataLength = length + 1;
				}
				else if (byte == 0xFF)
				{
					if (!within(1) || !ReadExact(file, &event->metaType, 1))
					{
						return false;
					}
					const int32 fixed = MetaLength(event->metaType);
					// Types with the high bit set and types MetaLength marks as not allowed are
					// both rejected.
					if ((event->metaType & 0x80) || fixed == -2)
					{
						WriteLevel(LogLevel::Warning, L"MIDI ファイルに不正なメタイベントがあります。");
						return false;
					}
					const uint32 length = readVarLen(file);
					// Fixed-length types must match exactly; for example, a tempo event must be 3
					// bytes long.
					if (fixed >= 0 && length != static_cast<uint32>(fixed))
					{
						WriteLevel(LogLevel::Warning, L"MIDI ファイルの固定長メタイベントのデータ長が不正です。");
						return false;
					}
					if (!within(static_cast<LONG>(std::min<uint32>(length, 0x7FFFFFFF))))
					{
						return false;
					}
					event->data = allocateData(length);
					if (!event->data || !ReadExact(file, event->data, static_cast<LONG>(length)))
					{
						return false;
					}
					event->dataLength = length;
					endOfTrack = event->metaType == MetaEndOfTrack;
				}
				else
				{
					// Other system messages are not part of a file's tracks.
					return false;
				}
				break;
			}
			// Every event, meta and system-exclusive included, becomes the running status for the
			// next one.
			runningStatus = event->status;
			(previous ? previous->next : first) = event;
			previous = event;
			if (endOfTrack)
			{
				return true;
			}
		}
	}

	// Merges the tracks one event per round: it takes the track whose next event has the smallest
	// absolute tick, and on a tie the lowest index wins because the comparison is strict. For
	// example, track A at ticks 0 and 96 and track B at 48 give the order A, B, A with deltas 0,
	// 48, 48. Copies share each source event's data buffer. When no track has events left, a
	// zeroed event ends the list.
	MidiEvent* CMidi::mergeTracks(MidiEvent* const* tracks, const uint32 count)
	{
		Array<const MidiEvent*> current(tracks, tracks + count);
		// The absolute tick of the last event taken from each track; uint64 keeps the sums of
		// 32-bit deltas from wrapping.
		Array<uint64> accumulated(count, 0);
		MidiEvent* head = nullptr;
		MidiEvent* tail = nullptr;
		uint64 lastTime = 0;
		for (;;)
		{
			int64 chosen = -1;
			uint64 chosenTime = 0;
			for (uint32 i = 0; i < count; ++i)
			{
				// Each track's own end is never taken.
				if (!current[i] || !current[i]->next)
				{
					continue;
				}
				const uint64 time = accumulated[i] + current[i]->delta;
				if (chosen < 0 || time < chosenTime)
				{
					chosen = i;
					chosenTime = time;
				}
			}
			MidiEvent* copy = allocateEvent();
			if (!copy)
			{
				return nullptr;
			}
			(tail ? tail->next : head) = copy;
			tail = copy;
			if (chosen < 0)
			{
				return head;
			}
			const MidiEvent& source = *current[chosen];
			copy->status = source.status;
			copy->data1 = source.data1;
			copy->data2 = source.data2;
			copy->metaType = source.metaType;
			copy->dataLength = source.dataLength;
			copy->data = source.data;
			copy->delta = static_cast<uint32>(chosenTime - lastTime);
			lastTime = chosenTime;
			accumulated[chosen] = chosenTime;
			current[chosen] = source.next;
		}
	}

	// Clears each channel's notes and resets the tempo to 500000, the usual MIDI default, then
	// walks the list while adding up time. A note on with velocity 16 or more opens a note if that
	// key is not already sounding. A note off, or a softer note on, closes it. Notes still open at
	// the end are dropped. Returns the summed time.
	double CMidi::buildNotes()
	{
		for (Array<MidiNote>& notes : m_notes)
		{
			notes.clear();
		}
		// One slot per channel and key, 16 * 128 = 2048; for example, channel 9 key 36 uses slot 9
		// * 128 + 36 = 1188.
		Array<Optional<int32>> starts(16 * 128);
		m_tempo = 500000;
		double t = 0;
		for (const MidiEvent* event = m_head; event; event = event->next)
		{
			t += ticksToMicroseconds(event->delta);
			const uint8 kind = event->status & 0xF0;
			const uint32 channel = event->status & 0x0F;
			Optional<int32>& start = starts[channel * 128 + (event->data1 & 0x7F)];
			// Note-ons with velocity 1 to 15 fall through to the next branch and act as releases,
			// not only velocity 0.
			if (kind == 0x90 && event->data2 >= 16)
			{
				if (!start)
				{
					// Start times are stored as t / 1000, truncated; for example, t = 1500750
					// stores 1500.
					start = static_cast<int32>(t / 1000);
				}
			}
			else if (kind == 0x80 || kind == 0x90)
			{
				if (start)
				{
					// The length is end minus start in the same thousandths, so a note from 1500
					// to 2250 has length 750.
					m_notes[channel].push_back({ event->data1 & 0x7F, *start, static_cast<int32>(t / 1000 - *start) });
					start = none;
				}
			}
			else if (event->status == 0xFF && event->metaType == MetaTempo && event->dataLength >= 3)
			{
				// The three tempo bytes are big-endian; for example, 07 A1 20 gives 500000.
				m_tempo = (static_cast<uint32>(event->data[0]) << 16) | (static_cast<uint32>(event->data[1]) << 8) | event->data[2];
			}
		}
		for (Array<MidiNote>& notes : m_notes)
		{
			// Stable sort by start, then by key, so notes that start together come out lowest key
			// first.
			std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
				return a.start != b.start ? a.start < b.start : a.key < b.key;
			});
		}
		return t;
	}
}
