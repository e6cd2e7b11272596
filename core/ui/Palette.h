// The game's colours in one place: every panel, widget and piece of art takes its
// colours from here so that the whole game reads as one.
#pragma once
#include "engine/Math.h"

namespace bingo::Palette {

using engine::Color;

// Backgrounds: a deep blue-violet night, panels a step lighter.
inline constexpr Color Background = Color::Rgb(0x1c1450);
inline constexpr Color BackgroundDeep = Color::Rgb(0x110b35);  // letterbox bars, behind everything
inline constexpr Color Panel = Color::Rgb(0x2c2173);
inline constexpr Color PanelLight = Color::Rgb(0x43349c);
inline constexpr Color PanelBorder = Color::Rgb(0x7b66e8);
inline constexpr Color Shade = Color::Rgb(0x07041c, 0.72f);  // dims the screen behind pop-ups

// Currencies.
inline constexpr Color Gold = Color::Rgb(0xffc53d);
inline constexpr Color GoldDark = Color::Rgb(0xd9870b);
inline constexpr Color Cash = Color::Rgb(0x3ccf6a);
inline constexpr Color CashDark = Color::Rgb(0x1d8a42);
inline constexpr Color Key = Color::Rgb(0xffb13b);
inline constexpr Color Ticket = Color::Rgb(0xff4f8b);

// The one accent for buttons, with its pressed and disabled looks.
inline constexpr Color Accent = Color::Rgb(0xff7a1a);
inline constexpr Color AccentDark = Color::Rgb(0xc95200);
inline constexpr Color Disabled = Color::Rgb(0x7d7a99);

// Texts.
inline constexpr Color TextLight = Color::Rgb(0xffffff);
inline constexpr Color TextMuted = Color::Rgb(0xbdb5f0);
inline constexpr Color TextDark = Color::Rgb(0x2a1d5e);
inline constexpr Color TextOutline = Color::Rgb(0x1a1040);

// Bingo cards.
inline constexpr Color Card = Color::Rgb(0xfff6e6);
inline constexpr Color CardFrame = Color::Rgb(0x6b4de0);
inline constexpr Color CardHeader = Color::Rgb(0x5236c4);
inline constexpr Color Cell = Color::Rgb(0xffffff);
inline constexpr Color CellText = Color::Rgb(0x2a1d5e);
inline constexpr Color CellDrawn = Color::Rgb(0xffe27a);   // a drawn number waiting for its tap
inline constexpr Color CellClosed = Color::Rgb(0xff5e9c);  // the dauber mark
inline constexpr Color CellLocked = Color::Rgb(0x9b8fd1);

// Balls, one colour per number column (1-15, 16-30, 31-45, 46-60, 61-75).
inline constexpr Color BallColumn[5] = {Color::Rgb(0xf0475e), Color::Rgb(0xffa41b), Color::Rgb(0x35c46a),
                                        Color::Rgb(0x2f9bf0), Color::Rgb(0xb05cf5)};

inline constexpr Color Good = Color::Rgb(0x3ccf6a);
inline constexpr Color Bad = Color::Rgb(0xf0475e);

}  // namespace bingo::Palette
