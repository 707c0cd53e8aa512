/*
 * Checks CMidi, the engine's MIDI file loader and player, mostly through a recording output and a
 * fake clock, so each test reads back the exact messages sent and the simulated time that passed.
 * Player bundles these with a temporary folder. Its open writes bytes built with the Header,
 * Track, Event and Be helpers to a file and loads it, and its sent searches everything the output
 * recorded. The loading tests check the message each malformed file logs, notes, length and tempo,
 * and how format-1 tracks merge. The player tests cover playback, restart, resuming at a position,
 * volume, transpose, clamping, refused system exclusive data and raw messages.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include "tests/media/midi/MidiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx::test
{
	namespace
	{
		// A delta of 0 followed by the end-of-track meta event, appended by hand where a chunk is
		// built without Track.
		const std::string EndOfTrack("\x00\xFF\x2F\x00", 4);

		struct Player
		{
			// Declared before midi, so the shared record and the fake clock are built before the
			// player that uses them and destroyed after it.
			RecordingOutput::Shared shared;

			FakeTime time;

			// The player writes to a RecordingOutput over shared and reads time from the fake
			// clock.
			CMidi midi{ std::make_unique<RecordingOutput>(shared), time.timing() };

			TempFolder folder;

			// Fails if the file cannot be written or CMidi refuses it. Every call writes the same
			// path in this player's folder.
			bool open(const std::string& bytes)
			{
				const String path = folder / L"song.mid";
				return WriteFileBytes(path, bytes) && midi.open(path);
			}

			// True if the message appears anywhere among those recorded so far, in any order.
			[[nodiscard]] bool sent(const DWORD message) const
			{
				return std::find(shared.messages.begin(), shared.messages.end(), message) != shared.messages.end();
			}
		};

		// Packs a status and two data bytes through detail::PackShortMessage, so expectations
		// compare directly with recorded messages.
		constexpr DWORD Msg(const int status, const int data1, const int data2)
		{
			return detail::PackShortMessage(static_cast<uint8>(status), static_cast<uint8>(data1), static_cast<uint8>(data2));
		}

		// One note of key 60 on channel 0 for a quarter note (0.5 s at the default tempo).
		const std::string OneNote = Header(0, 1, 480) + Track(Event(0, { 0x90, 60, 100 }) + Event(480, { 0x80, 60, 0 }));
	}

	TEST(MidiFile, MalformedFilesFailTheLoadWithTheirMessage)
	{
		// Each case builds a file with one defect: an unknown chunk name, a header length of 8, a
		// division of 0, a track chunk with the wrong name, data bytes before any status, bad or
		// unknown meta types, a 2-byte tempo, tracks without their end, and lengths that run past
		// the chunk or the file.
		const struct
		{
			const char* name;
			std::string bytes;
			const wchar_t* message;
		} cases[] = {
			{ "not a MIDI file", "RIFF" + Be(6, 4) + std::string(6, '\0'), nullptr },
			{ "header length not 6", Header(0, 1, 480, 8) + Be(0, 2) + Track(""), nullptr },
			{ "division 0", Header(0, 1, 0) + Track(Event(0, { 0x90, 60, 100 })), nullptr },
			{ "no track chunk", Header(0, 1, 480) + "XTrk" + Be(4, 4) + EndOfTrack, L"MIDI ファイルに不正なトラックが存在します。" },
			{ "running status before any status", Header(0, 1, 480) + Track(Event(0, { 60, 100 })), L"MIDI ファイルのステータスバイトが不正です。" },
			{ "meta type with top bit", Header(0, 1, 480) + Track(Event(0, { 0xFF, 0x80, 0 })), L"MIDI ファイルに不正なメタイベントがあります。" },
			{ "unknown meta type", Header(0, 1, 480) + Track(Event(0, { 0xFF, 0x30, 0 })), L"MIDI ファイルに不正なメタイベントがあります。" },
			{ "tempo of 2 bytes", Header(0, 1, 480) + Track(Event(0, { 0xFF, 0x51, 2, 7, 0xA1 })), L"MIDI ファイルの固定長メタイベントのデータ長が不正です。" },
			// Without its end the track must not run on into the file's end.
			{ "track without its end", Header(0, 1, 480) + Track(Event(0, { 0x90, 60, 100 }) + Event(480, { 0x80, 60, 0 }), false), L"MIDI ファイルに不正なトラックが存在します。" },
			{ "track running into the next chunk", Header(1, 2, 480) + Track(Event(0, { 0x90, 60, 100 }), false) + Track(Event(0, { 0x90, 62, 100 })), L"MIDI ファイルに不正なトラックが存在します。" },
			{ "meta length past the chunk", Header(0, 1, 480) + Track(Event(0, { 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F })), L"MIDI ファイルに不正なトラックが存在します。" },
			{ "system exclusive past the file", Header(0, 1, 480) + Track(Event(0, { 0xF0, 0x7F }), false), L"MIDI ファイルに不正なトラックが存在します。" },
		};
		// A case with a message must log it, and one without must fail while logging nothing.
		// Either way, play must fail afterwards.
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			LogCapture log;
			Player player;
			EXPECT_FALSE(player.open(c.bytes));
			if (c.message)
			{
				EXPECT_TRUE(log.contains(c.message));
			}
			else
			{
				EXPECT_TRUE(log.lines().empty());
			}
			EXPECT_FALSE(player.midi.play(false));
		}
	}

	TEST(MidiFile, NotesLengthAndTempo)
	{
		Player player;
		// The first tempo change (to 250000) comes after the first beat, which is measured at 500000.
		const std::string tempo250 = Event(480, { 0xFF, 0x51, 3, 0x03, 0xD0, 0x90 });
		// At 480 ticks per beat the first beat takes 500 ms, and the tempo then makes the next
		// beat 250 ms. Keys 60 and 64 both last 750 ms and the song 750000 µs, while key 50 on
		// channel 1 never ends.
		ASSERT_TRUE(player.open(Header(0, 1, 480)
			+ Track(Event(0, { 0x90, 64, 100 }) + Event(0, { 0x90, 60, 100 }) + tempo250 + Event(480, { 0x80, 60, 0 })
				+ Event(0, { 0x90, 64, 15 }) + Event(0, { 0x91, 50, 90 }) + Event(0, { 0xF0, 3, 1, 2, 0xF7 }))));
		// Indexed by channel, so notes[1] holds channel 1's notes.
		const Array<MidiNote>* notes = player.midi.getNotes();
		// Velocity 15 ends a note; sorted by start, then key; the note still sounding at the end is not listed.
		ASSERT_EQ(notes[0].size(), 2u);
		EXPECT_EQ(notes[0][0].key, 60);
		EXPECT_EQ(notes[0][0].start, 0);
		EXPECT_EQ(notes[0][0].length, 750);
		EXPECT_EQ(notes[0][1].key, 64);
		EXPECT_EQ(notes[0][1].length, 750);
		EXPECT_TRUE(notes[1].empty());
		EXPECT_DOUBLE_EQ(player.midi.getLength(), 750000.0);
		// open sets the tempo back to the default.
		EXPECT_DOUBLE_EQ(player.midi.ticksToMicroseconds(480), 500000.0);
	}

	TEST(MidiFile, FormatOneMergesTracksInTimeThenTrackOrder)
	{
		Player player;
		// In absolute ticks, track 1 has 0xC0 at 0 and 0x90 at 10; track 2 has 0xC1 and 0x91 at 10
		// and 0x81 at 15. The merged deltas are 0, 10, 0, 0 and 5, with track 1's event first at
		// tick 10.
		ASSERT_TRUE(player.open(Header(1, 2, 96)
			+ Track(Event(0, { 0xC0, 1 }) + Event(10, { 0x90, 60, 100 }))
			+ Track(Event(10, { 0xC1, 2 }) + Event(0, { 0x91, 62, 100 }) + Event(5, { 0x81, 62, 0 }))));
		std::vector<std::pair<uint32, int>> merged;
		// The merged events form a list linked through next, walked until null.
		for (const MidiEvent* e = player.midi.events(); e; e = e->next)
		{
			merged.emplace_back(e->delta, e->status);
		}
		// The ends of the tracks are not taken; the merged list ends with an empty event.
		const std::vector<std::pair<uint32, int>> expected = { { 0, 0xC0 }, { 10, 0x90 }, { 0, 0xC1 }, { 0, 0x91 }, { 5, 0x81 }, { 0, 0 } };
		EXPECT_EQ(merged, expected);
	}

	TEST(MidiPlayer, OpenWithoutAnOutputDeviceFails)
	{
		LogCapture log;
		Player player;
		// With no devices on the recording output, open fails with its logged message, and raw
		// messages are refused too.
		player.shared.devices = 0;
		EXPECT_FALSE(player.open(OneNote));
		EXPECT_TRUE(log.contains(L"使用できる MIDI 出力デバイスがありません。"));
		EXPECT_FALSE(player.midi.sendMessage({ 0x90, 60, 100 }));
	}

	TEST(MidiPlayer, SystemOutputHereHasNoDevice)
	{
		// This machine has no MIDI output: the real component says so and fails cleanly.
		CMidi midi;
		TempFolder folder;
		ASSERT_TRUE(WriteFileBytes(folder / L"song.mid", OneNote));
		// The file is written before the check, and the test is skipped when a real device exists.
		if (::midiOutGetNumDevs() != 0)
		{
			GTEST_SKIP() << "a MIDI output device is present";
		}
		EXPECT_FALSE(midi.open(folder / L"song.mid"));
		EXPECT_FALSE(midi.play(false));
	}

	TEST(MidiPlayer, PlaysOnceAndAgainFromTheStart)
	{
		Player player;
		ASSERT_TRUE(player.open(OneNote));
		ASSERT_TRUE(player.midi.play(false));
		// After the song ends, the position reads 0 again while isActive still holds.
		ASSERT_TRUE(WaitUntilPaused(player.midi));
		EXPECT_EQ(player.midi.getPos(), 0.0);
		EXPECT_TRUE(player.midi.isActive());
		std::vector<DWORD> first = player.shared.take();
		EXPECT_EQ(std::count(first.begin(), first.end(), Msg(0x90, 60, 100)), 1);
		// The second note-off sweep comes after the note's own note-off: the song reached its end.
		EXPECT_GE(std::count(first.begin(), first.end(), Msg(0x80, 60, 0)), 2);
		// The fake clock advanced exactly 500,000,000 from 1,000,000,000, which is the 0.5 s
		// quarter note in nanoseconds.
		EXPECT_EQ(player.time.now.load() - 1'000'000'000, 500'000'000u);

		// Playing again starts from the beginning and sends the note once more.
		ASSERT_TRUE(player.midi.play(false));
		ASSERT_TRUE(WaitUntilPaused(player.midi));
		std::vector<DWORD> second = player.shared.take();
		EXPECT_EQ(std::count(second.begin(), second.end(), Msg(0x90, 60, 100)), 1);
	}

	TEST(MidiPlayer, VolumeAndTransposeReachEveryChannel)
	{
		// The expected bends fit a centre of 8192 moved by 8192/12 per semitone: 2 gives 8192 +
		// 1365 = 9557, 12 and -12 give the ends 16383 and 0, and 20 is clamped to 12.
		const struct
		{
			double transpose;
			int bend;
		} bends[] = { { 2, 9557 }, { 12, 16383 }, { -12, 0 }, { 20, 16383 } };
		for (const auto& c : bends)
		{
			SCOPED_TRACE(c.transpose);
			Player player;
			ASSERT_TRUE(player.open(OneNote));
			player.midi.setVolume(0.5);
			player.midi.setTranspose(c.transpose);
			ASSERT_TRUE(player.midi.play(false));
			ASSERT_TRUE(WaitUntilPaused(player.midi));
			for (int channel = 0; channel < 16; ++channel)
			{
				// A channel that never received controller 7 plays at half of 100.
				EXPECT_TRUE(player.sent(Msg(0xB0 | channel, 7, 50)));
				// The 14-bit bend is sent as its low 7 bits, then its high 7 bits, in the two data
				// bytes.
				EXPECT_TRUE(player.sent(Msg(0xE0 | channel, c.bend & 0x7F, c.bend >> 7)));
			}
		}
	}

	TEST(MidiPlayer, SettingsAreClamped)
	{
		Player player;
		player.midi.setVolume(1.5);
		player.midi.setSpeed(0.01);
		player.midi.setTranspose(-13);
		// Out-of-range values are pulled to the nearest limit: 1.5 to 1.0, 0.01 to 0.1 and -13 to
		// -12.
		EXPECT_EQ(player.midi.getVolume(), 1.0);
		EXPECT_EQ(player.midi.getSpeed(), 0.1);
		EXPECT_EQ(player.midi.getTranspose(), -12.0);
		// takeVolumeChange hands out a pending volume once and then nothing. None is pending after
		// the out-of-range set, but one is after setting 0.25.
		EXPECT_FALSE(player.midi.takeVolumeChange().has_value());
		player.midi.setVolume(0.25);
		EXPECT_EQ(player.midi.takeVolumeChange().value_or(-1), 0.25);
		EXPECT_FALSE(player.midi.takeVolumeChange().has_value());
	}

	TEST(MidiPlayer, ResumingAtAPositionSoundsWhatIsHeldThere)
	{
		Player player;
		// Program 5 at 0 s, key 60 from 0 s, key 64 from 1 s, both end at 2 s, key 67 at 2.5 s.
		ASSERT_TRUE(player.open(Header(0, 1, 480)
			+ Track(Event(0, { 0xC0, 5 }) + Event(0, { 0x90, 60, 100 }) + Event(960, { 0x90, 64, 90 })
				+ Event(960, { 0x80, 60, 0 }) + Event(0, { 0x80, 64, 0 }) + Event(480, { 0x90, 67, 80 }) + Event(240, { 0x80, 67, 0 }))));
		ASSERT_TRUE(player.midi.play(false));
		ASSERT_TRUE(WaitUntilPaused(player.midi));
		// The first full play's messages are discarded, so what follows comes only from the
		// resumed play.
		player.shared.take();

		// setPos takes microseconds here: 1,500,000 is 1.5 s, between key 64's start and the end
		// of both notes.
		player.midi.setPos(1'500'000);
		const uint64 resumedAt = player.time.now.load();
		ASSERT_TRUE(player.midi.play(false));
		ASSERT_TRUE(WaitUntilPaused(player.midi));
		std::vector<DWORD> sent = player.shared.take();
		// Index of the first such message, or the size of sent if it was never sent, so an unsent
		// message compares as last.
		const auto at = [&](const DWORD m) { return std::find(sent.begin(), sent.end(), m) - sent.begin(); };
		// The program change is sent at once; both held notes sound again, before the notes end.
		ASSERT_LT(at(Msg(0xC0, 5, 0)), static_cast<ptrdiff_t>(sent.size()));
		EXPECT_LT(at(Msg(0xC0, 5, 0)), at(Msg(0x90, 60, 100)));
		EXPECT_LT(at(Msg(0x90, 60, 100)), at(Msg(0x80, 60, 0)));
		EXPECT_LT(at(Msg(0x90, 64, 90)), at(Msg(0x80, 64, 0)));
		EXPECT_LT(at(Msg(0x90, 67, 80)), static_cast<ptrdiff_t>(sent.size()));
		EXPECT_EQ(std::count(sent.begin(), sent.end(), Msg(0x90, 60, 100)), 1);
		// The rest keeps its timing: 0.5 s to the notes' end, 0.5 s more to key 67, 0.25 s to its end.
		EXPECT_EQ(player.time.now.load() - resumedAt, 1'250'000'000u);
	}

	TEST(MidiPlayer, RefusedSystemExclusiveIsSkipped)
	{
		const struct
		{
			const char* name;
			MMRESULT prepare;
			MMRESULT send;
			bool finishes;
		} cases[] = {
			{ "prepare fails", MMSYSERR_NOMEM, MMSYSERR_NOERROR, true },
			{ "send fails", MMSYSERR_NOERROR, MIDIERR_NOTREADY, true },
			{ "never done", MMSYSERR_NOERROR, MMSYSERR_NOERROR, false },
		};
		// Whether preparation fails, sending fails or the driver never reports the data done, the
		// note after the system exclusive data still plays. Only the never-done case makes the
		// player reset the output, once.
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.name);
			Player player;
			player.shared.prepareResult = c.prepare;
			player.shared.longResult = c.send;
			player.shared.driverFinishes = c.finishes;
			ASSERT_TRUE(player.open(Header(0, 1, 480) + Track(Event(0, { 0xF0, 3, 0x7E, 0x7F, 0xF7 }) + Event(0, { 0x90, 60, 100 }) + Event(480, { 0x80, 60, 0 }))));
			ASSERT_TRUE(player.midi.play(false));
			ASSERT_TRUE(WaitUntilPaused(player.midi));
			EXPECT_TRUE(player.sent(Msg(0x90, 60, 100)));
			EXPECT_EQ(player.shared.resets, c.finishes ? 0 : 1);
		}
	}

	TEST(MidiPlayer, SendsRawMessages)
	{
		Player player;
		EXPECT_TRUE(player.midi.sendMessage({ 0x90, 60, 100 }));
		// Data starting with 0xF0 and ending with 0xF7 is sent whole as one long message.
		EXPECT_TRUE(player.midi.sendMessage({ 0xF0, 0x7E, 0x7F, 0xF7 }));
		// An empty message and a four-byte one that is not system exclusive are both refused.
		EXPECT_FALSE(player.midi.sendMessage({}));
		EXPECT_FALSE(player.midi.sendMessage({ 0x90, 60, 100, 1 }));
		EXPECT_TRUE(player.sent(Msg(0x90, 60, 100)));
		ASSERT_EQ(player.shared.longMessages.size(), 1u);
		EXPECT_EQ(player.shared.longMessages[0], std::string("\xF0\x7E\x7F\xF7", 4));
		ASSERT_TRUE(player.open(OneNote));
		// Once a file is open, raw messages are refused.
		EXPECT_FALSE(player.midi.sendMessage({ 0x90, 60, 100 }));
	}
}
