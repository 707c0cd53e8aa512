#pragma once
#include <atomic>
#include <windows.h>
#include "engine/core/ime/IBrixIME.h"

namespace brx
{
	class CIME final : public IBrixIME
	{
	public:
		bool init() override;

		void updateCompositionWindow() override;

		Point getCompositionPos() override;

		void setCompositionPos(const Point& pos) override;

	private:
		HWND m_hWnd = nullptr;

		// x and y in one word, so the UI thread never reads the halves of two positions.
		std::atomic<uint64> m_compositionPos{ 0 };
	};
}
