#pragma once

// The output volume slider: its position P runs from 0 at the top (full
// volume) to 255 at the bottom (silence) and stands for the mixer's master
// volume V from 65535 down to 0, V = 65535 - P x 257; the two mappings are
// exact inverses. Used by MessageEditing for tbMain and LabelSBVol.

#include <QProxyStyle>
#include <QString>
#include <cstdint>

// The mixer volume of slider position Position (0..255).
std::uint32_t MixerVolumeOf(int Position);
// The slider position of mixer volume Volume (above 65535 counts as 65535).
int SliderPositionOf(std::uint32_t Volume);

// "Volume : " and 255 - Position as three digits ("Volume : 000" at the
// bottom), and its colour: dark green up to 14, lime above.
QString VolumeLabelText(int Position);
QColor VolumeLabelColor(int Position);

// Draws a slider whose minimum is at the top (inverted appearance) with its
// groove filled from the bottom up to the handle, so that the filled part
// grows as the volume does. The style draws the groove as for the mirrored
// value, which puts the handle at the same place and the fill at the other
// end; handle and ticks are drawn as usual.
class TVolumeSliderStyle : public QProxyStyle {
 public:
  void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
                          QPainter* Painter, const QWidget* Widget) const override;
};
