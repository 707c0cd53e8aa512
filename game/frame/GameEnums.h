#pragma once
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

// The stage enumerations; "map.csv" and "record.csv" store them as the texts below.
// Values read from numbers outside the named ones stay representable.

enum class EnumDirec : brx::int32 { None = 0, Up = 1, Down = 2, Right = 3, Left = 4, UpRight = 5, UpLeft = 6, DownRight = 7, DownLeft = 8 };

enum class EnumShape : brx::int32 { Rect = 0, Circle = 1 };

enum class EnumDrawType : brx::int32 { Nomal = 0, RightSide = 1, LeftSide = 2, BothSides = 3 };

enum class EnumMaterialType : brx::int32 { Stone = 0, Ice = 1, Rubber = 2 };

enum class EnumStyle : brx::int32 { Archetype = 0, HookShooter = 1 };

// Unknown values report on the console and give "None".
[[nodiscard]] brx::String StrFromDirec(EnumDirec direction);

// Unknown texts report on the console and give None.
[[nodiscard]] EnumDirec DirecFromStr(const brx::String& text);

[[nodiscard]] brx::String StrFromShape(EnumShape shape);

[[nodiscard]] brx::String StrFromDrawType(EnumDrawType drawType);

[[nodiscard]] EnumDrawType DrawTypeFromStr(const brx::String& text);

[[nodiscard]] brx::String StrFromMaterial(EnumMaterialType material);

[[nodiscard]] EnumMaterialType MaterialFromStr(const brx::String& text);

[[nodiscard]] brx::String StrFromStyle(EnumStyle style);

[[nodiscard]] EnumStyle StyleFromStr(const brx::String& text);

// Clockwise degrees from up; None and unknown values give 0.
[[nodiscard]] brx::int32 DegreeFromDirec(EnumDirec direction);
