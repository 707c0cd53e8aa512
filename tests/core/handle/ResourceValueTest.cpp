/*
 * Checks that Sound and Mesh values share their component id across copies and release it through
 * the component once, when the last copy goes, with the profiler counting each creation and
 * release. Fakes replace the engine's sound, mesh and profiler slots and record everything into a
 * Calls owned by the fixture. A typed suite runs the shared rules for both kinds. Kind-specific
 * tests then check what Sound passes to create, setLoop and setVolume, and what Mesh passes to
 * create.
 */
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/data/memory/ByteArray.h"
#include "engine/graphics3d/mesh/Mesh.h"
#include "engine/graphics3d/mesh/MeshData.h"
#include "engine/media/sound/Sound.h"
#include "engine/media/sound/SoundSettings.h"
#include "engine/media/sound/Wave.h"
#include "tests/core/engine/EngineFixture.h"
#include "tests/support/RiffBytes.h"
#include "tests/support/SoundFake.h"

namespace brx
{
	namespace
	{
		// Everything the fakes are told. It lives outside them: the engine deletes its components.
		struct Calls
		{
			// Bumped by reportAssetCreation, once for each value built from data, including ones
			// that end up null.
			int32 creations = 0;

			int32 releases = 0;

			// The nonzero ids handed to release, in order.
			std::vector<uint32> released;

			// What the last create was given.
			size_t waveSize = 0;

			bool settingsLoop = false;

			double maxSpeed = 0.0;

			// Optional, so that create never being called reads differently from create being
			// called with false.
			std::optional<bool> is3D;

			std::optional<bool> dynamic;

			// The arguments of one setLoop call; the defaulted == lets a whole vector of calls be
			// compared at once.
			struct Loop
			{
				uint32 id;

				bool loop;

				uint64 begin;

				uint64 end;

				bool operator==(const Loop&) const = default;
			};

			std::vector<Loop> loops;

			std::vector<Vec2> volumes;
		};

		// Only the two asset reports touch Calls; every other member is a no-op or a fixed answer.
		class CountingProfiler final : public IBrixProfiler
		{
		public:
			explicit CountingProfiler(Calls& calls)
				: m_calls(calls) {}

			bool init() override { return true; }

			void tickFPS() override {}

			void beginFrameStatistics() override {}

			int32 getFPS() override { return 0; }

			void reportAssetCreation() override { ++m_calls.creations; }

			void reportAssetRelease() override { ++m_calls.releases; }

			bool checkAssetChurn() override { return true; }

			const FrameStatistics& getStatistics() override { return m_statistics; }

			void addDeferredDrawCalls(int32) override {}

			void addForwardDrawCalls(int32) override {}

			void add2DDrawCalls(int32) override {}

			void addFullScreenPasses(int32) override {}

		private:
			Calls& m_calls;

			// Kept as a member because getStatistics returns it by reference.
			FrameStatistics m_statistics;
		};

		// The components' release rule: id 0 stays, any other id goes and is counted.
		void Release(Calls& calls, const uint32 id)
		{
			// Returning before anything is recorded means dropping a null value adds neither an id
			// nor a profiler release, which is what NullValueCountsNothing relies on.
			if (id == 0)
			{
				return;
			}
			calls.released.push_back(id);
			// Reports through whichever profiler the engine holds, which is the CountingProfiler
			// installed by the fixture, so releases and released move together.
			BrixEngine::GetProfiler()->reportAssetRelease();
		}

		// Hands out one fixed id and keeps the Wave it was given.
		class FakeSound final : public test::SoundFake
		{
		public:
			FakeSound(Calls& calls, const uint32 id)
				: m_calls(calls), m_id(id) {}

			// Records every argument into Calls and keeps its own copy of the wave, so getWave can
			// hand it back for this fake's id.
			uint32 create(const Wave& wave, const SoundSettings& settings, const double maxSpeed, const bool is3D) override
			{
				m_wave = wave;
				m_calls.waveSize = wave.size();
				m_calls.settingsLoop = settings.loop;
				m_calls.maxSpeed = maxSpeed;
				m_calls.is3D = is3D;
				return m_id;
			}

			void release(const uint32 id) override { Release(m_calls, id); }

			// Ids other than this fake's fall back to the base fake's answer.
			const Wave& getWave(const uint32 id) override { return id == m_id ? m_wave : test::SoundFake::getWave(id); }

			void setLoop(const uint32 id, const bool loop, const uint64 begin, const uint64 end) override
			{
				m_calls.loops.push_back({ id, loop, begin, end });
			}

			void setVolume(uint32, const Vec2& volume) override { m_calls.volumes.push_back(volume); }

		private:
			Calls& m_calls;

			uint32 m_id;

			Wave m_wave;
		};

		class FakeMesh final : public IBrixMesh
		{
		public:
			FakeMesh(Calls& calls, const uint32 id)
				: m_calls(calls), m_id(id) {}

			bool init() override { return true; }

