/*
 * Renders GUI windows on a shown window and compares the top-left 480 by 360 pixels of the back
 * buffer with golden PNG images kept beside the test sources. MakeWindowOfEveryWidget and
 * MakeWindowsInOtherStates build the scenes. expectGolden moves the mouse away, draws one frame
 * and reads it back, then either rewrites the golden image or counts the pixels that differ beyond
 * a per-channel tolerance.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "engine/graphics2d/d3d11/D3D11Device.h"
#include "engine/graphics2d/d3d11/IBrixGraphics.h"
#include "engine/graphics2d/rendertarget/D3D11RenderTarget.h"
#include "tests/core/input/InputFixture.h"
#include "tests/support/TextureReadBack.h"
#include "tests/text_gui/gui/GUITestWindow.h"

namespace brx
{
	namespace
	{
		constexpr Rect PictureRegion(0, 0, 480, 360);

		// Glyph edges may be rounded differently by another software rasteriser.
		constexpr int32 ChannelTolerance = 8;

		using GUIPicture = test::ShownWindowTest;

		[[nodiscard]] Texture Checker()
		{
			// Sixteen by sixteen pixels, laid out as 4 by 4 cells of two alternating colours.
			Image image(16, 16);
			for (int32 y = 0; y < 16; ++y)
			{
				for (int32 x = 0; x < 16; ++x)
				{
					// An even (x/4 + y/4) picks the first colour. For example, (5, 1) gives 1 + 0
					// = 1, which picks the second colour.
					image(x, y) = ((x / 4 + y / 4) % 2 == 0) ? Color(255, 170, 40) : Color(50, 90, 220);
				}
			}
			return Texture(image);
		}

		// A titled window holding every widget kind, idle, with the mouse away from it.
		[[nodiscard]] GUI MakeWindowOfEveryWidget()
		{
			GUI gui{ GUIStyle() };
			gui.setTitle(L"Stage settings");
			gui.setPos(12, 12);
			gui.add(L"", GUIText::Create(L"Name"));
			gui.addln(L"name", GUITextField::Create(10u));
			gui.add(L"ok", GUIButton::Create(L"Save"));
			gui.add(L"cancel", std::make_shared<GUIButton>(L"Cancel", false, WidgetStyle()));
			gui.addln(L"music", GUIToggleSwitch::Create(L"Music off", L"Music on"));
			gui.add(L"", GUIHorizontalLine::Create());
			gui.add(L"", GUITexture::Create(Checker()));
			WidgetStyle centred;
			centred.width = 120;
			centred.align = 2;
			centred.color = Color(200, 30, 30);
			gui.addln(L"", GUIText::Create(L"centred", centred));
			gui.addln(L"notes", std::make_shared<GUITextArea>(none, 18, 3, true, WidgetStyle()));
			// The field's text, the switch's state and the area's text are set after adding,
			// through the references the window hands back.
			gui.textField(L"name").text() = L"Kestrova stage one";
			gui.toggleSwitch(L"music").widget->isOn = true;
			gui.textArea(L"notes").setText(L"First line\nA second line that is long enough to wrap");
			return gui;
		}

		// A titled window too narrow for its title, with a tiled background, outlined boxes,
		// a disabled switch and a field being edited.
		[[nodiscard]] Array<GUI> MakeWindowsInOtherStates()
		{
			GUIStyle style;
			style.width = 150;
			style.borderRadius = 0;
			style.showBoxModel = true;
			style.background.texture = Checker();
			GUI gui{ style };
			gui.setTitle(L"A title far too long for this window");
			gui.setPos(20, 20);
			gui.addln(L"ok", GUIButton::Create(L"OK"));
			gui.addln(L"mute", std::make_shared<GUIToggleSwitch>(L"Mute", L"Muted", false, false, WidgetStyle()));
			gui.addln(L"name", GUITextField::Create());
			const GUITextFieldRef name = gui.textField(L"name");
			name.text() = L"Kestrova stage one";
			name.active = true;
			name.widget->focusGlow = 0.8;
			GUI narrow{ GUIStyle() };
			narrow.setTitle(L"W");
			// A width of 30 is narrower than both the title and the text.
			narrow.style().width = 30;
			narrow.setPos(260, 20);
			narrow.add(L"", GUIText::Create(L"sticks out"));
			// The caller holds the returned windows while expectGolden draws.
			return { gui, narrow };
		}
	}

	class GUIPictureMatch : public GUIPicture
	{
	protected:
		// Draws one GUI frame with the mouse away and compares it with the named golden image.
		void expectGolden(const wchar_t* name)
		{
			// The mouse is moved away first so that no widget shows a hover state.
			moveTo(Point(630, 470));
			frame();
			IBrixGraphics* const graphics = BrixEngine::GetGraphics();
			graphics->clear();
			// expectGolden is not given the windows; it draws whatever the engine's GUI holds. For
			// that reason the tests keep their windows in locals until it returns.
			BrixEngine::GetGUI()->update();
			BrixEngine::GetGUI()->draw();
			ASSERT_TRUE(graphics->render());
			D3D11Device* const device = graphics->getDevice();
			const Image actual = test::ReadBack(device->getDevice(), device->getContext(), graphics->getRenderTarget()->getBackBuffer().getTexture2D(), PictureRegion);
			ASSERT_FALSE(actual.isEmpty());

			// The golden images live in the source tree under BRX_TEST_SOURCE_DIR, reached through
			// the Z: drive.
			const String golden = String(std::wstring(L"Z:" BRX_TEST_SOURCE_DIR L"/text_gui/gui/golden/")) + name + L".png";
			// When BRX_UPDATE_GOLDEN is set to any value, the frame is saved as the new golden
			// image and the test is skipped instead of compared.
			if (std::getenv("BRX_UPDATE_GOLDEN"))
			{
				ASSERT_TRUE(actual.save(golden));
				GTEST_SKIP() << "golden image written";
			}
			const Image expected(golden);
			ASSERT_FALSE(expected.isEmpty()) << "missing golden image; run with BRX_UPDATE_GOLDEN=1";
			// Pixels are compared using ChannelTolerance on each channel.
			const size_t different = test::CountDifferentPixels(actual, expected, ChannelTolerance);
			const String saved = String(L"gui_") + name + L"_actual.png";
			if (different > 0)
			{
				// The actual frame is saved only when some pixel differs.
				actual.save(saved);
			}
			// The caret blinks with the clock: its few pixels may come and go.
			EXPECT_LE(different, 40u) << "see " << saved.narrow() << " in the test folder";
		}
	};

	TEST_F(GUIPictureMatch, WindowOfEveryWidget)
	{
		const GUI gui = MakeWindowOfEveryWidget();
		expectGolden(L"widgets");
	}

	TEST_F(GUIPictureMatch, WindowsInOtherStates)
	{
		const Array<GUI> windows = MakeWindowsInOtherStates();
		expectGolden(L"states");
	}
}
