#pragma once

// The main window's displays: the frequency ruler beside the waterfall and
// the waterfall's span menu. The input level meter is the TLedDisplay
// control LedDisplay; the audio engine sets its position. Owned by
// TMainModemForm, which routes the span items and the ruler's painting
// here.

class QPainter;
struct MainFormControls;

class ModemDisplays {
 public:
  explicit ModemDisplays(MainFormControls& controls);

  // The waterfall span: 0 "0..4800 Hz", 1 "0..12000 Hz", 2 "0..24000 Hz".
  int WtfRange = 1;

  // The span items: set the span, check the item and repaint the ruler. The
  // waterfall keeps its picture; later columns use the new span.
  void N04800HzClick();
  void N012000HzClick();
  void N024000HzClick();

  // Draws the kHz labels for the span and the ruler's height; nothing when
  // the ruler is 2 pixels wide or less.
  void RulerPaintBoxPaint(QPainter& p);

 private:
  void SetSpan(int range);

  MainFormControls& c;
};
