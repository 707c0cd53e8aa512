// Stand-in until the KinectV2 component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixKinectV2
	{
	public:
		virtual ~IBrixKinectV2() = default;

		virtual bool init() = 0;

		virtual bool update() = 0;
	};

	class CKinectV2 final : public IBrixKinectV2
	{
	public:
		bool init() override { return true; }

		bool update() override { return true; }
	};
}
