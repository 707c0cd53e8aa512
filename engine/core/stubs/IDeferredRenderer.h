// Stand-in until the DeferredRenderer component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"
#include "engine/core/geometry/Point.h"

namespace brx
{
	class IDeferredRenderer
	{
	public:
		virtual ~IDeferredRenderer() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual bool isEmpty() = 0;

		virtual void draw() = 0;

		virtual void discard() = 0;

		virtual void drawLights(bool hasShadow) = 0;

		virtual void compose() = 0;

		virtual void resize(const Size& size) = 0;

		[[nodiscard]] virtual int32 getAntialiasing() = 0;
	};

	// init always succeeds, isEmpty always reports true, getAntialiasing returns 0, and every
	// drawing, discard, light, compose and resize call does nothing, so callers that check isEmpty
	// skip deferred drawing entirely.
	class CD3D11DeferredRenderer final : public IDeferredRenderer
	{
	public:
		bool init() override { return true; }

		bool isEmpty() override { return true; }

		void draw() override {}

		void discard() override {}

		void drawLights(bool) override {}

		void compose() override {}

		void resize(const Size&) override {}

		int32 getAntialiasing() override { return 0; }
	};
}
