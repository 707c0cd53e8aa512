#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/RectF.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/input/Key.h"
#include "engine/core/types/Optional.h"
#include "engine/core/types/Array.h"
#include "engine/graphics2d/shape/Graphics2D.h"

namespace pym
{
	// A view of the world: the point shown at the middle of the base size, and the
	// screen pixels per world unit.
	class BasicCamera2D
	{
	public:
		BasicCamera2D() = default;

		BasicCamera2D(const brx::Vec2& center, double scale)
			: m_center(center), m_scale(scale) {}

		virtual ~BasicCamera2D() = default;

		// While it lives, drawing is in world coordinates.
		[[nodiscard]] brx::Transformer2D createTransformer() const;

		[[nodiscard]] brx::Mat3x2 getMatrix() const;

		// The visible part of the world.
		[[nodiscard]] brx::RectF getRegion() const;

		[[nodiscard]] const brx::Vec2& getCenter() const noexcept { return m_center; }

		[[nodiscard]] double getScale() const noexcept { return m_scale; }

	protected:
		brx::Vec2 m_center;

		double m_scale = 1.0;
	};

	// A camera that moves a fixed fraction of the way to its target every frame.
	class Camera2D : public BasicCamera2D
	{
	public:
		// Centred on the base size at scale 1.
		Camera2D();

		void setTargetCenter(const brx::Vec2& center) noexcept { m_targetCenter = center; }

		void setTargetScale(double scale) noexcept { m_targetScale = scale; }

		[[nodiscard]] const brx::Vec2& getTargetCenter() const noexcept { return m_targetCenter; }

		[[nodiscard]] double getTargetScale() const noexcept { return m_targetScale; }

		// One frame of camera control: keys (when enabled), then right-button drag and
		// wheel steer the target; the view then moves smoothing of the way toward it.
		void update(double smoothing = 0.2, bool keyboardEnabled = true, double speed = 10.0, double zoomFactor = 1.1, double dragSpeed = 0.01);

		// The drag and wheel part of update.
		void updateMouseControl(double dragSpeed, double speed, double zoomFactor);

		// The drag indicator, in screen coordinates; nothing while no drag is held.
		void draw() const;

		[[nodiscard]] const brx::Optional<brx::Point>& getGrab() const noexcept { return m_grab; }

	private:
		brx::Vec2 m_targetCenter;

		double m_targetScale = 1.0;

		brx::Key m_keyUp{ 'W' };

		brx::Key m_keyLeft{ 'A' };

		brx::Key m_keyDown{ 'S' };

		brx::Key m_keyRight{ 'D' };

		brx::Key m_keyZoomIn{ 0x26 };

		brx::Key m_keyZoomOut{ 0x28 };

		// Where the right-button drag began, in client coordinates.
		brx::Optional<brx::Point> m_grab;
	};

	namespace Letterbox
	{
		// Scales the base size into the client area keeping its aspect ratio, centred.
		[[nodiscard]] brx::Transformer2D CreateTransformer(const brx::Size& baseSize);

		[[nodiscard]] brx::Mat3x2 Matrix(const brx::Size& baseSize, const brx::Size& clientSize);

		// The two bars beside or above and below the picture; none when the ratios match.
		[[nodiscard]] brx::Array<brx::RectF> Bars(const brx::Size& baseSize, const brx::Size& clientSize);

		[[nodiscard]] brx::Array<brx::RectF> Bars(const brx::Size& baseSize);

		void DrawBars(const brx::Size& baseSize, const brx::Color& color);
	}
}
