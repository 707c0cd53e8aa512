#pragma once
#include "engine/core/geometry/Vec2.h"
#include "engine/core/types/Types.h"
#include "engine/media/tobiieyex/EyeXRuntime.h"

namespace brx
{
	// The newest eye-tracker data, as the application reads it once per frame.
	struct EyeXState
	{
		// Left eye x, y, z, then normalised x, y, z; the same for the right eye.
		double eyePosition[12] = {};

		int32 gazeX = 0;

		int32 gazeY = 0;

		int32 fixationX = 0;

		int32 fixationY = 0;

		Vec2 gazeClient;

		Vec2 fixationClient;

		double displayWidth = 0.0;

		double displayHeight = 0.0;

		int32 screenBoundsWidth = 0;

		int32 screenBoundsHeight = 0;

		bool userPresent = false;
	};

	class IBrixTobiiEyeX
	{
	public:
		virtual ~IBrixTobiiEyeX() = default;

		virtual bool load() = 0;

		// Loads when not yet tried, initialises the client context once and enables the connection.
		virtual bool connect() = 0;

		virtual void disconnect() = 0;

		// Publishes what the client library's threads have stored since the last frame.
		virtual bool update() = 0;

		[[nodiscard]] virtual eyex::ContextHandle getContext() const = 0;

		[[nodiscard]] virtual const eyex::Functions* getFunctions() const = 0;

		// Called on the client library's threads.
		virtual void onUserPresence(bool present) = 0;

		virtual void onDisplaySize(const eyex::Size2& size) = 0;

		virtual void onScreenBounds(const eyex::Size2& bounds) = 0;

		virtual void onEyePosition(const eyex::EyePositionRecord& record) = 0;

		virtual void onGazePoint(const eyex::GazePointRecord& record) = 0;

		virtual void onFixation(const eyex::FixationRecord& record) = 0;

		[[nodiscard]] virtual bool isAvailable() = 0;

		[[nodiscard]] virtual bool hasData() const = 0;

		// False unless connected; clears the new-data flag.
		virtual bool getState(EyeXState& state) = 0;
	};
}
