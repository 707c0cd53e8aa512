#pragma once

// Six logical buttons, each the keyboard, gamepad 0 and XInput controller 0 together:
// true when any of the three is.

[[nodiscard]] bool UpClicked();
[[nodiscard]] bool UpPressed();
[[nodiscard]] bool UpReleased();

[[nodiscard]] bool DownClicked();
[[nodiscard]] bool DownPressed();
[[nodiscard]] bool DownReleased();

[[nodiscard]] bool RightClicked();
[[nodiscard]] bool RightPressed();
[[nodiscard]] bool RightReleased();

[[nodiscard]] bool LeftClicked();
[[nodiscard]] bool LeftPressed();
[[nodiscard]] bool LeftReleased();

[[nodiscard]] bool OkClicked();
[[nodiscard]] bool OkPressed();
[[nodiscard]] bool OkReleased();

[[nodiscard]] bool CancelClicked();
[[nodiscard]] bool CancelPressed();
[[nodiscard]] bool CancelReleased();
