/*
 * Computes the world-to-screen matrix and the visible rectangle of a 2D camera, steers a smoothed
 * camera from keys, right-button drag and the wheel, and fits a base-size picture into the window
 * with letterbox bars. update moves the target first and then eases the shown centre and scale
 * toward it, so getMatrix and getRegion lag the input. The drag state is one optional grab point,
 * set and cleared by updateMouseControl and shown by draw. The cameras use Window::BaseSize;
 * Letterbox compares it with the current client size.
 */
#include "engine/graphics2d/camera/Camera2D.h"
#include <algorithm>
#include "engine/core/geometry/Circle.h"
#include "engine/core/geometry/Quad.h"
#include "engine/core/input/Input.h"
#include "engine/core/window/Window.h"

namespace pym
{
	namespace
	{
		[[nodiscard]] brx::Size ClientSize()
		{
			return brx::Size(brx::Window::Width(), brx::Window::Height());
		}
	}

	// Scales by s, then translates so m_center lands mid-base. Base 800x600, centre (100,50),
	// scale 2 gives offset (200,200); the centre maps to (400,300).
	brx::Mat3x2 BasicCamera2D::getMatrix() const
	{
		const brx::Size base = brx::Window::BaseSize();
		const double s = m_scale;
		return brx::Mat3x2(static_cast<float>(s), 0.0f, 0.0f, static_cast<float>(s),
			static_cast<float>(base.x * 0.5 - m_center.x * s), static_cast<float>(base.y * 0.5 - m_center.y * s));
	}

	brx::Transformer2D BasicCamera2D::createTransformer() const
	{
		return brx::Transformer2D(getMatrix(), true);
	}

	brx::RectF BasicCamera2D::getRegion() const
	{
		const brx::Size base = brx::Window::BaseSize();
		// Inverse of getMatrix: base 800 wide at scale 2 shows 400 units, from x = 100 - 200 =
		// -100.
		return brx::RectF(m_center.x - base.x * 0.5 / m_scale, m_center.y - base.y * 0.5 / m_scale, base.x / m_scale, base.y / m_scale);
	}

	Camera2D::Camera2D()
	{
		const brx::Size base = brx::Window::BaseSize();
		m_center = brx::Vec2(base.x * 0.5, base.y * 0.5);
		m_targetCenter = m_center;
	}

	// Key steps divide by the target scale, so panning covers the same screen distance at any
	// zoom.
	void Camera2D::update(const double smoothing, const bool keyboardEnabled, const double speed, const double zoomFactor, const double dragSpeed)
	{
		if (keyboardEnabled)
		{
			if (m_keyUp.pressed())
			{
				m_targetCenter.y -= speed / m_targetScale;
			}
			if (m_keyLeft.pressed())
			{
				m_targetCenter.x -= speed / m_targetScale;
			}
			if (m_keyDown.pressed())
			{
				m_targetCenter.y += speed / m_targetScale;
			}
			if (m_keyRight.pressed())
			{
				m_targetCenter.x += speed / m_targetScale;
			}
			if (m_keyZoomIn.pressed())
			{
				m_targetScale *= zoomFactor;
			}
			if (m_keyZoomOut.pressed())
			{
				m_targetScale /= zoomFactor;
			}
		}
		updateMouseControl(dragSpeed, speed, zoomFactor);
		// Each frame covers smoothing of the remaining gap: at 0.2, a centre at 0 with target 100
		// goes 20, 36, 48.8. A value of 1 snaps to the target, and 0 freezes it.
		m_center.x += (m_targetCenter.x - m_center.x) * smoothing;
		m_center.y += (m_targetCenter.y - m_center.y) * smoothing;
		m_scale += (m_targetScale - m_scale) * smoothing;
	}