			uint32 create(const MeshData& data, const bool dynamic) override
			{
				m_calls.dynamic = dynamic;
				m_indexCount = static_cast<uint32>(data.indices.size());
				return m_id;
			}

			void release(const uint32 id) override { Release(m_calls, id); }

			// Answers with the count recorded at create only for its own id, and 0 for any other.
			uint32 indexCount(const uint32 id) override { return id == m_id ? m_indexCount : 0; }

			uint32 vertexCount(uint32) override { return 0; }

			MeshBounds bounds(uint32) override { return {}; }

			bool updateIndices(uint32, const Array<uint32>&, bool) override { return false; }

			bool updateVertices(uint32, const Array<MeshVertex>&, bool) override { return false; }

			void bind(uint32) override {}

		private:
			Calls& m_calls;

			uint32 m_id;

			uint32 m_indexCount = 0;
		};

		// Three frames of 16-bit stereo.
		[[nodiscard]] ByteArray SmallWav()
		{
			// Six samples over two channels make the three frames that later checks expect as the
			// wave size and the loop end.
			const std::vector<uint8> bytes =
				test::RiffBytes().format(1, 2, 44100, 16).chunk("data", test::Samples16({ 1, 2, 3, 4, 5, 6 })).bytes();
			return ByteArray(bytes.data(), static_cast<int64>(bytes.size()));
		}

		[[nodiscard]] MeshData Triangle(const bool withIndices)
		{
			MeshData data;
			data.vertices = { { { 0, 1, 0 }, {}, {} }, { { 1, 0, 0 }, {}, {} }, { { -1, 0, 0 }, {}, {} } };
			if (withIndices)
			{
				data.indices = { 0, 1, 2 };
			}
			return data;
		}

		// Gives the typed suite a uniform way to install a fake and build one value from real
		// data.
		struct SoundKind
		{
			using Value = Sound;

			static void SetFake(Calls& calls, const uint32 id) { test::EngineSlots::SetSound(std::make_unique<FakeSound>(calls, id)); }

			[[nodiscard]] static Sound Make()
			{
				ByteArray reader = SmallWav();
				// Preset 0 plays once and mode 0 is not 3D, as the sound tests below show.
				return Sound(reader, SoundSettings(0), 0, 2.0);
			}
		};

		struct MeshKind
		{
			using Value = Mesh;

			static void SetFake(Calls& calls, const uint32 id) { test::EngineSlots::SetMesh(std::make_unique<FakeMesh>(calls, id)); }

			[[nodiscard]] static Mesh Make() { return Mesh(Triangle(true)); }
		};

		// An engine that is not started, with a profiler that counts creations and releases.
		class ResourceValueBase : public testing::Test
		{
		protected:
			// The engine is kept in an optional so a test can destroy it in the middle; the
			// profiler slot is replaced once the engine exists.
			ResourceValueBase()
			{
				m_engine.emplace(false);
				test::EngineSlots::SetProfiler(std::make_unique<CountingProfiler>(m_calls));
			}

			// Declared before m_engine, so the engine and the fakes it owns are destroyed first,
			// while the Calls they refer to still exists.
			Calls m_calls;

			std::optional<test::TestEngine> m_engine;
		};

		template <class Kind>
		class ResourceValue : public ResourceValueBase
		{
		};

		using ValueKinds = testing::Types<SoundKind, MeshKind>;

		TYPED_TEST_SUITE(ResourceValue, ValueKinds);
	}

	TYPED_TEST(ResourceValue, CopiesShareTheIdAndTheLastCopyReleasesItOnce)
	{
		using Value = typename TypeParam::Value;
		// The fake hands out id 5 for every create.
		TypeParam::SetFake(this->m_calls, 5);
		{
			const Value first = TypeParam::Make();
			EXPECT_EQ(first.id(), 5u);
			{
				const Value copy = first;
				EXPECT_EQ(copy.id(), 5u);
				// Default-constructed, then copy-assigned: neither step may count a creation.
				Value assigned;
				assigned = copy;
				EXPECT_EQ(assigned.id(), 5u);
			}
			EXPECT_TRUE(this->m_calls.released.empty());
			EXPECT_EQ(this->m_calls.releases, 0);
		}
		// Only when both scopes have closed is id 5 released, and only once.
		EXPECT_EQ(this->m_calls.released, std::vector<uint32>{ 5 });
		EXPECT_EQ(this->m_calls.releases, 1);
		// Copies and null values are not creations.
		EXPECT_EQ(this->m_calls.creations, 1);
	}

	TYPED_TEST(ResourceValue, NullValueCountsNothing)
	{
		using Value = typename TypeParam::Value;
		TypeParam::SetFake(this->m_calls, 5);
		{
			// A default value holds id 0, whose release the Release rule skips.
			const Value null;
			EXPECT_EQ(null.id(), 0u);
		}
		EXPECT_EQ(this->m_calls.creations, 0);
		EXPECT_EQ(this->m_calls.releases, 0);
	}

