/*
 * Checks the command list the forward renderer records. It covers the fixed records that open each
 * frame and how meshes, lines, textures and state changes become records. It also covers the
 * merging of identical meshes into instanced draws, splitting at the instance ring's size, and
 * bounds on light and slot indices. FailingBuffer wraps a real stream buffer and returns null from
 * map while a counter shared with the test is above zero. This lets a test make an upload fail
 * after recording and check that only that batch is dropped.
 */
#include <gtest/gtest.h>
#include <memory>
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/graphics3d/stream/StreamBuffer.h"
#include "tests/graphics3d/forward/ForwardFixture.h"
#include "tests/support/LogCapture.h"

namespace brx
{
	namespace
	{
		using K = ForwardCommandKind;

		using ForwardCommands = test::ForwardFixture;

		// Passed to addLine as its colour array.
		const Color White[2] = { Color(255, 255, 255), Color(255, 255, 255) };

		// Boxes with the same mesh, range, texture, matrix and colour, which the renderer merges
		// into one instanced draw.
		void AddBoxes(IForwardRenderer& forward, const uint32 count)
		{
			for (uint32 i = 0; i < count; ++i)
			{
				forward.addMesh(test::Primitive(1), 0, 36, none, Mat4x4(), ColorF(1, 1, 1));
			}
		}

		// A real stream buffer that refuses its next maps on request.
		class FailingBuffer final : public IStreamBuffer
		{
		public:
			FailingBuffer(std::unique_ptr<D3D11StreamBuffer> inner, uint32& failures)
				: m_inner(std::move(inner)), m_failures(failures) {}

			void* map(ID3D11DeviceContext* context, const bool discard) override
			{
				// Each refused map uses up one failure. After that, maps go to the real buffer.
				if (m_failures > 0)
				{
					--m_failures;
					return nullptr;
				}
				return m_inner->map(context, discard);
			}

			void unmap(ID3D11DeviceContext* context) override { m_inner->unmap(context); }

			ID3D11Buffer* get() const noexcept override { return m_inner->get(); }

			uint32 byteSize() const noexcept override { return m_inner->byteSize(); }

		private:
			std::unique_ptr<D3D11StreamBuffer> m_inner;
			// A reference to the test's counter, so the test can arm it after recording and before
			// render.
			uint32& m_failures;
		};
	}

	TEST_F(ForwardCommands, TheResetOpensEveryFrameWithTheSameRecords)
	{
		// The opening records: camera, fog, ambient, four light slots and fixed states, then eight
		// slots of each sampler and texture kind, then the shader modes, mesh, viewport and two
		// uploads.
		Array<int32> expected = test::Kinds(K::None, K::Camera, K::Fog, K::Ambient, K::Light, K::Light, K::Light, K::Light,
			K::Blend, K::Rasterizer, K::DepthStencil, K::StencilValue, K::Scissor);
		for (const K kind : { K::PSSampler, K::VSSampler, K::PSTexture, K::VSTexture })
		{
			expected.insert(expected.end(), 8, static_cast<int32>(kind));
		}
		const Array<int32> tail = test::Kinds(K::VSMode, K::PSMode, K::Mesh, K::Viewport, K::UploadInstances, K::UploadLines);
		expected.insert(expected.end(), tail.begin(), tail.end());
		EXPECT_EQ(test::KindsOf(forward->getCommandList().commands()), expected);

		const auto& commands = forward->getCommandList().commands();
		// Indices count from the start of the list: 8 is Blend, 9 is Rasterizer and 13 is the
		// first PSSampler.
		EXPECT_EQ(commands[8].p[0], 0x22082629u) << "blending on";
		EXPECT_EQ(commands[9].p[0], 0x0Fu) << "solid, back faces culled";
		EXPECT_EQ(commands[13].p[0], 0x10550111u) << "wrapping anisotropic samplers";
		EXPECT_EQ(forward->getCommandList().lights()[0].type, 0u) << "slot 0 holds the default directional light";
		EXPECT_FLOAT_EQ(forward->getCommandList().lights()[0].position[2], -0.9f);
		EXPECT_EQ(forward->getCommandList().lights()[1].diffuseColor[0], 0.0f);
		const Size scene = graphics->getRenderTarget()->getSize();
		EXPECT_EQ(forward->getViewport(), Rect(0, 0, scene.x, scene.y));
		// The opening records alone still leave the renderer reported empty.
		EXPECT_TRUE(forward->isEmpty());
	}

