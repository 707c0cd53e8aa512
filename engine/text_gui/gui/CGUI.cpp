/*
 * CGUI stores each GUI window as a shared GUIData in a handle table keyed by id, with a null GUI
 * under id 0 installed by init. Reads go through data, which falls back to the null GUI or to
 * m_spare, while writes go through windowOf, which drops id 0 and unknown ids so only real windows
 * change. update and draw visit every window, the null GUI included, sorted by style.order.
 */
#include "engine/text_gui/gui/CGUI.h"
#include <algorithm>
#include <new>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"

namespace brx
{
	CGUI::CGUI() = default;

	CGUI::~CGUI()
	{
		// Widgets hold fonts and textures: they go before the default font.
		m_windows.clear();
		m_defaultFont = Font();
	}

	bool CGUI::init()
	{
		// Matches FontFamily::MPlus1pMedium at size 11.
		m_defaultFont = Font(11, L"M+ 1p medium", FontStyle::Regular);
		std::shared_ptr<GUIData> nullGUI(new (std::nothrow) GUIData());
		if (!nullGUI)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CGUI: Null GUI の作成に失敗しました。");
			return false;
		}
		m_windows.setNullData(std::move(nullGUI));
		return true;
	}

	Array<std::shared_ptr<GUIData>> CGUI::ordered() const
	{
		Array<uint32> ids;
		m_windows.forEach([&ids](const uint32 id, const GUIData&) { ids.push_back(id); });
		Array<std::shared_ptr<GUIData>> windows;
		windows.reserve(ids.size());
		for (const uint32 id : ids)
		{
			// The array holds owning pointers, so a window released during update or draw stays
			// alive until its loop ends.
			if (auto window = m_windows.get(id))
			{
				windows.push_back(std::move(window));
			}
		}
		// std::sort is not stable: windows with equal order values may be visited in any relative
		// order.
		std::sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) { return a->style.order < b->style.order; });
		return windows;
	}

	void CGUI::update()
	{
		for (const auto& window : ordered())
		{
			window->update();
		}
	}

	void CGUI::draw()
	{
		for (const auto& window : ordered())
		{
			window->draw();
		}
	}

	uint32 CGUI::create()
	{
		std::shared_ptr<GUIData> window(new (std::nothrow) GUIData());
		if (!window)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CGUI: GUI の作成に失敗しました。");
			return 0;
		}
		return m_windows.add(std::move(window));
	}

	void CGUI::release(const uint32 id)
	{
		// Id 0 is the null GUI, which is never erased, and no release is reported for it.
		if (id == 0)
		{
			return;
		}
		m_windows.erase(id);
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	std::shared_ptr<GUIData> CGUI::windowOf(const uint32 id) const
	{
		// Changes never reach the null GUI, which must stay without widgets.
		return id == 0 ? nullptr : m_windows.get(id);
	}

	GUIData& CGUI::data(const uint32 id)
	{
		if (auto window = m_windows.get(id))
		{
			// The table keeps the record alive for as long as the id is there.
			return *window;
		}
		if (auto nullGUI = m_windows.get(0))
		{
			return *nullGUI;
		}
		return m_spare;
	}

	std::shared_ptr<IWidget> CGUI::getWidget(const uint32 id, const String& typeName, const String& name)
	{
		// The first widget matching both type name and name wins; an unknown id searches the null
		// GUI's widgets, and no match gives an empty pointer.
		for (const WidgetEntry& entry : data(id).widgets)
		{
			if (entry.widget->typeName() == typeName && entry.name == name)
			{
				return entry.widget;
			}
		}
		return {};
	}

	void CGUI::addWidget(const uint32 id, const String& name, std::shared_ptr<IWidget> widget)
	{
		if (const auto window = windowOf(id))
		{
			window->addWidget(name, std::move(widget));
		}
	}

	String CGUI::getTitle(const uint32 id)
	{
		return data(id).title;
	}

	void CGUI::setTitle(const uint32 id, const String& title)
	{
		if (const auto window = windowOf(id))
		{
			window->title = detail::CleanTitle(title);
			// Setting a title also turns its display on.
			window->style.showTitle = true;
		}
	}

	Point CGUI::getPos(const uint32 id)
	{
		return data(id).position;
	}

	void CGUI::setPos(const uint32 id, const Point& pos)
	{
		if (const auto window = windowOf(id))
		{
			window->position = pos;
		}
	}

	Rect CGUI::getRect(const uint32 id)
	{
		return data(id).rect();
	}

	GUIStyle& CGUI::getStyle(const uint32 id)
	{
		return data(id).style;
	}
}
