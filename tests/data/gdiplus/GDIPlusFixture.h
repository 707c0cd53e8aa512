#pragma once
#include <string>
#include "engine/data/gdiplus/CGDIPlus.h"
#include "engine/data/image/Image.h"
#include "engine/data/memory/ByteArray.h"

namespace brx::test
{
	// A started GDI+ component standing in for the engine's while it lives.
	class GDIPlusStandIn
	{
	public:
		GDIPlusStandIn()
			: m_started(m_gdiplus.init())
		{
			detail::GDIPlusComponent = &m_gdiplus;
		}

		~GDIPlusStandIn()
		{
			detail::GDIPlusComponent = nullptr;
		}

		GDIPlusStandIn(const GDIPlusStandIn&) = delete;

		GDIPlusStandIn& operator=(const GDIPlusStandIn&) = delete;

		[[nodiscard]] bool started() const noexcept { return m_started; }

		[[nodiscard]] CGDIPlus& component() noexcept { return m_gdiplus; }

		// The platform's reading of a file's bytes.
		[[nodiscard]] Image decode(const std::string& bytes)
		{
			ByteArray reader(bytes.data(), static_cast<int64>(bytes.size()));
			return m_gdiplus.decode(reader);
		}

	private:
		CGDIPlus m_gdiplus;

		bool m_started = false;
	};
}
