#pragma once
#include <memory>
#include "engine/core/handle/BrixHandle.h"
#include "engine/text_gui/gui/GUIStyle.h"
#include "engine/text_gui/gui/GUITextEntry.h"
#include "engine/text_gui/gui/GUIToggleSwitch.h"
#include "engine/text_gui/gui/Widgets.h"

namespace brx
{
	class IBrixGUI;

	// The records below hold their widget, so their references stay valid while they live.
	// A record for a name the window does not have holds a detached default widget.

	struct GUIButtonRef
	{
		explicit GUIButtonRef(std::shared_ptr<GUIButton> _widget)
			: widget(std::move(_widget)), enabled(widget->enabled), label(widget->label), style(widget->style) {}

		[[nodiscard]] bool pushed() const noexcept { return widget->pushed; }

		std::shared_ptr<GUIButton> widget;

		bool& enabled;

		String& label;

		WidgetStyle& style;
	};

	struct GUITextRef
	{
		explicit GUITextRef(std::shared_ptr<GUIText> _widget)
			: widget(std::move(_widget)), text(widget->text), style(widget->style) {}

		std::shared_ptr<GUIText> widget;

		String& text;

		WidgetStyle& style;
	};

	struct GUITextureRef
	{
		explicit GUITextureRef(std::shared_ptr<GUITexture> _widget)
			: widget(std::move(_widget)), texture(widget->texture), style(widget->style) {}

		std::shared_ptr<GUITexture> widget;

		Texture& texture;

		WidgetStyle& style;
	};

	struct GUIToggleSwitchRef
	{
		explicit GUIToggleSwitchRef(std::shared_ptr<GUIToggleSwitch> _widget)
			: widget(std::move(_widget)), enabled(widget->enabled), offLabel(widget->offLabel), onLabel(widget->onLabel), style(widget->style) {}

		[[nodiscard]] bool isOn() const noexcept { return widget->isOn; }

		[[nodiscard]] bool isOff() const noexcept { return !widget->isOn; }

		std::shared_ptr<GUIToggleSwitch> widget;

		bool& enabled;

		String& offLabel;

		String& onLabel;

		WidgetStyle& style;
	};

	struct GUIHorizontalLineRef
	{
		explicit GUIHorizontalLineRef(std::shared_ptr<GUIHorizontalLine> _widget)
			: widget(std::move(_widget)), thickness(widget->thickness), style(widget->style) {}

		std::shared_ptr<GUIHorizontalLine> widget;

		int32& thickness;

		WidgetStyle& style;
	};

	struct GUITextFieldRef
	{
		explicit GUITextFieldRef(std::shared_ptr<GUITextField> _widget)
			: widget(std::move(_widget)), enabled(widget->enabled), active(widget->active), style(widget->style) {}

		// The widget's own text: writing it skips the maximum-length cut.
		[[nodiscard]] String& text() const noexcept { return widget->text; }

		std::shared_ptr<GUITextField> widget;

		bool& enabled;

		bool& active;

		WidgetStyle& style;
	};

	struct GUITextAreaRef
	{
		explicit GUITextAreaRef(std::shared_ptr<GUITextArea> _widget)
			: widget(std::move(_widget)), enabled(widget->enabled), active(widget->active), style(widget->style) {}

		[[nodiscard]] String& text() const noexcept { return widget->text; }

		// Cut to the maximum length.
		void setText(const String& text) const { widget->setText(text); }

		std::shared_ptr<GUITextArea> widget;

		bool& enabled;

		bool& active;

		WidgetStyle& style;
	};

	// A GUI window of the GUI component, shared by id; the last copy releases it.
	class GUI
	{
	public:
		struct Handle
		{
			[[nodiscard]] static IBrixGUI* Owner();
		};

		// The null GUI.
		GUI();

		explicit GUI(const GUIStyle& style);

		[[nodiscard]] uint32 id() const noexcept { return m_handle->id(); }

		// Takes the null GUI; the window goes when this was its last holder.
		void release();

		[[nodiscard]] GUIStyle& style() const;

		void add(const String& name, std::shared_ptr<IWidget> widget) const;

		// Adds the widget, then a line break.
		void addln(const String& name, std::shared_ptr<IWidget> widget) const;

		void addln(std::shared_ptr<IWidget> widget) const;

		[[nodiscard]] Point getPos() const;

		void setPos(const Point& pos) const;

		void setPos(int32 x, int32 y) const;

		// Centres the window's current rect on the point.
		void setCenter(const Point& center) const;

		[[nodiscard]] Rect getRect() const;

		void setTitle(const String& title) const;

		// Shown and enabled together.
		void show(bool shown = true) const;

		void hide() const;

		[[nodiscard]] std::shared_ptr<IWidget> getWidget(const String& typeName, const String& name) const;

		[[nodiscard]] GUIButtonRef button(const String& name) const;

		[[nodiscard]] GUITextRef text(const String& name) const;

		[[nodiscard]] GUITextureRef texture(const String& name) const;

		[[nodiscard]] GUIToggleSwitchRef toggleSwitch(const String& name) const;

		[[nodiscard]] GUIHorizontalLineRef horizontalLine(const String& name) const;

		[[nodiscard]] GUITextFieldRef textField(const String& name) const;

		[[nodiscard]] GUITextAreaRef textArea(const String& name) const;

	private:
		// The window's widget of class W under the name, or a new detached default one.
		template <class W>
		[[nodiscard]] std::shared_ptr<W> find(const String& name) const;

		std::shared_ptr<BrixHandle<Handle>> m_handle;
	};
}
