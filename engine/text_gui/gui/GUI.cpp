/*
 * GUI is a handle to one window of the engine's GUI component: it keeps the window id in a
 * BrixHandle and forwards each call with that id. The style constructor creates the window and
 * then copies the given style onto it, and release swaps in a handle for id 0. The typed accessors
 * look a widget up by its type name and name and wrap it in the matching reference type.
 */
#include "engine/text_gui/gui/GUI.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/text_gui/gui/IBrixGUI.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] IBrixGUI& Component()
		{
			// Dereferenced without a check, so every GUI call needs the engine's GUI component to
			// exist.
			return *BrixEngine::GetGUI();
		}
	}

	IBrixGUI* GUI::Handle::Owner()
	{
		return BrixEngine::GetGUI();
	}

	GUI::GUI()
		: m_handle(BrixHandle<Handle>::Make(0)) {}

	GUI::GUI(const GUIStyle& style)
		: m_handle(BrixHandle<Handle>::Make(Component().create()))
	{
		// Member by member over the new window's defaults; a failed window writes the null GUI's.
		GUIStyle& own = Component().getStyle(id());
		own.padding = style.padding;
		own.background = style.background;
		own.width = style.width;
		own.frameColor = style.frameColor;
		own.shadowColor = style.shadowColor;
		own.borderRadius = style.borderRadius;
		own.font = style.font;
		own.order = style.order;
		own.showTitle = style.showTitle;
		own.movable = style.movable;
		own.enabled = style.enabled;
		own.shown = style.shown;
		own.showBoxModel = style.showBoxModel;
	}

	void GUI::release()
	{
		// Afterwards the handle holds id 0, so reads answer from the null GUI.
		m_handle = BrixHandle<Handle>::Make(0);
	}

	GUIStyle& GUI::style() const
	{
		return Component().getStyle(id());
	}

	void GUI::add(const String& name, std::shared_ptr<IWidget> widget) const
	{
		Component().addWidget(id(), name, std::move(widget));
	}

	void GUI::addln(const String& name, std::shared_ptr<IWidget> widget) const
	{
		Component().addWidget(id(), name, std::move(widget));
		// Each addln follows the widget with an unnamed GUINewLine of default style.
		Component().addWidget(id(), String(), std::make_shared<GUINewLine>(WidgetStyle()));
	}

	void GUI::addln(std::shared_ptr<IWidget> widget) const
	{
		addln(String(), std::move(widget));
	}

	Point GUI::getPos() const
	{
		return Component().getPos(id());
	}

	void GUI::setPos(const Point& pos) const
	{
		Component().setPos(id(), pos);
	}

	void GUI::setPos(const int32 x, const int32 y) const
	{
		setPos(Point(x, y));
	}

	void GUI::setCenter(const Point& center) const
	{
		const Rect r = getRect();
		// An 80 by 40 window centred on (200, 100) is placed at (160, 80).
		setPos(Point(center.x - r.w / 2, center.y - r.h / 2));
	}

	Rect GUI::getRect() const
	{
		return Component().getRect(id());
	}

	void GUI::setTitle(const String& title) const
	{
		Component().setTitle(id(), title);
	}

	void GUI::show(const bool shown) const
	{
		GUIStyle& s = style();
		s.shown = shown;
		// Showing also enables the window and hiding disables it.
		s.enabled = shown;
	}

	void GUI::hide() const
	{
		show(false);
	}

	std::shared_ptr<IWidget> GUI::getWidget(const String& typeName, const String& name) const
	{
		return Component().getWidget(id(), typeName, name);
	}

	template <class W>
	std::shared_ptr<W> GUI::find(const String& name) const
	{
		// The cast gives null both when no widget has the name and when the found widget is of
		// another class; the fallback is a fresh default widget that is added to no window, so
		// changes through its reference reach no window.
		if (auto widget = std::dynamic_pointer_cast<W>(getWidget(W::TypeName(), name)))
		{
			return widget;
		}
		return std::make_shared<W>();
	}

	GUIButtonRef GUI::button(const String& name) const
	{
		return GUIButtonRef(find<GUIButton>(name));
	}

	GUITextRef GUI::text(const String& name) const
	{
		return GUITextRef(find<GUIText>(name));
	}

	GUITextureRef GUI::texture(const String& name) const
	{
		return GUITextureRef(find<GUITexture>(name));
	}

	GUIToggleSwitchRef GUI::toggleSwitch(const String& name) const
	{
		return GUIToggleSwitchRef(find<GUIToggleSwitch>(name));
	}

	GUIHorizontalLineRef GUI::horizontalLine(const String& name) const
	{
		return GUIHorizontalLineRef(find<GUIHorizontalLine>(name));
	}

	GUITextFieldRef GUI::textField(const String& name) const
	{
		return GUITextFieldRef(find<GUITextField>(name));
	}

	GUITextAreaRef GUI::textArea(const String& name) const
	{
		return GUITextAreaRef(find<GUITextArea>(name));
	}
}
