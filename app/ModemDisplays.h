#pragma once

// The main window's displays: the input level meter (the TLedDisplay
// control LedDisplay), the scrolling waterfall of the input spectrum with
// its frequency ruler and span menu, and the vector display of the
// demodulator. The audio engine hands every processed input buffer here;
// the pictures are kept in images and copied to their paint boxes. Owned
// by TMainModemForm; made with its own controls, the layout (whether the
// waterfall is shown), the shared state (the waterfall's gain and the
// vector display's switches), the settings dialog's view of the options
// (the double click changes one it shows), and the questions it asks of
// the receiver, which is made after it.

#include <QImage>
#include <QObject>
#include <cstdint>
#include <functional>
#include <span>

#include "coding/VectorBitmap.h"
#include "dsp/InputSpectrum.h"
#include "dsp/WaterfallColumns.h"

class QPainter;
class TOptionsView;
class WindowLayout;
struct DisplayWidgets;
struct TSharedState;

// What the displays ask of the receiver.
struct TReceiverQueries {
  std::function<bool()> FrameInProgress;  // a frame is being received
  std::function<bool()> Listening;        // the receiver's button is down
};

class ModemDisplays : public QObject {
 public:
  ModemDisplays(DisplayWidgets& Widgets, const WindowLayout& Layout, TSharedState& Shared,
                TOptionsView& OptionsView, TReceiverQueries Receiver);

  // The waterfall span: 0 "0..4800 Hz", 1 "0..12000 Hz", 2 "0..24000 Hz";
  // another value counts as the nearest span.
  int WtfRange = 1;

  // The demodulator's points of the current input buffer (64 x 64).
  ::VectorBitmap VectorBitmap;

  // The input blocks, the spectrum, the peaks of the level meter
  // (PeakHold, PeakPhase) and the waterfall's newest column
  // (SpectrumColumn, StretchedColumn).
  InputSpectrum Spectrum;
  // The scrolling waterfall: as wide as the screen leaves beside the
  // message area and the ruler, as high as pbss.
  TWaterfallColumns WaterfallBitmap;
  // The picture as it scrolls, the newest column at the right edge.
  QImage WaterfallPicture() const;

  // The span items: set the span, check the item and repaint the ruler. The
  // waterfall keeps its picture; later columns use the new span.
  void N04800HzClick();
  void N012000HzClick();
  void N024000HzClick();

  // Draws the kHz labels for the span and the ruler's height; nothing when
  // the ruler is 2 pixels wide or less.
  void RulerPaintBoxPaint(QPainter& p);
  // Copies the waterfall to pbss, its newest column at the box's right
  // edge.
  void pbssPaint(QPainter& p);
  // The waterfall panel changed its size: the waterfall picture takes the
  // paint box's height, keeping its top rows.
  void PanelSpectrResize();

  // The audio engine's calls for each input buffer, in this order: when the
  // input opens, InputOpened; for each processed buffer, the demodulated
  // samples (InputSamples: peak, blocks), the vector display's paint, then
  // BufferDone (level meter, and the waterfall column while the waterfall
  // is shown).
  void InputOpened();
  // The input has closed: the level meter goes dark.
  void InputClosed();
  void InputSamples(std::span<const std::int16_t> Samples, bool RxButtonDown);
  // Repaints the vector display, which shows VectorBitmap while a frame is
  // being received or "Always Show Vector" is on, and else stays black.
  void VectorPaintBoxPaint();
  // The vector picture wiped and shown so, as a decoded frame leaves it.
  void ClearVector();
  void BufferDone();

  // A double click on the vector display: "Always Show Vector" toggled.
  void VectorPaintBoxDblClick();
  // The vector display's switch (VectorDisplayOn, written only here): on
  // while "Always Show Vector" is chosen and the RX button is down, which
  // the audio engine tells as the button changes; the settings dialog's
  // box sets it to its own state, whatever the button, and repaints.
  void ShowVectorWhile(bool RxDown);
  void ShowVectorAlways(bool On);

  int RulerWidth() const;
  // "Sharpen" in the spectrum's menu.
  bool Sharpened() const;
  void SetSharpened(bool On);

 private:
  void SetSpan(int range);
  void PaintVector(QPainter& p);
  bool VectorShown() const;
  void AddWaterfallColumn();

  DisplayWidgets& w;
  const WindowLayout& Layout;
  TSharedState& Shared;
  TOptionsView& OptionsView;
  TReceiverQueries Receiver;
  QImage vectorImage_;  // VectorBitmap as the painter draws it, made once
  // What the last repaint was asked for: the pixels lit then, and whether
  // the picture was shown.
  QRect vectorLit_;
  bool vectorShownAsked_ = false;
};
