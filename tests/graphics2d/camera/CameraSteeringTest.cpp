/*
 * Drives pym::Camera2D with real input on a shown window: each case sends keys, wheel messages or
 * right-button presses, calls frame() so the input is read, then calls update with the constants
 * below and checks the target centre, the scale, the grab point or the vertices that draw adds.
 * That order matters, because update only sees input that a frame has already read.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <windows.h>
#include "engine/core/geometry/Mat3x2.h"
#include "engine/core/input/Input.h"
#include "engine/core/window/Window.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/graphics2d/camera/Camera2D.h"
#include "engine/graphics2d/renderer2d/CD3D11Renderer2D.h"
#include "engine/graphics2d/shape/Graphics2D.h"
#include "tests/core/input/InputFixture.h"

namespace brx
{
	namespace
	{
		using CameraSteering = test::ShownWindowTest;

		// The share of the remaining gap the centre covers per update: a gap of 100 shrinks to 80,
		// then to 64.
		constexpr double Smoothing = 0.2;

		// At target scale 2 a held key moves the target by Speed / 2 = 5 per update.
		constexpr double Speed = 10.0;

		// One zoom step multiplies the target scale by this factor or divides it by this factor.
		constexpr double Zoom = 1.1;

		// A drag of 100 px at scale 2 moves the target by 100 * 10 * 0.01 / 2 = 5 per update.
		constexpr double Drag = 0.01;
	}

	TEST_F(CameraSteering, HeldKeysMoveAndZoomTheTargetOnlyWhenEnabled)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd) << "the window must be in front to get keys";
		const struct
		{
			WORD key;

			bool enabled;

			Vec2 move;

			double scale;
		} cases[] = {
			{ 'D', true, { 5, 0 }, 2.0 },
			{ 'A', true, { -5, 0 }, 2.0 },
			{ 'W', true, { 0, -5 }, 2.0 },
			{ 'S', true, { 0, 5 }, 2.0 },
			{ VK_UP, true, { 0, 0 }, 2.0 * 1.1 },
			{ VK_DOWN, true, { 0, 0 }, 2.0 / 1.1 },
			{ 'D', false, { 0, 0 }, 2.0 },
			{ VK_UP, false, { 0, 0 }, 2.0 },
			{ 'X', true, { 0, 0 }, 2.0 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "key " << c.key << (c.enabled ? " enabled" : " disabled"));
			pym::Camera2D camera;
			camera.setTargetScale(2.0);
			const Vec2 start = camera.getTargetCenter();
			sendKey(c.key, true);
			frame();
			camera.update(Smoothing, c.enabled, Speed, Zoom, Drag);
			EXPECT_DOUBLE_EQ(camera.getTargetCenter().x, start.x + c.move.x);
			EXPECT_DOUBLE_EQ(camera.getTargetCenter().y, start.y + c.move.y);
			EXPECT_DOUBLE_EQ(camera.getTargetScale(), c.scale);
			// The key is released and read before the next case so that each case starts with no
			// key held.
			sendKey(c.key, false);
			frame();
		}
	}

	TEST_F(CameraSteering, WheelZoomsOncePerFrameWhateverTheAmount)
	{
		const struct
		{
			int32 delta;

			double scale;
		} cases[] = {
			// A notch away from the user (positive message delta) reads as a negative wheel.
			{ 120, 1.1 },
			{ 360, 1.1 },
			{ -120, 1 / 1.1 },
			{ -240, 1 / 1.1 },
			{ 0, 1.0 },
		};
		for (const auto& c : cases)
		{
			SCOPED_TRACE(testing::Message() << "wheel " << c.delta);
			pym::Camera2D camera;
			// The loop posts delta / 120 messages of 120 each, for example three for 360 and none
			// for 0, yet the table expects a single zoom step.
			for (int32 sent = 0; sent != c.delta; sent += (c.delta < 0 ? -120 : 120))
			{
				::PostMessageW(m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<int16>(c.delta < 0 ? -120 : 120))), 0);
			}
			frame();
			camera.update(Smoothing, false, Speed, Zoom, Drag);
			EXPECT_DOUBLE_EQ(camera.getTargetScale(), c.scale);
			// After one update the scale covers a fifth of the way: for a target of 1.1 it is
			// 1.02.
			EXPECT_DOUBLE_EQ(camera.getScale(), 1.0 + (c.scale - 1.0) * Smoothing);
		}
	}

	TEST_F(CameraSteering, RightDragPullsTheTargetLikeAJoystickInClientPixels)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		pym::Camera2D camera;
		camera.setTargetScale(2.0);
		const Vec2 start = camera.getTargetCenter();
		// Whatever transform the caller is in, the drag is measured on the client area.
		const Transformer2D world(Mat3x2::Scale(4.0f), true);

		moveTo(Point(200, 150));
		sendMouse(MOUSEEVENTF_RIGHTDOWN);
		frame();
		camera.update(Smoothing, false, Speed, Zoom, Drag);
		ASSERT_TRUE(camera.getGrab().has_value());
		EXPECT_EQ(*camera.getGrab(), Point(200, 150));
		// The press only records the client position, here (200, 150), as the grab.
		EXPECT_EQ(camera.getTargetCenter(), start) << "the press itself does not move the target";

		// 100 pixels right and 40 up of the grab point: 100 * 10 * 0.01 / 2 = 5 per frame.
		moveTo(Point(300, 110));
		const struct
		{
			const char* step;

			DWORD button;

			double frames;

			bool grabbed;
		} steps[] = {
			{ "held", 0, 1, true },
			{ "still held", 0, 2, true },
			{ "released", MOUSEEVENTF_RIGHTUP, 3, false },
			{ "after", 0, 3, false },
		};
		for (const auto& s : steps)
		{
			SCOPED_TRACE(s.step);
			if (s.button)
			{
				sendMouse(s.button);
			}
			frame();
			camera.update(Smoothing, false, Speed, Zoom, Drag);
			EXPECT_NEAR(camera.getTargetCenter().x, start.x + 5 * s.frames, 1e-9);
			EXPECT_NEAR(camera.getTargetCenter().y, start.y - 2 * s.frames, 1e-9);
			EXPECT_EQ(camera.getGrab().has_value(), s.grabbed);
		}
		// Mouse::GetTransform() still returns the Scale(4) transform, so the camera's reading of
		// client pixels does not change it.
		EXPECT_EQ(Mouse::GetTransform(), Mat3x2::Scale(4.0f)) << "the camera gives the cursor transform back";
	}

	TEST_F(CameraSteering, SmoothingCoversAFifthOfTheWayEachFrame)
	{
		pym::Camera2D camera;
		const Vec2 start = camera.getCenter();
		camera.setTargetCenter(start + Vec2(100, 0));
		camera.update(Smoothing, false, Speed, Zoom, Drag);
		EXPECT_DOUBLE_EQ(camera.getTargetCenter().x - camera.getCenter().x, 80.0);
		camera.update(Smoothing, false, Speed, Zoom, Drag);
		EXPECT_DOUBLE_EQ(camera.getTargetCenter().x - camera.getCenter().x, 64.0);
	}

	TEST_F(CameraSteering, TransformerMapsTheCursorIntoTheWorld)
	{
		const Size base = Window::BaseSize();
		const pym::BasicCamera2D camera(Vec2(0, 0), 2.0);
		moveTo(Point(base.x / 2 + 20, base.y / 2 + 10));
		frame();
		{
			// With the centre at (0, 0) and scale 2, a cursor 20 right and 10 below the middle of
			// the client area reads as (10, 5) while this transformer lives.
			const Transformer2D t = camera.createTransformer();
			EXPECT_EQ(Mouse::PosF(), Vec2(10, 5));
		}
		EXPECT_EQ(Mouse::PosF(), Vec2(base.x / 2 + 20, base.y / 2 + 10));
	}

	TEST_F(CameraSteering, DragIndicatorIsARingAndAnArrowBeyondTheRing)
	{
		ASSERT_TRUE(::GetForegroundWindow() == m_hWnd);
		// draw is measured by the vertices it adds to the renderer's batch.
		const Renderer2DBatch& batch = static_cast<CD3D11Renderer2D*>(BrixEngine::GetRenderer2D())->getBatch();
		const auto drawn = [&](const pym::Camera2D& camera) {
			const uint32 before = batch.vertexCount();
			camera.draw();
			return batch.vertexCount() - before;
		};
		pym::Camera2D camera;
		moveTo(Point(200, 150));
		frame();
		camera.update(Smoothing, false, Speed, Zoom, Drag);
		EXPECT_EQ(drawn(camera), 0u) << "nothing without a grab";

		sendMouse(MOUSEEVENTF_RIGHTDOWN);
		frame();
		camera.update(Smoothing, false, Speed, Zoom, Drag);
		moveTo(Point(223, 150));
		frame();
		// A drag of 23 px draws only the ring.
		const uint32 ring = drawn(camera);
		EXPECT_GT(ring, 0u);

		moveTo(Point(300, 150));
		frame();
		// At 100 px one four-vertex quad is added, and one of its corners is the cursor point
		// (300, 150).
		ASSERT_EQ(drawn(camera), ring + 4) << "the arrow is one more quad";
		// The renderer may order a quad's corners its own way: look for each corner.
		const Vertex2D* const arrow = batch.vertices().data() + batch.vertexCount() - 4;
		const Float2 expected[] = { { 214.4f, 160.0f }, { 221.6f, 150.0f }, { 214.4f, 140.0f }, { 300.0f, 150.0f } };
		for (const Float2& corner : expected)
		{
			const bool found = std::any_of(arrow, arrow + 4, [&](const Vertex2D& v) {
				return std::abs(v.pos.x - corner.x) < 1e-3f && std::abs(v.pos.y - corner.y) < 1e-3f;
			});
			EXPECT_TRUE(found) << "corner " << corner.x << ", " << corner.y;
		}
		for (int32 i = 0; i < 4; ++i)
		{
			EXPECT_EQ(arrow[i].color, Color(255, 165, 0, 255));
		}
		// The right button is released so it is not left held down in the system's input state.
		sendMouse(MOUSEEVENTF_RIGHTUP);
		frame();
	}
}
