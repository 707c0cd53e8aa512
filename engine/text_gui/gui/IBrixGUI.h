#pragma once
#include <memory>
#include "engine/core/geometry/Point.h"
#include "engine/core/geometry/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"
#include "engine/text_gui/gui/GUIStyle.h"

namespace brx
{
	class IWidget;

	// The engine's GUI windows by id; id 0 is the null GUI, which never draws.
	class IBrixGUI
	{
	public:
		virtual ~IBrixGUI() = default;

		virtual bool init() = 0;

		[[nodiscard]] virtual const Font& defaultFont() const = 0;

		virtual void update() = 0;

		virtual void draw() = 0;

		// 0 when the window cannot be made.
		virtual uint32 create() = 0;

		virtual void release(uint32 id) = 0;

		// The first widget added with this type name and name; empty when none matches.
		[[nodiscard]] virtual std::shared_ptr<IWidget> getWidget(uint32 id, const String& typeName, const String& name) = 0;

		virtual void addWidget(uint32 id, const String& name, std::shared_ptr<IWidget> widget) = 0;

		[[nodiscard]] virtual String getTitle(uint32 id) = 0;

		virtual void setTitle(uint32 id, const String& title) = 0;

		[[nodiscard]] virtual Point getPos(uint32 id) = 0;

		virtual void setPos(uint32 id, const Point& pos) = 0;

		[[nodiscard]] virtual Rect getRect(uint32 id) = 0;

		[[nodiscard]] virtual GUIStyle& getStyle(uint32 id) = 0;
	};
}
