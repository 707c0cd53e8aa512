/*
 * Builds the HTML fragments of the log file: the page head with its style sheet, one paragraph per
 * text or image entry, and a closing block of third-party notices that ends the document. Each
 * level maps to a tag for the debugger echo and a paragraph class that the style sheet colours.
 * CLogger writes the head first, the entries in between and the closing block last. Names and
 * texts are XML-escaped before they enter the markup.
 */
#include "engine/core/logger/LogHtml.h"
#include <boost/version.hpp>
#include <cereal/version.hpp>
#include <fmt/core.h>
#include "engine/core/format/Format.h"

namespace brx
{
	namespace detail
	{
		namespace
		{
			struct LevelText
			{
				const wchar_t* tag;

				const wchar_t* opening;
			};

			// Indexed by the LogLevel value, so the order must follow that enum; each class named
			// here has a rule in StyleRules.
			constexpr LevelText LevelTexts[] = {
				{ L"[error]", L"<p class=\"error\">" },
				{ L"[fail]", L"<p class=\"fail\">" },
				{ L"[warning]", L"<p class=\"warning\">" },
				{ L"[script]", L"<p class=\"script\">" },
				{ L"[app]", L"<p class=\"app\">" },
				{ L"[info]", L"<p class=\"info\">" },
				{ L"[debug]", L"<p class=\"debug\">" },
			};

			[[nodiscard]] const LevelText* FindLevel(const LogLevel level) noexcept
			{
				const auto index = static_cast<int32>(level);
				// Values outside 0 to 6 give null, which the callers turn into an empty tag or a
				// bare <p>.
				return (0 <= index && index < 7) ? &LevelTexts[index] : nullptr;
			}

			// c0, c1 and c2 style the name, rights line and licence line of each notice in the
			// closing block.
			constexpr const wchar_t* StyleRules =
				L"body\t\t{ background-color: #18202A; font-family: 'Segoe UI','メイリオ','Meiryo','ヒラギノ角ゴ Pro W3','Hiragino Kaku Gothic Pro','Osaka','ＭＳ Ｐゴシック','MS PGothic','Arial',sans-serif; }\n"
				L"h2\t\t\t{ color: #FFEEDD; text-align: center; }\n"
				L"p\t\t\t{ margin: 0px 12% 0px; padding: 5px 20px 5px; font-size: 14px; }\n"
				L"p.error\t\t{ background: #F03000; color: #000011; }\n"
				L"p.fail\t\t{ background: #E08000; color: #001122; }\n"
				L"p.warning\t{ background: #D0D020; color: #001133; }\n"
				L"p.script\t{ background: #106060; color: #FFEEFF; }\n"
				L"p.app\t\t{ background: #202A2A; color: #FFEEDD; }\n"
				L"p.info\t\t{ background: #000A0A; color: #FFEEDD; }\n"
				L"p.debug\t\t{ background: #001F2F; color: #FFEEDD; }\n"
				L"p.c0\t{ color: #FFEEDD; text-align: center; font-size: 20px; }\n"
				L"p.c1\t{ color: #FFEEDD; text-align: center; font-size: 12px; }\n"
				L"p.c2\t{ color: #AA9988; text-align: center; font-size: 9px; }\n";

			struct Notice
			{
				String name;

				const wchar_t* rights;

				const wchar_t* licence;
			};

			[[nodiscard]] String Version(const int32 major, const int32 minor, const int32 patch)
			{
				// A leading space separates the number from the library name: 1, 2, 3 gives "
				// 1.2.3".
				return Format(L" ", major, L'.', minor, L'.', patch);
			}
		}

		const wchar_t* LogLevelTag(const LogLevel level) noexcept
		{
			const LevelText* text = FindLevel(level);
			return text ? text->tag : L"";
		}

		const wchar_t* LogParagraphOpening(const LogLevel level) noexcept
		{
			const LevelText* text = FindLevel(level);
			return text ? text->opening : L"<p>";
		}

		String LogHead(const String& name)
		{
			const String escaped = name.xmlEscaped();
			String head = L"<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"UTF-8\" />\n<title>";
			head.append(escaped);
			head.append(L" Log</title>\n<style>\n");
			head.append(StyleRules);
			head.append(L"</style>\n</head>\n<body>\n<h2>");
			head.append(escaped);
			head.append(L" Log</h2>\n");
			return head;
		}

		String LogTextEntry(const LogLevel level, const String& text)
		{
			String entry = LogParagraphOpening(level);
			entry.append(text.xmlEscaped());
			entry.append(L"</p>\n");
			return entry;
		}

		String LogImageEntry(const LogLevel level, const wchar_t* kind, const String& data, const int32 width, const int32 height, const String& text)
		{
			String entry = LogParagraphOpening(level);
			// The Base64 data needs no escaping, as its characters have no special meaning in an
			// attribute value; the caption after the image is escaped.
			entry.append(L"<img src=\"data:image/").append(kind).append(L";base64,").append(data);
			entry.append(L"\" width=\"").append(std::to_wstring(width));
			entry.append(L"\" height=\"").append(std::to_wstring(height)).append(L"\">");
			entry.append(text.xmlEscaped());
			entry.append(L"</p>\n");
			return entry;
		}

		// The version macros are split into major, minor and patch by digit groups: 123456 gives
		// 12, 34, 56 for fmt and 1, 234, 56 for Boost.
		String LogClosingBlock()
		{
			// The third-party code built into every program that uses the engine.
			const Notice notices[] = {
				{ L"fmt" + Version(FMT_VERSION / 10000, FMT_VERSION / 100 % 100, FMT_VERSION % 100),
					L"Copyright (c) 2012 - present, Victor Zverovich and {fmt} contributors",
					L"Permission is hereby granted, free of charge, to any person obtaining a copy of this software, under the terms of the MIT License." },
				{ L"Boost" + Version(BOOST_VERSION / 100000, BOOST_VERSION / 100 % 1000, BOOST_VERSION % 100),
					L"Copyright the Boost authors",
					L"Distributed under the Boost Software License, Version 1.0." },
				{ L"cereal" + Version(CEREAL_VERSION_MAJOR, CEREAL_VERSION_MINOR, CEREAL_VERSION_PATCH),
					L"Copyright (c) 2013-2022, Randolph Voorhies, Shane Grant",
					L"Redistribution and use in source and binary forms, with or without modification, are permitted under the terms of the BSD 3-Clause License." },
			};

			String block = L"\n<br>\n";
			bool first = true;
			for (const Notice& notice : notices)
			{
				// The separator goes only between notices, so the block opens with a single break
				// and closes with a single break before </body>.
				if (!first)
				{
					block.append(L"\n<br>\n");
				}
				first = false;
				block.append(L"<p class=\"c0\">" + notice.name.xmlEscaped() + L"</p>\n");
				block.append(L"<p class=\"c1\">" + String(notice.rights).xmlEscaped() + L"</p>\n");
				block.append(L"<p class=\"c2\">" + String(notice.licence).xmlEscaped() + L"</p>");
			}
			// Ends the document that LogHead opened, so this block has to be written last.
			block.append(L"\n<br>\n</body>\n</html>");
			return block;
		}
	}
}
