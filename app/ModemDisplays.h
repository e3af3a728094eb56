#pragma once

// The main window's displays: the input level meter (the TLedDisplay
// control LedDisplay), the scrolling waterfall of the input spectrum with
// its frequency ruler and span menu, and the vector display of the
// demodulator. The audio engine hands every processed input buffer here;
// the pictures are kept in images and copied to their paint boxes. Owned
// by TMainModemForm.

#include <QObject>
#include <cstdint>
#include <span>

#include "coding/VectorBitmap.h"

class QPainter;
class TMainModemForm;
struct DisplayWidgets;

class ModemDisplays : public QObject {
 public:
  ModemDisplays(TMainModemForm& Form, DisplayWidgets& Widgets);

  // The waterfall span: 0 "0..4800 Hz", 1 "0..12000 Hz", 2 "0..24000 Hz".
  int WtfRange = 1;

  // The demodulator's points of the current input buffer (64 x 64).
  ::VectorBitmap VectorBitmap;

  // The span items: set the span, check the item and repaint the ruler. The
  // waterfall keeps its picture; later columns use the new span.
  void N04800HzClick();
  void N012000HzClick();
  void N024000HzClick();

  // Draws the kHz labels for the span and the ruler's height; nothing when
  // the ruler is 2 pixels wide or less.
  void RulerPaintBoxPaint(QPainter& p);

  // The audio engine's calls for each input buffer, in this order: when the
  // input opens, InputOpened; for each processed buffer, the demodulated
  // samples (InputSamples: peak, spectrum frame), the vector display's
  // paint, then BufferDone (level meter, waterfall column).
  void InputOpened();
  void InputSamples(std::span<const std::int16_t> Samples, bool RxButtonDown);
  void VectorPaintBoxPaint();
  void BufferDone();

 private:
  void SetSpan(int range);

  [[maybe_unused]] TMainModemForm& Form;
  DisplayWidgets& w;
};