	// Long-lived objects of the game outlive the engine.
	TYPED_TEST(ResourceValue, OutlivingTheEngineReleasesNothing)
	{
		using Value = typename TypeParam::Value;
		TypeParam::SetFake(this->m_calls, 5);
		std::optional<Value> value = TypeParam::Make();
		const Value copy = *value;
		// The engine goes first, then the original value, and the copy lives to the end of the
		// test; none of these drops releases anything.
		this->m_engine.reset();
		value.reset();
		EXPECT_TRUE(this->m_calls.released.empty());
		EXPECT_EQ(this->m_calls.releases, 0);
		// The copy keeps its id even with no engine behind it.
		EXPECT_EQ(copy.id(), 5u);
	}

	using SoundValue = ResourceValueBase;

	TEST_F(SoundValue, UndecodableStreamGivesTheNullSoundAndStillCountsACreation)
	{
		ByteArray empty;
		ByteArray notAudio(std::string_view("plain text, not audio").data(), 21);
		for (IReader* reader : { static_cast<IReader*>(&empty), static_cast<IReader*>(&notAudio) })
		{
			const Sound sound(*reader, SoundSettings(0), 0, 2.0);
			EXPECT_EQ(sound.id(), 0u);
		}
		// Both failed decodes count as creations, but their null id 0 never counts a release.
		EXPECT_EQ(m_calls.creations, 2);
		EXPECT_EQ(m_calls.releases, 0);
	}

	TEST_F(SoundValue, CreatesFromTheDecodedWave)
	{
		struct Case
		{
			int32 mode;

			bool is3D;
		};
		// Only mode 1 makes a 3D sound; 0, 2 and -1 do not.
		for (const Case c : { Case{ 0, false }, Case{ 1, true }, Case{ 2, false }, Case{ -1, false } })
		{
			// A fresh fake is installed on each pass, while the shared Calls is overwritten by
			// each create.
			test::EngineSlots::SetSound(std::make_unique<FakeSound>(m_calls, 7));
			ByteArray reader = SmallWav();
			// Preset 1 loops, and the speed 1.5 is passed to create unchanged.
			const Sound sound(reader, SoundSettings(1), c.mode, 1.5);
			EXPECT_EQ(m_calls.is3D, c.is3D) << "mode " << c.mode;
			EXPECT_EQ(m_calls.waveSize, 3u);
			EXPECT_TRUE(m_calls.settingsLoop);
			EXPECT_EQ(m_calls.maxSpeed, 1.5);
		}
	}

	TEST_F(SoundValue, LoopsTheWholeWaveAndSetsBothVolumes)
	{
		test::EngineSlots::SetSound(std::make_unique<FakeSound>(m_calls, 7));
		const Sound sound = SoundKind::Make();
		sound.setLoop(true);
		sound.setLoop(false);
		// Looping covers the whole wave, from 0 to its 3 frames; turning it off passes 0 and 0.
		EXPECT_EQ(m_calls.loops, (std::vector<Calls::Loop>{ { 7, true, 0, 3 }, { 7, false, 0, 0 } }));
		sound.setVolume(0.3);
		ASSERT_EQ(m_calls.volumes.size(), 1u);
		// One setVolume call gives the same value to both channels.
		EXPECT_EQ(m_calls.volumes[0], Vec2(0.3, 0.3));
	}

	TEST(SoundSettings, PresetsPlayOnceOrLoopTheWholeWave)
	{
		for (const int32 preset : { 0, 1 })
		{
			const SoundSettings settings(preset);
			EXPECT_EQ(settings.loop, preset == 1);
			EXPECT_EQ(settings.loopBegin, 0u);
			EXPECT_EQ(settings.loopEnd, 0u);
			EXPECT_FALSE(settings.loopBeginSec.has_value());
			EXPECT_FALSE(settings.loopEndSec.has_value());
		}
	}

	using MeshValue = ResourceValueBase;

	// The mesh component refuses data without indices and hands back its null mesh.
	TEST_F(MeshValue, DataWithoutIndicesGivesTheNullMeshAndStillCountsACreation)
	{
		// No fake mesh is installed here, so the engine's own mesh component answers.
		const Mesh mesh(Triangle(false));
		EXPECT_EQ(mesh.id(), 0u);
		EXPECT_EQ(mesh.indexCount(), 0u);
		EXPECT_EQ(m_calls.creations, 1);
	}

	TEST_F(MeshValue, CreatesUnchangingBuffersAndAsksItsOwnIndexCount)
	{
		test::EngineSlots::SetMesh(std::make_unique<FakeMesh>(m_calls, 9));
		const Mesh mesh(Triangle(true));
		// The buffers are created as not dynamic, and indexCount asks the component, which returns
		// 3 for id 9 and 0 for the default mesh's id.
		EXPECT_EQ(m_calls.dynamic, false);
		EXPECT_EQ(mesh.indexCount(), 3u);
		EXPECT_EQ(Mesh().indexCount(), 0u);
	}
}
