#pragma once

// A push button whose caption changes colour while the program runs (TX
// grey while a frame comes in and red again after it, twice a frame): its
// colour is set through its palette (SetFontColor), and every change makes
// a palette the style has not drawn with before, so the style would cache
// a new picture of the button each time, megabytes of them in a day on the
// air. The button paints with one palette object per set of colours it has
// shown, so that those pictures are drawn once and used again. It looks
// and acts as a QPushButton in every other way; the main window's buttons
// are made of it.

#include <QPalette>
#include <QPushButton>
#include <vector>

class TColorButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  // The palette kept for one that looks the same as Palette, Palette
  // itself the first time.
  const QPalette& Steady(const QPalette& Palette);

  // A button shows only a few sets of colours; should it show more, the
  // oldest goes.
  static constexpr std::size_t MostPalettes = 8;
  std::vector<QPalette> Palettes;
};
