#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	// One node of a song's event list; the list and its data live in the song's private heap.
	struct MidiEvent
	{
		uint8 status = 0;

		uint8 data1 = 0;

		uint8 data2 = 0;

		uint8 metaType = 0;

		uint32 dataLength = 0;

		// The bytes of a meta or system-exclusive event, null otherwise.
		uint8* data = nullptr;

		// Ticks since the previous event of the list.
		uint32 delta = 0;

		MidiEvent* next = nullptr;
	};
}