	TEST_F(ForwardCommands, RecordedTables)
	{
		// Each case clears, records and compares the kinds added. start, count and instances are
		// checked only when the last record is a Draw.
		const struct
		{
			const char* name;
			void (*record)(IForwardRenderer&);
			Array<int32> kinds;
			// The last draw record's parameters.
			uint32 start, count, instances;
		} cases[] = {
			{ "100 identical meshes are one draw of 100", [](IForwardRenderer& f) { AddBoxes(f, 100); },
				test::Kinds(K::InputLayout, K::Mesh, K::VSMode, K::PSMode, K::Draw), 0, 36, 100 },
			{ "a range past the end is cut to the mesh", [](IForwardRenderer& f) { f.addMesh(test::Primitive(1), 30, 100, none, Mat4x4(), ColorF(1, 1, 1)); },
				test::Kinds(K::InputLayout, K::Mesh, K::VSMode, K::PSMode, K::Draw), 30, 6, 1 },
			{ "a start at the end draws nothing", [](IForwardRenderer& f) { f.addMesh(test::Primitive(1), 36, 1, none, Mat4x4(), ColorF(1, 1, 1)); },
				{}, 0, 0, 0 },
			{ "mesh, line, mesh: the layout changes twice", [](IForwardRenderer& f) {
				 AddBoxes(f, 1);
				 f.addLine(Vec3(0, 0, 0), Vec3(1, 1, 1), White);
				 AddBoxes(f, 1);
			 },
				test::Kinds(K::InputLayout, K::Mesh, K::VSMode, K::PSMode, K::Draw, K::InputLayout, K::VSMode, K::PSMode, K::DrawLines,
					K::InputLayout, K::VSMode, K::PSMode, K::Draw),
				0, 36, 1 },
			{ "a texture between two meshes splits them", [](IForwardRenderer& f) {
				 AddBoxes(f, 1);
				 f.addMesh(test::Primitive(1), 0, 36, Texture(), Mat4x4(), ColorF(1, 1, 1));
			 },
				test::Kinds(K::InputLayout, K::Mesh, K::VSMode, K::PSMode, K::Draw, K::PSMode, K::Draw), 0, 36, 1 },
			{ "lines merge", [](IForwardRenderer& f) {
				 f.addLine(Vec3(0, 0, 0), Vec3(1, 1, 1), White);
				 f.addLine(Vec3(0, 0, 0), Vec3(1, 1, 1), White);
			 },
				test::Kinds(K::InputLayout, K::VSMode, K::PSMode, K::DrawLines), 0, 0, 0 },
			{ "ambient twice records once", [](IForwardRenderer& f) {
				 f.setAmbientColor(ColorF(0.5, 0.5, 0.5, 1));
				 f.setAmbientColor(ColorF(0.5, 0.5, 0.5, 1));
			 },
				test::Kinds(K::Ambient), 0, 0, 0 },
			{ "the same blend state twice records once", [](IForwardRenderer& f) {
				 f.setBlendState(BlendState::Additive);
				 f.setBlendState(BlendState::Additive);
			 },
				test::Kinds(K::Blend), 0, 0, 0 },
			{ "slots of 8 or more are ignored", [](IForwardRenderer& f) {
				 f.setSamplerState(1, 8, SamplerState::ClampPoint);
				 f.setTexture(1, 8, Texture());
				 f.setSamplerState(2, 0, SamplerState::ClampPoint);
			 },
				{}, 0, 0, 0 },
			{ "endVS without beginVS records nothing", [](IForwardRenderer& f) { f.endVS(); }, {}, 0, 0, 0 },
			{ "a light index past the four slots records nothing", [](IForwardRenderer& f) { f.setLight(4, Light()); }, {}, 0, 0, 0 },
		};
		for (const auto& c : cases)
		{
			forward->clear();
			c.record(*forward);
			const Array<Renderer3DCommand> records = added();
			EXPECT_EQ(test::KindsOf(records), c.kinds) << c.name;
			// For example, the cut-range case expects start 30 and count 6, since 36 - 30 vertices
			// remain.
			if (!records.empty() && records.back().kind == static_cast<int32>(K::Draw))
			{
				EXPECT_EQ(records.back().p[0], c.start) << c.name;
				EXPECT_EQ(records.back().p[1], c.count) << c.name;
				EXPECT_EQ(records.back().p[2], c.instances) << c.name;
			}
		}
		// This is checked after every case has run and cleared, so clear is expected to keep the
		// ambient colour set by the ambient case.
		const ColorF ambient = forward->getAmbientColor();
		EXPECT_NEAR(ambient.r, 0.5, 1e-6);
		EXPECT_NEAR(ambient.a, 1.0, 1e-6);
	}

	TEST_F(ForwardCommands, ResizeRecordsTheViewportOnceAndFollowsTheAspect)
	{
		Camera camera;
		camera.position = Vec3(2, 3, -9);
		forward->setCamera(camera);
		forward->resize(Size(1280, 720));
		// The second resize to the same size records nothing, so only one Viewport follows the
		// Camera.
		forward->resize(Size(1280, 720));
		const Array<Renderer3DCommand> records = added();
		ASSERT_EQ(test::KindsOf(records), test::Kinds(K::Camera, K::Viewport));
		EXPECT_EQ(records[1].p[2], 1280u);
		// The matrices follow the 1280 by 720 aspect, which is 16:9.
		EXPECT_EQ(forward->getMatrices()[0], camera.viewProjectionMatrix(16.0 / 9.0));
		EXPECT_EQ(forward->getMatrices()[1], camera.inverseViewProjectionMatrix(16.0 / 9.0));
		forward->setViewport(Rect(0, 0, 1280, 720));
		// Still 2 records, because the rectangle matches the viewport last recorded.
		EXPECT_EQ(added().size(), 2u) << "the viewport last recorded records nothing";
	}

