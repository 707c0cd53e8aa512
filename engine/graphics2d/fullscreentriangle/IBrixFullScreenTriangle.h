#pragma once

namespace brx
{
	// Moves whole pictures between the frame's targets with one triangle that covers the viewport.
	class IBrixFullScreenTriangle
	{
	public:
		virtual ~IBrixFullScreenTriangle() = default;

		virtual bool init() = 0;

		virtual void copySceneToBackBuffer() = 0;

		virtual void copySceneToPostEffect() = 0;

		virtual void applyPostEffect() = 0;

		virtual void copySceneToForward() = 0;

		virtual void drawLightPass() = 0;

		virtual void drawCompose() = 0;

		virtual void copyForwardToScene() = 0;
	};
}
