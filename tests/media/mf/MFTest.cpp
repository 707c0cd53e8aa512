/*
 * Checks the engine's Media Foundation wrapper CMF: its start-up and function table, decoding of
 * 440 Hz tone fixtures from a path and from an in-memory reader, mapping of shell property keys to
 * AudioProperty, encoding, and the ReaderStream adaptor that serves an IReader to the framework as
 * a byte stream. Every test but the one about a never-started component shares the single started
 * CMF from StartedMF. Each ReaderStream is built through the Stream holder from that component's
 * function table. For the asynchronous path, GatedReader lets a test stall the stream's worker
 * inside a read, make the read throw, or report the reader closed. RecordingCallback gathers the
 * completions the framework delivers, and CountedState's reference count shows whether the stream
 * still holds a queued request; each test that queues reads calls start first.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>
#include "engine/data/memory/ByteArray.h"
#include "engine/media/mf/CMF.h"
#include "engine/media/mf/MFAudio.h"
#include "engine/media/mf/ReaderStream.h"
#include <propkey.h>
#include <propvarutil.h>
#include "engine/media/sound/Wave.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace brx::test
{
	namespace
	{
		// One component for the whole run, as the engine has.
		CMF& StartedMF()
		{
			// Function-local statics are built once, even across threads, so init runs a single
			// time for the whole run. The check below repeats on every call, so a failed start is
			// reported in each test that uses the component.
			static CMF mf;
			static const bool started = mf.init();
			EXPECT_TRUE(started);
			return mf;
		}

		String FixturePath(const char* name)
		{
			// Adjacent literals join into one wide literal, so the fixture directory macro must
			// expand to a plain string literal. The name is widened one char per wchar_t, which
			// gives the right path only for ASCII names such as the fixtures used here.
			return String(L"" BRX_MEDIA_FIXTURE_DIR "/").append(std::wstring(name, name + std::strlen(name)));
		}

		// Swings of the left side from well below to well above zero: the tone's frequency.
		// The margin keeps the decoder's near-silent padding from counting.
		double CyclesPerSecond(const Wave& wave)
		{
			size_t cycles = 0;
			bool low = false;
			// Counts each rise from below -2000 to above 2000 once. low is set on the way down and
			// cleared when the rise is counted, so samples wandering between the margins add
			// nothing.
			for (const WaveSample& sample : wave)
			{
				if (sample.left < -2000)
				{
					low = true;
				}
				else if (low && sample.left > 2000)
				{
					low = false;
					++cycles;
				}
			}
			// Cycles divided by the wave's length in seconds: 440 cycles over 44100 samples at
			// 44100 Hz give 440. The same cycles over 46000 padded samples give about 421.8, still
			// inside the ±20 the decode test allows.
			return cycles * static_cast<double>(wave.samplingRate()) / static_cast<double>(wave.size());
		}

		// A reader over bytes whose reads can be held back and which can be closed under the stream.
		class GatedReader final : public IReader
		{
		public:
			using IReader::read;
			using IReader::lookahead;

			explicit GatedReader(std::string bytes)
				: m_bytes(std::move(bytes)) {}

			// Atomic because the test turns it off from its own thread while the stream's worker
			// may be asking. False makes isOpened report a closed reader.
			std::atomic<bool> opened = true;

			// Reads at a position throw, as an allocation that fails inside one does.
			std::atomic<bool> throws = false;

			// Closes the gate: every read at a position that starts afterwards blocks in read
			// until release.
			void hold()
			{
				std::lock_guard lock(m_mutex);
				m_held = true;
			}

			// The flag is cleared under the lock and the waiters are woken after the lock is
			// dropped, so a woken read can take it at once and see the gate open.
			void release()
			{
				{
					std::lock_guard lock(m_mutex);
					m_held = false;
				}
				m_changed.notify_all();
			}

			// True once a read is waiting at the gate.
			std::atomic<bool> waiting = false;

			bool isOpened() const override { return opened; }

			int64 size() const override { return static_cast<int64>(m_bytes.size()); }

			int64 getPos() const override { return m_pos; }

			bool setPos(const int64 pos) override
			{
				if (pos < 0 || pos > size())
				{
					return false;
				}
				m_pos = pos;
				return true;
			}

			int64 skip(const int64 offset) override { return m_pos += offset; }

			int64 read(void* buffer, const int64 pos, const int64 count) override
			{
				{
					std::unique_lock lock(m_mutex);
					// Set from the gate before waiting, so waiting is true only while a read is
					// actually blocked. The tests spin on it to know the worker is inside the
					// first read before they queue more.
					waiting = m_held;
					m_changed.wait(lock, [this] { return !m_held; });
					waiting = false;
				}
				// The throw comes before the position is set, so a read that throws leaves the
				// reader's position untouched.
				if (throws)
				{
					throw std::bad_alloc();
				}
				// A position past the end makes the read return 0 bytes instead of throwing. The
				// end itself is allowed, so a read there also yields 0.
				if (!setPos(pos))
				{
					return 0;
				}
				return read(buffer, count);
			}

			int64 read(void* buffer, const int64 count) override
			{
				// Clamps to the bytes left and never goes below 0: with 10 bytes at position 6, a
				// request for 8 copies 4.
				const int64 n = std::max<int64>(0, std::min(count, size() - m_pos));
				std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(n));
				m_pos += n;
				return n;
			}

			// Lookahead is reported as unsupported, and both overloads copy nothing.
			bool supportsLookahead() const override { return false; }

			int64 lookahead(void*, int64, int64) const override { return 0; }

			int64 lookahead(void*, int64) const override { return 0; }

		private:
			std::string m_bytes;

			int64 m_pos = 0;

			std::mutex m_mutex;

			std::condition_variable m_changed;

			bool m_held = false;
		};

		// Counts its callbacks and keeps the statuses they carried.
		class RecordingCallback final : public IMFAsyncCallback
		{
		public:
			STDMETHODIMP QueryInterface(REFIID iid, void** object) override
			{
				if (iid == IID_IUnknown || iid == IID_IMFAsyncCallback)
				{
					*object = this;
					AddRef();
					return S_OK;
				}
				*object = nullptr;
				return E_NOINTERFACE;
			}

			STDMETHODIMP_(ULONG) AddRef() override { return ++references; }

			// The count is only informative: Release never deletes, since each callback lives on
			// the test's stack and must outlive every completion it receives.
			STDMETHODIMP_(ULONG) Release() override { return --references; }

			// E_NOTIMPL tells the framework to use its default queue and flags.
			STDMETHODIMP GetParameters(DWORD*, DWORD*) override { return E_NOTIMPL; }

			// Runs on the framework's thread. The status and result are stored under the mutex,
			// and the result gets a reference of its own so a test can pass it to EndRead after
			// the callback returns.
			STDMETHODIMP Invoke(IMFAsyncResult* result) override
			{
				std::lock_guard lock(mutex);
				statuses.push_back(result->GetStatus());
				results.push_back(result);
				result->AddRef();
				changed.notify_all();
				return S_OK;
			}

			// Waits (bounded) for a number of callbacks.
			bool waitFor(const size_t count)
			{
				// Returns false after 10 seconds without enough callbacks, so an ASSERT fails the
				// test instead of hanging it.
				std::unique_lock lock(mutex);
				return changed.wait_for(lock, std::chrono::seconds(10), [&] { return results.size() >= count; });
			}

			// Drops the references Invoke took on the stored results.
			~RecordingCallback()
			{
				for (IMFAsyncResult* result : results)
				{
					result->Release();
				}
			}

			// Starts at 1 for the owner; QueryInterface and AddRef add to it.
			std::atomic<ULONG> references = 1;

			std::mutex mutex;

			std::condition_variable changed;

			std::vector<HRESULT> statuses;

			std::vector<IMFAsyncResult*> results;
		};

		// A state object whose count shows whether the stream still holds a request.
		class CountedState final : public IUnknown
		{
		public:
			// Only IUnknown is answered, and a successful query adds a reference before returning
			// S_OK.
			STDMETHODIMP QueryInterface(REFIID iid, void** object) override
			{
				*object = (iid == IID_IUnknown) ? this : nullptr;
				return *object ? (AddRef(), S_OK) : E_NOINTERFACE;
			}

			STDMETHODIMP_(ULONG) AddRef() override { return ++references; }

			STDMETHODIMP_(ULONG) Release() override { return --references; }

			// Starts at 1, the test's own reference, so 2 means the stream still holds the state
			// of a queued request. Release never deletes, as the objects live on the stack.
			std::atomic<ULONG> references = 1;
		};

		struct Stream
		{
			// Fills a function table from the shared started component and builds the stream from
			// the member copy, which lives as long as this holder.
			explicit Stream(IReader& reader)
			{
				MFFunctions functions;
				StartedMF().getFunctions(&functions);
				table = functions;
				stream = new ReaderStream(reader, table);
			}

			~Stream()
			{
				// Ends the holder's reference through the COM count instead of deleting the
				// stream.
				stream->Release();
			}

			MFFunctions table;

			ReaderStream* stream;
		};
	}

	TEST(MF, InitFindsEveryEntryPoint)
	{
		CMF& mf = StartedMF();
		MFFunctions functions;
		ASSERT_TRUE(mf.getFunctions(&functions));
		// A null destination fails.
		EXPECT_FALSE(mf.getFunctions(nullptr));
		// Reads the table as a plain array of pointers. The static_assert ties the loop's count of
		// 22 to the struct's size, so a table that grows or shrinks stops the build until the
		// count here is changed.
		const void* const* entries = reinterpret_cast<const void* const*>(&functions);
		static_assert(sizeof(MFFunctions) == 22 * sizeof(void*));
		for (int i = 0; i < 22; ++i)
		{
			EXPECT_NE(entries[i], nullptr) << "entry " << i;
		}
	}

	// A component that was never started must refuse every operation: empty waves, no property, no
	// encoder and a failed encode.
	TEST(MF, EveryOperationNeedsInit)
	{
		CMF mf;
		ByteArray bytes("abcd", 4);
		EXPECT_TRUE(mf.decodeFile(FixturePath("tone.mp3")).isEmpty());
		EXPECT_TRUE(mf.decodeReader(bytes).isEmpty());
		EXPECT_FALSE(mf.getAudioProperty(FixturePath("tone.mp3")).has_value());
		EXPECT_FALSE(mf.isEncoderAvailable(AudioFormat::MP3));
		EXPECT_FALSE(mf.encodeFile(L"x.mp3", Wave(100), AudioFormat::MP3, 0, 0));
	}

	TEST(MF, DecodesCompressedTonesFromPathAndReader)
	{
		const struct
		{
			const char* name;
			bool mono;
		} files[] = { { "tone.mp3", false }, { "tone-mono.mp3", true }, { "tone.m4a", false }, { "tone.wma", false } };
		CMF& mf = StartedMF();
		for (const auto& file : files)
		{
			SCOPED_TRACE(file.name);
			const std::string bytes = ReadFileBytes(FixturePath(file.name));
			// A missing fixture is recorded as a failure, and the loop goes on to the other files.
			if (bytes.empty())
			{
				ADD_FAILURE() << "fixture missing: the build makes it with the system's audio encoder";
				continue;
			}
			ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
			const Wave fromPath = mf.decodeFile(FixturePath(file.name));
			const Wave fromReader = mf.decodeReader(reader);
			// Both decodes must give a 44.1 kHz wave near one second long carrying the 440 Hz
			// tone, and the two ways must agree on the length.
			for (const Wave* wave : { &fromPath, &fromReader })
			{
				ASSERT_FALSE(wave->isEmpty());
				EXPECT_EQ(wave->samplingRate(), 44100u);
				// One second, give or take the encoder's padding.
				EXPECT_NEAR(static_cast<double>(wave->size()), 44100.0, 3000.0);
				EXPECT_NEAR(CyclesPerSecond(*wave), 440.0, 20.0);
			}
			EXPECT_EQ(fromPath.size(), fromReader.size());
			// For the mono fixture, every decoded frame must carry the same value on both sides.
			if (file.mono)
			{
				EXPECT_TRUE(std::all_of(fromPath.begin(), fromPath.end(), [](const WaveSample& s) { return s.left == s.right; }));
			}
		}
	}

	TEST(MF, UndecodableInputFailsWithItsMessage)
	{
		CMF& mf = StartedMF();
		TempFolder folder;
		// 4000 copies of one byte: a file that exists but is no media the framework can read.
		ASSERT_TRUE(WriteFileBytes(folder / L"noise.mp3", std::string(4000, '\x5A')));
		{
			LogCapture log;
			EXPECT_TRUE(mf.decodeFile(folder / L"noise.mp3").isEmpty());
			EXPECT_TRUE(mf.decodeFile(folder / L"missing.mp3").isEmpty());
			// The capture covers both decodes, so finding either message passes.
			EXPECT_TRUE(log.contains(L"fail: MFCreateSourceReaderFromURL") || log.contains(L"fail: loadFile 対応していないオーディオファイル形式です"));
		}
		LogCapture log;
		ByteArray noise(std::string(4000, '\x5A').data(), 4000);
		EXPECT_TRUE(mf.decodeReader(noise).isEmpty());
		// A default ByteArray is refused by start, as StartNeedsAnOpenedReader shows, and here it
		// must also decode to an empty wave.
		ByteArray closed;
		EXPECT_TRUE(mf.decodeReader(closed).isEmpty());
	}

	TEST(MF, AudioPropertiesOfAFile)
	{
		// The system here may have no property handler for media sources; then there is no record.
		CMF& mf = StartedMF();
		// An empty path yields no record.
		EXPECT_FALSE(mf.getAudioProperty(L"").has_value());
		if (const Optional<AudioProperty> property = mf.getAudioProperty(FixturePath("tone.mp3")))
		{
			EXPECT_NEAR(property->durationMs, 1000.0, 100.0);
		}
	}

	TEST(MF, PropertyKeysMapToTheRecord)
	{
		// A store made here, since the values come from the store whatever the file.
		class Store final : public IPropertyStore
		{
		public:
			std::vector<std::pair<PROPERTYKEY, PROPVARIANT>> items;

			size_t failAt = SIZE_MAX;

			~Store()
			{
				for (auto& item : items)
				{
					PropVariantClear(&item.second);
				}
			}

			STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
			STDMETHODIMP_(ULONG) AddRef() override { return 2; }
			STDMETHODIMP_(ULONG) Release() override { return 1; }
			STDMETHODIMP GetCount(DWORD* count) override { *count = static_cast<DWORD>(items.size()); return S_OK; }
			STDMETHODIMP GetAt(DWORD index, PROPERTYKEY* key) override { *key = items[index].first; return S_OK; }
			STDMETHODIMP GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override
			{
				for (size_t i = 0; i < items.size(); ++i)
				{
					if (IsEqualPropertyKey(items[i].first, key))
					{
						return i == failAt ? E_FAIL : PropVariantCopy(value, &items[i].second);
					}
				}
				return E_FAIL;
			}
			STDMETHODIMP SetValue(REFPROPERTYKEY, REFPROPVARIANT) override { return E_NOTIMPL; }
			STDMETHODIMP Commit() override { return E_NOTIMPL; }

			void add(const PROPERTYKEY& key, PROPVARIANT value) { items.emplace_back(key, value); }

			void addText(const PROPERTYKEY& key, const wchar_t* text)
			{
				PROPVARIANT value;
				InitPropVariantFromString(text, &value);
				add(key, value);
			}

			void addUInt32(const PROPERTYKEY& key, const ULONG number)
			{
				PROPVARIANT value;
				InitPropVariantFromUInt32(number, &value);
				add(key, value);
			}
		};

		// Items are stored in this order, so failAt counts from the duration at index 0.
		Store store;
		PROPVARIANT duration;
		// The duration is expected back as 12345 ms: 123456789 divided by 10000 is 12345.6789, and
		// the fraction is dropped.
		InitPropVariantFromUInt64(123456789, &duration);
		store.add(PKEY_Media_Duration, duration);
		store.addUInt32(PKEY_Audio_EncodingBitrate, 192000);
		store.addUInt32(PKEY_Title, 7);
		store.addText(PKEY_Music_Artist, L"アーティスト");
		store.addText(PKEY_Music_AlbumTitle, L"Album");
		store.addText(PKEY_Music_AlbumArtist, L"Album Artist");
		store.addUInt32(PKEY_Media_Year, 2026);
		store.addUInt32(PKEY_Music_TrackNumber, 3);
		AudioProperty property;
		detail::ReadAudioProperties(store, property);
		EXPECT_EQ(property.durationMs, 12345u);
		EXPECT_EQ(property.bitrate, 192000u);
		// A title that is not text is left out.
		EXPECT_EQ(property.title, L"");
		EXPECT_EQ(property.artist, L"アーティスト");
		EXPECT_EQ(property.album, L"Album");
		EXPECT_EQ(property.albumArtist, L"Album Artist");
		// year and trackNumber are optional, and value_or(0) makes an absent value fail the
		// comparison.
		EXPECT_EQ(property.year.value_or(0), 2026u);
		EXPECT_EQ(property.trackNumber.value_or(0), 3u);

		// A failing value ends the walk and keeps what was found.
		store.failAt = 3;
		AudioProperty partial;
		detail::ReadAudioProperties(store, partial);
		EXPECT_EQ(partial.bitrate, 192000u);
		EXPECT_EQ(partial.artist, L"");
		EXPECT_FALSE(partial.year.has_value());
	}

	TEST(MF, ReaderStreamSeeksAndReads)
	{
		ByteArray bytes("0123456789", 10);
		Stream s(bytes);
		ReaderStream& stream = *s.stream;
		DWORD capabilities = 0;
		ASSERT_EQ(stream.GetCapabilities(&capabilities), S_OK);
		EXPECT_EQ(capabilities, 5u);
		// A null destination is refused with E_POINTER.
		EXPECT_EQ(stream.GetCapabilities(nullptr), E_POINTER);
		const struct
		{
			MFBYTESTREAM_SEEK_ORIGIN origin;
			LONGLONG offset;
			HRESULT result;
			QWORD position;
		} seeks[] = {
			{ msoBegin, 4, S_OK, 4 },
			{ msoCurrent, 3, S_OK, 7 },
			{ msoCurrent, -100, S_OK, 0 },
			{ msoBegin, 11, S_OK, 10 },
			{ msoBegin, -1, S_OK, 0 },
			{ static_cast<MFBYTESTREAM_SEEK_ORIGIN>(2), 0, E_INVALIDARG, 0 },
		};
		// Each row seeks and then reads the position back. Offsets are clamped into 0..10, so -100
		// from 7 gives 0, 11 from the start gives the length 10, and -1 gives 0. An unknown origin
		// fails with E_INVALIDARG, and the position reads 0, where the row before left it.
		for (const auto& c : seeks)
		{
			SCOPED_TRACE(c.offset);
			QWORD position = 99;
			EXPECT_EQ(stream.Seek(c.origin, c.offset, 0, &position), c.result);
			QWORD current = 99;
			stream.GetCurrentPosition(&current);
			EXPECT_EQ(current, c.position);
		}
		// A position past the end is accepted, and the stream then reports its end.
		ASSERT_EQ(stream.SetCurrentPosition(1000), S_OK);
		BOOL end = FALSE;
		stream.IsEndOfStream(&end);
		EXPECT_TRUE(end);
		stream.SetCurrentPosition(6);
		char buffer[8] = {};
		ULONG read = 0;
		// From 6, a request for 8 bytes returns the 4 that are left with S_OK, not a failure.
		ASSERT_EQ(stream.Read(reinterpret_cast<BYTE*>(buffer), 8, &read), S_OK);
		EXPECT_EQ(read, 4u);
		EXPECT_EQ(std::string(buffer, read), "6789");
		// The stream is read-only: writing and resizing are not implemented.
		EXPECT_EQ(stream.Write(nullptr, 0, nullptr), E_NOTIMPL);
		EXPECT_EQ(stream.SetLength(1), E_NOTIMPL);
		QWORD length = 0;
		stream.GetLength(&length);
		EXPECT_EQ(length, 10u);
	}

	TEST(MF, ReaderStreamServesQueuedReadsInOrder)
	{
		GatedReader reader("abcdefghij");
		Stream s(reader);
		ReaderStream& stream = *s.stream;
		// The worker that serves BeginRead is started first.
		ASSERT_EQ(stream.start(), S_OK);
		RecordingCallback callback;
		char buffers[3][4] = {};
		// The worker is held in the first read while the others queue behind it.
		reader.hold();
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffers[0]), 4, &callback, nullptr), S_OK);
		// Spins until the worker is blocked at the gate, so the next two requests are sure to
		// queue behind it instead of being served.
		while (!reader.waiting)
		{
			Sleep(1);
		}
		// The position moves only when a request is served, so these start where the first does.
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffers[1]), 4, &callback, nullptr), S_OK);
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffers[2]), 4, &callback, nullptr), S_OK);
		// Opening the gate lets the first read finish and the worker serve the two queued requests
		// in turn.
		reader.release();
		ASSERT_TRUE(callback.waitFor(3));
		std::vector<ULONG> counts;
		// After three callbacks nothing else writes to results until the next BeginRead, so it is
		// read here without the lock.
		for (IMFAsyncResult* result : callback.results)
		{
			ULONG read = 0;
			EXPECT_EQ(stream.EndRead(result, &read), S_OK);
			counts.push_back(read);
			// A result is handed out once.
			EXPECT_EQ(stream.EndRead(result, &read), E_FAIL);
		}
		EXPECT_EQ(counts, (std::vector<ULONG>{ 4, 4, 4 }));
		// Every request read the same first 4 bytes, and the position ends at 4, the end of the
		// last one served, not 12.
		EXPECT_EQ(std::string(buffers[0], 4) + std::string(buffers[1], 4) + std::string(buffers[2], 4), "abcdabcdabcd");
		QWORD position = 0;
		stream.GetCurrentPosition(&position);
		EXPECT_EQ(position, 4u);
		// A later read starts there.
		char more[4] = {};
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(more), 4, &callback, nullptr), S_OK);
		ASSERT_TRUE(callback.waitFor(4));
		ULONG read = 0;
		// The fourth result arrived after the three above, so it sits at index 3.
		EXPECT_EQ(stream.EndRead(callback.results[3], &read), S_OK);
		EXPECT_EQ(std::string(more, read), "efgh");
		// A null buffer is refused at once with E_POINTER.
		EXPECT_EQ(stream.BeginRead(nullptr, 4, &callback, nullptr), E_POINTER);
		EXPECT_EQ(stream.Close(), S_OK);
	}

	TEST(MF, ReaderStreamCloseReleasesQueuedRequests)
	{
		GatedReader reader("abcdefghij");
		Stream s(reader);
		ReaderStream& stream = *s.stream;
		ASSERT_EQ(stream.start(), S_OK);
		RecordingCallback callback;
		// Each request carries its own state, so each count can be watched separately.
		CountedState states[3];
		char buffer[4];
		reader.hold();
		for (CountedState& state : states)
		{
			ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffer), 4, &callback, &state), S_OK);
			// Only after the first request does the loop wait for the worker to block, so the
			// second and third requests queue behind it.
			while (&state == &states[0] && !reader.waiting)
			{
				Sleep(1);
			}
		}
		// The count is 2 here: the test's reference plus the one the stream keeps for the queued
		// request.
		EXPECT_EQ(states[1].references, 2u);
		// Close runs on its own thread because it waits for the worker's read, which stays blocked
		// at the gate until release below.
		std::thread closer([&] { stream.Close(); });
		// Close lets the queued requests go at once, then waits for the worker's read.
		for (int i = 0; i < 10000 && (states[1].references != 1 || states[2].references != 1); ++i)
		{
			Sleep(1);
		}
		EXPECT_EQ(states[1].references, 1u);
		EXPECT_EQ(states[2].references, 1u);
		// Opening the gate lets the blocked read end, so Close can return and the thread can be
		// joined.
		reader.release();
		closer.join();
		// The one being served was completed; the queued ones never were. The framework
		// invokes callbacks from its own queue, which a loaded machine may serve late.
		EXPECT_TRUE(callback.waitFor(1));
		EXPECT_EQ(callback.results.size(), 1u);
	}

	TEST(MF, ReadDroppedBecauseTheReaderClosedCompletesWithFailure)
	{
		GatedReader reader("abcdefghij");
		Stream s(reader);
		ReaderStream& stream = *s.stream;
		ASSERT_EQ(stream.start(), S_OK);
		// Marked closed after start succeeded, so the request is accepted and only its serving
		// sees the closed reader.
		reader.opened = false;
		RecordingCallback callback;
		char buffer[4];
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffer), 4, &callback, nullptr), S_OK);
		ASSERT_TRUE(callback.waitFor(1));
		// The callback itself carries a failed status.
		EXPECT_TRUE(FAILED(callback.statuses[0]));
		// Starting at 99 shows that EndRead writes 0 when it fails.
		ULONG read = 99;
		EXPECT_TRUE(FAILED(stream.EndRead(callback.results[0], &read)));
		EXPECT_EQ(read, 0u);
		// The synchronous path refuses the closed reader with E_HANDLE.
		EXPECT_EQ(stream.Read(reinterpret_cast<BYTE*>(buffer), 4, &read), E_HANDLE);
		stream.Close();
	}

	// The framework waits for every read's callback: a read that throws on the worker is
	// answered as failed, and the worker serves the next one.
	TEST(MF, ReadThatThrowsCompletesWithFailureAndTheStreamGoesOn)
	{
		GatedReader reader("abcdefghij");
		Stream s(reader);
		ReaderStream& stream = *s.stream;
		ASSERT_EQ(stream.start(), S_OK);
		RecordingCallback callback;
		char buffer[4] = {};
		// Every read at a position now throws std::bad_alloc on the worker.
		reader.throws = true;
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffer), 4, &callback, nullptr), S_OK);
		ASSERT_TRUE(callback.waitFor(1));
		EXPECT_TRUE(FAILED(callback.statuses[0]));
		ULONG read = 99;
		EXPECT_TRUE(FAILED(stream.EndRead(callback.results[0], &read)));
		EXPECT_EQ(read, 0u);

		reader.throws = false;
		// With the throw off, the next request reads from byte 0, since the failed read left the
		// position where it was.
		ASSERT_EQ(stream.BeginRead(reinterpret_cast<BYTE*>(buffer), 4, &callback, nullptr), S_OK);
		ASSERT_TRUE(callback.waitFor(2));
		EXPECT_EQ(stream.EndRead(callback.results[1], &read), S_OK);
		EXPECT_EQ(std::string(buffer, read), "abcd");
		stream.Close();
	}

	TEST(MF, DetachedStreamLeavesTheReaderAlone)
	{
		// The framework may release the stream after the decoder's reader has gone.
		GatedReader reader("abcdefghij");
		Stream s(reader);
		ASSERT_EQ(s.stream->start(), S_OK);
		// After detach, reads fail with E_HANDLE, the length reads as 0 though the reader holds 10
		// bytes, and start is refused with E_ABORT.
		s.stream->detach();
		char buffer[4];
		ULONG read = 0;
		QWORD length = 99;
		EXPECT_EQ(s.stream->Read(reinterpret_cast<BYTE*>(buffer), 4, &read), E_HANDLE);
		EXPECT_EQ(s.stream->GetLength(&length), S_OK);
		EXPECT_EQ(length, 0u);
		EXPECT_EQ(s.stream->start(), E_ABORT);
	}

	TEST(MF, StartNeedsAnOpenedReader)
	{
		// A default ByteArray is not opened, so start returns E_ABORT.
		ByteArray closed;
		Stream s(closed);
		EXPECT_EQ(s.stream->start(), E_ABORT);
	}

	TEST(MF, EncodingWithoutAnEncoderFailsAndLeavesNoTemporaryFile)
	{
		CMF& mf = StartedMF();
		// WAVE and Opus are expected to be unavailable whatever the system offers.
		EXPECT_FALSE(mf.isEncoderAvailable(AudioFormat::WAVE));
		EXPECT_FALSE(mf.isEncoderAvailable(AudioFormat::Opus));
		TempFolder temp;
		TempFolder out;
		// The temporary WAV file goes to this process's temporary folder, watched here.
		wchar_t previous[MAX_PATH] = {};
		// The old value is kept so it can be restored. A zero return means the variable was unset,
		// and passing nullptr below removes it again.
		const DWORD hadPrevious = GetEnvironmentVariableW(L"TMP", previous, MAX_PATH);
		// Windows takes the temporary path from TMP first, so any temporary WAV lands in temp,
		// where it is counted afterwards.
		SetEnvironmentVariableW(L"TMP", temp.path().c_str());
		// A 0.2 s, 440 Hz sine at half amplitude.
		const Wave tone(0.2, [](const double t) { return 0.5 * std::sin(2 * 3.14159265358979 * 440 * t); });
		const struct
		{
			AudioFormat format;
			const char* file;
		} formats[] = { { AudioFormat::MP3, "out.mp3" }, { AudioFormat::AAC, "out.m4a" }, { AudioFormat::WMA, "out.wma" } };
		for (const auto& f : formats)
		{
			SCOPED_TRACE(f.file);
			const String path = out / String(f.file, f.file + std::strlen(f.file));
			// Where the system has the encoder, the round trip must succeed and decode to a
			// non-empty wave. Otherwise encoding must fail, log one of its two messages and leave
			// no output file.
			if (mf.isEncoderAvailable(f.format))
			{
				EXPECT_TRUE(mf.encodeFile(path, tone, f.format, 2, 10));
				EXPECT_FALSE(mf.decodeFile(path).isEmpty());
				continue;
			}
			LogCapture log;
			EXPECT_FALSE(mf.encodeFile(path, tone, f.format, 2, 10));
			EXPECT_TRUE(log.contains(L"OpenFile に失敗しました。") || log.contains(L"encodeToFile に失敗しました。"));
			EXPECT_FALSE(FileExists(path));
		}
		// An empty wave and an empty path must each fail as well.
		EXPECT_FALSE(mf.encodeFile(out / L"empty.mp3", Wave(), AudioFormat::MP3, 0, 0));
		EXPECT_FALSE(mf.encodeFile(L"", tone, AudioFormat::MP3, 0, 0));
		WIN32_FIND_DATAW found;
		// Counts every entry in the temporary folder other than . and ..; any entry left means a
		// temporary file was not removed.
		const HANDLE search = FindFirstFileW((temp.path() + L"*").c_str(), &found);
		size_t leftOver = 0;
		if (search != INVALID_HANDLE_VALUE)
		{
			do
			{
				leftOver += std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..";
			} while (FindNextFileW(search, &found));
			FindClose(search);
		}
		SetEnvironmentVariableW(L"TMP", hadPrevious ? previous : nullptr);
		EXPECT_EQ(leftOver, 0u);
		// The skip comes last, so on a system with no MP3, AAC or WMA encoder the failure paths
		// above are still checked before the test is reported as skipped.
		if (!mf.isEncoderAvailable(AudioFormat::MP3) && !mf.isEncoderAvailable(AudioFormat::AAC) && !mf.isEncoderAvailable(AudioFormat::WMA))
		{
			GTEST_SKIP() << "the system offers no MP3, AAC or WMA encoder: the encode round trip is not run";
		}
	}
}
