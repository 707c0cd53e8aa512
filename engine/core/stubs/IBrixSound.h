// Stand-in until the Sound component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixSound
	{
	public:
		virtual ~IBrixSound() = default;

		virtual bool init() = 0;

		virtual void release(uint32 id) = 0;
	};

	class CXAudio28 final : public IBrixSound
	{
	public:
		bool init() override { return true; }

		void release(uint32) override {}
	};

	class CXAudio27 final : public IBrixSound
	{
	public:
		bool init() override { return true; }

		void release(uint32) override {}
	};
}
