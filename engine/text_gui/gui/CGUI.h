#pragma once
#include "engine/core/handle/HandleManager.h"
#include "engine/text_gui/gui/GUIData.h"
#include "engine/text_gui/gui/IBrixGUI.h"

namespace brx
{
	class CGUI final : public IBrixGUI
	{
	public:
		CGUI();

		~CGUI() override;

		bool init() override;

		[[nodiscard]] const Font& defaultFont() const override { return m_defaultFont; }

		void update() override;

		void draw() override;

		uint32 create() override;

		void release(uint32 id) override;

		[[nodiscard]] std::shared_ptr<IWidget> getWidget(uint32 id, const String& typeName, const String& name) override;

		void addWidget(uint32 id, const String& name, std::shared_ptr<IWidget> widget) override;

		[[nodiscard]] String getTitle(uint32 id) override;

		void setTitle(uint32 id, const String& title) override;

		[[nodiscard]] Point getPos(uint32 id) override;

		void setPos(uint32 id, const Point& pos) override;

		[[nodiscard]] Rect getRect(uint32 id) override;

		[[nodiscard]] GUIStyle& getStyle(uint32 id) override;

		// The window's record; the null GUI's for id 0 or an id that is gone.
		[[nodiscard]] GUIData& data(uint32 id);

		[[nodiscard]] size_t windowCount() const { return m_windows.size(); }

	private:
		// Null for id 0 and for ids that are gone.
		[[nodiscard]] std::shared_ptr<GUIData> windowOf(uint32 id) const;

		// Every window, the null GUI included, in ascending order.
		[[nodiscard]] Array<std::shared_ptr<GUIData>> ordered() const;

		HandleManager<GUIData> m_windows{ L"GUI" };

		Font m_defaultFont;

		// Answers for ids before init has made the null GUI.
		GUIData m_spare;
	};
}