	TEST_F(ForwardCommands, The65537thInstanceOpensASecondBatch)
	{
		// One more box than the ring holds: the first Draw carries RingInstances instances, then
		// an UploadInstances and a second Draw of 1.
		AddBoxes(*forward, InstanceStream::RingInstances + 1);
		const Array<Renderer3DCommand> records = added();
		EXPECT_EQ(test::KindsOf(records), test::Kinds(K::InputLayout, K::Mesh, K::VSMode, K::PSMode, K::Draw, K::UploadInstances, K::Draw));
		EXPECT_EQ(records[4].p[2], InstanceStream::RingInstances);
		EXPECT_EQ(records[6].p[2], 1u);
	}

	TEST_F(ForwardCommands, ManyBillboardsSplitIntoDrawsOfAtMostTheRing)
	{
		const Array<Billboard> billboards(70000);
		// A count of 70001 runs past the 70000 billboards and is cut to them. The second draw gets
		// the remaining 70000 - RingInstances.
		forward->addBillboards(test::Primitive(6), billboards, 0, 70001, none);
		const Array<Renderer3DCommand> records = added();
		EXPECT_EQ(test::KindsOf(records), test::Kinds(K::InputLayout, K::Mesh, K::VSMode, K::PSMode, K::Draw, K::UploadInstances, K::Draw));
		EXPECT_EQ(records[4].p[2], InstanceStream::RingInstances);
		EXPECT_EQ(records[6].p[2], 70000u - InstanceStream::RingInstances);
		EXPECT_EQ(forward->getInstanceStream().instanceCount(), 70000u);
		forward->clear();
	}

	TEST_F(ForwardCommands, LightSlotsPastThreeAreNeitherWrittenNorShared)
	{
		Light red;
		red.diffuseColor = ColorF(1, 0, 0);
		forward->setLight(2, red);
		forward->setLight(4, Light());
		// Indices 4 and 0xFFFFFFFF both lie past the four slots and change nothing.
		forward->setLight(0xFFFFFFFF, Light());
		EXPECT_EQ(forward->getLight(2).diffuseColor, ColorF(1, 0, 0));
		EXPECT_EQ(forward->getLight(3).type, 0) << "still off";
		// An index outside 0 to 3 returns a separate light that each call switches off again.
		// Writes through it neither persist nor reach a slot.
		Light& outside = forward->getLight(9);
		EXPECT_EQ(outside.type, 0);
		outside.type = 2;
		EXPECT_EQ(forward->getLight(9).type, 0) << "each read outside the slots is switched off again";
		for (uint32 i = 0; i < 4; ++i)
		{
			EXPECT_NE(&forward->getLight(i), &outside);
		}
	}

	TEST_F(ForwardCommands, AFailedUploadSkipsOnlyThatBatchAndIsLogged)
	{
		ID3D11Device* const device = graphics->getDevice()->getDevice();
		uint32 failures = 0;
		// Both stream buffers are wrapped around one counter, sized RingInstances times 64 and
		// times 16 bytes.
		forward->getInstanceStream().setBuffers(
			std::make_unique<FailingBuffer>(D3D11StreamBuffer::Create(device, InstanceStream::RingInstances * 64, D3D11_BIND_VERTEX_BUFFER), failures),
			std::make_unique<FailingBuffer>(D3D11StreamBuffer::Create(device, InstanceStream::RingInstances * 16, D3D11_BIND_VERTEX_BUFFER), failures));
		test::LogCapture log;
		AddBoxes(*forward, InstanceStream::RingInstances + 1);
		// Armed after recording, so only the first map during render fails. That drops the first
		// batch and leaves the second batch's single draw.
		failures = 1;
		IBrixProfiler* const profiler = BrixEngine::GetProfiler();
		// Statistics are begun before render and again after it, and the test reads the rendered
		// frame's counts after the second call.
		profiler->beginFrameStatistics();
		graphics->clear();
		ASSERT_TRUE(graphics->render());
		profiler->beginFrameStatistics();
		EXPECT_EQ(forward->lastDrawCount(), 1) << "the second batch's draw only";
		EXPECT_EQ(profiler->getStatistics().forwardDrawCalls, 1);
		bool logged = false;
		for (const auto& line : log.lines())
		{
			logged = logged || (line.level == LogLevel::Fail && line.text.find(L"CD3D11ForwardRenderer") != String::npos);
		}
		EXPECT_TRUE(logged);

		// Three merged boxes and one line make two forward draws. The counter is back at 0, so
		// both uploads succeed.
		AddBoxes(*forward, 3);
		forward->addLine(Vec3(0, 0, 0), Vec3(1, 1, 1), White);
		profiler->beginFrameStatistics();
		graphics->clear();
		ASSERT_TRUE(graphics->render());
		profiler->beginFrameStatistics();
		EXPECT_EQ(profiler->getStatistics().forwardDrawCalls, 2) << "the frame statistics count the forward draws";
		// Rendering leaves the renderer empty for the next frame.
		EXPECT_TRUE(forward->isEmpty());
	}
}
