/*
 * Free functions that forward to the engine's input component. The Mouse readers return fields of
 * the snapshot the last update took, and the transform calls pass straight to the component, which
 * re-maps the cursor at once. All of them need the engine's input to exist.
 */
#include "engine/core/input/Input.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/input/IBrixInput.h"

namespace brx
{
	namespace Mouse
	{
		Point Pos()
		{
			return BrixEngine::GetInput()->getMouse().pos;
		}

		Vec2 PosF()
		{
			return BrixEngine::GetInput()->getMouse().posF;
		}

		int32 Wheel()
		{
			return BrixEngine::GetInput()->getMouse().wheel;
		}

		bool OnClient()
		{
			return BrixEngine::GetInput()->getMouse().onClient;
		}

		Mat3x2 GetTransform()
		{
			return BrixEngine::GetInput()->getMouse().transform;
		}

		void PushTransform(const Mat3x2& transform)
		{
			BrixEngine::GetInput()->pushTransform(transform);
		}

		void PopTransform()
		{
			BrixEngine::GetInput()->popTransform();
		}

		void SetTransform(const Mat3x2& transform)
		{
			BrixEngine::GetInput()->setTransform(transform);
		}
	}

	namespace Input
	{
		String GetChars()
		{
			return BrixEngine::GetInput()->getChars();
		}
	}
}
