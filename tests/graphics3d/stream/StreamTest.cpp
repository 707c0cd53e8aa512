/*
 * Drives InstanceStream and LineStream against FakeStreamBuffer objects, which count maps and
 * discards in a shared Log and keep the written bytes readable. Tests reserve instances or
 * segments into a command list; passing the ring's capacity starts a new batch and adds an upload
 * command. The tests then call upload once per batch and check the reported base, the discards
 * counted and the written data.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include "engine/graphics3d/stream/InstanceStream.h"
#include "engine/graphics3d/stream/LineStream.h"
#include "tests/graphics3d/stream/FakeStreamBuffer.h"

namespace brx
{
	namespace
	{
		class InstanceStreamFixture : public testing::Test
		{
		protected:
			void SetUp() override
			{
				// Both buffers share m_log, so one discarding upload adds 2 to discards: one for
				// the matrices, 64 bytes each, and one for the colours, 16 bytes each.
				auto matrices = std::make_unique<test::FakeStreamBuffer>(InstanceStream::RingInstances * 64, m_log);
				auto colors = std::make_unique<test::FakeStreamBuffer>(InstanceStream::RingInstances * 16, m_log);
				// The raw pointers are taken before ownership moves into the stream, and they stay
				// valid as long as m_stream does.
				m_matrices = matrices.get();
				m_colors = colors.get();
				m_stream.setBuffers(std::move(matrices), std::move(colors));
			}

			// count instances whose colour x is their number in the frame, from first on.
			void reserve(const uint32 count, const float first = 0)
			{
				Mat4x4* matrices = nullptr;
				Float4* colors = nullptr;
				// A failed assertion here returns only from this helper, not from the test;
				// matrices are left unwritten.
				ASSERT_TRUE(m_stream.reserve(count, m_list, matrices, colors));
				for (uint32 i = 0; i < count; ++i)
				{
					colors[i] = Float4{ first + static_cast<float>(i), 0, 0, 0 };
				}
			}

			[[nodiscard]] float colorAt(const uint32 ringIndex) const
			{
				float x = 0;
				// Each colour is a Float4, so instance n starts 16 * n bytes in, and its x is the
				// first float there.
				std::memcpy(&x, m_colors->data() + ringIndex * 16, sizeof(float));
				return x;
			}

			test::FakeStreamBuffer::Log m_log;
			test::FakeStreamBuffer* m_matrices = nullptr;
			test::FakeStreamBuffer* m_colors = nullptr;
			InstanceStream m_stream;
			Renderer3DCommandList m_list;
		};
	}

	TEST_F(InstanceStreamFixture, TheInstanceAfterAFullRingStartsASecondBatch)
	{
		reserve(InstanceStream::RingInstances);
		EXPECT_TRUE(m_list.commands().empty());
		reserve(1, static_cast<float>(InstanceStream::RingInstances));
		ASSERT_EQ(m_list.commands().size(), 1u);
		EXPECT_EQ(m_list.commands()[0].kind, UploadInstancesKind);
		ASSERT_EQ(m_stream.batchStarts().size(), 2u);
		EXPECT_EQ(m_stream.batchStarts()[1], InstanceStream::RingInstances);

		uint32 base = 99;
		ASSERT_TRUE(m_stream.upload(nullptr, base));
		EXPECT_EQ(base, 0u);
		ASSERT_TRUE(m_stream.upload(nullptr, base));
		EXPECT_EQ(base, 0u) << "the second batch does not fit after the first: written from 0 with discard";
		EXPECT_EQ(colorAt(0), static_cast<float>(InstanceStream::RingInstances));
		// The 2 discards are the second upload's two buffers; the first upload wrote from 0 into
		// the empty ring without discarding.
		EXPECT_EQ(m_log.discards, 2u) << "the first batch fills the ring exactly; only the second starts over";
		EXPECT_TRUE(m_matrices->guardIntact() && m_colors->guardIntact());
	}

	TEST_F(InstanceStreamFixture, RingPositionCarriesOverFramesAndWrapsWithDiscard)
	{
		const struct
		{
			uint32 count;
			uint32 expectedBase;
			bool discard;
		} frames[] = {
			{ 40000, 0, false },
			{ 20000, 40000, false },
			{ 10000, 0, true }, // 60000 + 10000 would pass 65,536
			{ 5, 10000, false },
		};
		for (const auto& frame : frames)
		{
			reserve(frame.count, 1.0f);
			const uint32 discardsBefore = m_log.discards;
			uint32 base = 0;
			// reset drops the reservations but keeps the ring position, so the second frame lands
			// at 40000 and the fourth follows the wrapped third at 10000.
			ASSERT_TRUE(m_stream.upload(nullptr, base));
			EXPECT_EQ(base, frame.expectedBase) << frame.count;
			EXPECT_EQ(m_log.discards - discardsBefore, frame.discard ? 2u : 0u) << frame.count;
			EXPECT_EQ(colorAt(base), 1.0f);
			m_stream.reset();
		}
		EXPECT_TRUE(m_matrices->guardIntact() && m_colors->guardIntact());
	}

	TEST_F(InstanceStreamFixture, OneReservationNeverExceedsTheRing)
	{
		Mat4x4* matrices = nullptr;
		Float4* colors = nullptr;
		EXPECT_FALSE(m_stream.reserve(InstanceStream::RingInstances + 1, m_list, matrices, colors));
		EXPECT_TRUE(m_stream.isEmpty());
	}

	TEST_F(InstanceStreamFixture, AFailedMapSkipsOnlyItsBatch)
	{
		reserve(InstanceStream::RingInstances, 0);
		reserve(3, 500);
		// The single failure hits the first map of the first upload, so only that batch is lost,
		// and the cursor still advances to the second batch.
		m_log.failuresLeft = 1;
		uint32 base = 0;
		EXPECT_FALSE(m_stream.upload(nullptr, base));
		ASSERT_TRUE(m_stream.upload(nullptr, base)) << "the cursor moved on";
		EXPECT_EQ(colorAt(base), 500.0f) << "the second batch's own data, not the first's";
		EXPECT_FALSE(m_stream.upload(nullptr, base)) << "no batch left";
	}

	TEST(LineStream, The8193rdSegmentStartsANewBatch)
	{
		test::FakeStreamBuffer::Log log;
		LineStream stream;
		stream.setBuffers(std::make_unique<test::FakeStreamBuffer>(LineStream::RingVertices * 16, log),
			std::make_unique<test::FakeStreamBuffer>(LineStream::RingIndices * 4, log));
		Renderer3DCommandList list;
		uint32 lastBase = 0;
		// Each segment takes 2 vertices and 2 indices, so segment 8192 ends at vertex 16384 and
		// reports a base of 2 * 8191 = 16382; segment 8193 then opens a new batch at vertex 16384.
		for (uint32 segment = 1; segment <= 8193; ++segment)
		{
			LineVertex* vertices = nullptr;
			uint32* indices = nullptr;
			ASSERT_TRUE(stream.reserve(2, 2, list, vertices, indices, lastBase));
			if (segment == 8192)
			{
				EXPECT_TRUE(list.commands().empty());
				EXPECT_EQ(lastBase, 16382u);
			}
		}
		ASSERT_EQ(list.commands().size(), 1u);
		EXPECT_EQ(list.commands()[0].kind, LineStream::UploadKind);
		EXPECT_EQ(lastBase, 0u) << "indices of the new batch count from its first vertex";
		ASSERT_EQ(stream.batchStarts().size(), 2u);
		EXPECT_EQ(stream.batchStarts()[1].vertex, 16384u);

		LineStream::BatchStart base;
		ASSERT_TRUE(stream.upload(nullptr, base));
		ASSERT_TRUE(stream.upload(nullptr, base));
		// The vertex ring wraps to 0, while the index ring, already holding 16384 indices, still
		// has room and continues at 16384.
		EXPECT_EQ(base.vertex, 0u);
		EXPECT_EQ(base.index, 16384u) << "the index ring had room";
	}
}