	void Camera2D::updateMouseControl(const double dragSpeed, const double speed, const double zoomFactor)
	{
		// The drag is measured in client pixels, whatever transform the caller is inside.
		brx::Mouse::PushTransform(brx::Mouse::GetTransform().inverse());
		// A new right click restarts the grab at the pointer.
		if (brx::MouseR.clicked())
		{
			m_grab = brx::Mouse::Pos();
		}
		else if (m_grab)
		{
			// Like a joystick: the farther from the grab point, the faster.
			const brx::Point p = brx::Mouse::Pos();
			// With speed 10, dragSpeed 0.01 and scale 1, a pointer 50 px from the grab moves the
			// target 5 units per frame.
			const double k = speed * dragSpeed / m_targetScale;
			m_targetCenter.x += (p.x - m_grab->x) * k;
			m_targetCenter.y += (p.y - m_grab->y) * k;
			// The release frame still applies its motion before the grab is cleared.
			if (brx::MouseR.released())
			{
				m_grab.reset();
			}
		}
		brx::Mouse::PopTransform();

		const brx::int32 wheel = brx::Mouse::Wheel();
		// Wheel below zero raises the target scale (zoom in); above zero lowers it.
		if (wheel < 0)
		{
			m_targetScale *= zoomFactor;
		}
		else if (wheel > 0)
		{
			m_targetScale /= zoomFactor;
		}
	}

	void Camera2D::draw() const
	{
		if (!m_grab)
		{
			return;
		}
		const brx::Color orange(255, 165, 0, 255);
		const brx::Vec2 g = m_grab->toVec2();
		const brx::Vec2 p = brx::Mouse::Pos().toVec2();
		const double d = (p - g).length();
		brx::Circle(g, 12).drawFrame(2, 2, orange);
		// Below 24 px no arrow is drawn; this also keeps d above zero before the division and the
		// arrow outside the 12 px ring.
		if (d >= 24)
		{
			const brx::Vec2 u = (p - g) / d;
			// Arrowhead: two wings 14.4 along u and 10 across it, a notch at 21.6, and the tip at
			// the pointer.
			brx::Quad(g + brx::Vec2(14.4 * u.x - 10 * u.y, 14.4 * u.y + 10 * u.x), g + u * 21.6,
				g + brx::Vec2(14.4 * u.x + 10 * u.y, 14.4 * u.y - 10 * u.x), p).draw(orange);
		}
	}

	namespace Letterbox
	{
		// Uses the smaller ratio and centres on the axis with room to spare. Base 800x600 in
		// 1920x1080 gives rx 2.4, ry 1.8, s 1.8, tx (1920-1440)/2 = 240, ty 0.
		brx::Mat3x2 Matrix(const brx::Size& baseSize, const brx::Size& clientSize)
		{
			const double rx = static_cast<double>(clientSize.x) / baseSize.x;
			const double ry = static_cast<double>(clientSize.y) / baseSize.y;
			const double s = std::min(rx, ry);
			const double tx = rx <= ry ? 0.0 : (clientSize.x - baseSize.x * s) * 0.5;
			const double ty = rx <= ry ? (clientSize.y - baseSize.y * s) * 0.5 : 0.0;
			return brx::Mat3x2(static_cast<float>(s), 0.0f, 0.0f, static_cast<float>(s), static_cast<float>(tx), static_cast<float>(ty));
		}

		brx::Transformer2D CreateTransformer(const brx::Size& baseSize)
		{
			return brx::Transformer2D(Matrix(baseSize, ClientSize()), true);
		}

		// Same test as Matrix: the 800x600 in 1920x1080 case yields 240x1080 bars at x 0 and 1680.
		// Equal ratios give none.
		brx::Array<brx::RectF> Bars(const brx::Size& baseSize, const brx::Size& clientSize)
		{
			const double cw = clientSize.x;
			const double ch = clientSize.y;
			const double rx = cw / baseSize.x;
			const double ry = ch / baseSize.y;
			const double s = std::min(rx, ry);
			if (rx < ry)
			{
				const double t = (ch - baseSize.y * s) * 0.5;
				return { brx::RectF(0, 0, cw, t), brx::RectF(0, ch - t, cw, t) };
			}
			if (rx > ry)
			{
				const double t = (cw - baseSize.x * s) * 0.5;
				return { brx::RectF(0, 0, t, ch), brx::RectF(cw - t, 0, t, ch) };
			}
			return {};
		}

		brx::Array<brx::RectF> Bars(const brx::Size& baseSize)
		{
			return Bars(baseSize, ClientSize());
		}

		void DrawBars(const brx::Size& baseSize, const brx::Color& color)
		{
			for (const brx::RectF& bar : Bars(baseSize))
			{
				bar.draw(color);
			}
		}
	}
}
