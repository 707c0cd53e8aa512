// Stand-in until the KinectV1 component is built: the least that lets start-up, the frame and shutdown run.
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class IBrixKinectV1
	{
	public:
		virtual ~IBrixKinectV1() = default;

		virtual bool init() = 0;

		virtual bool update() = 0;
	};

	class CKinectV1 final : public IBrixKinectV1
	{
	public:
		bool init() override { return true; }

		bool update() override { return true; }
	};
}
