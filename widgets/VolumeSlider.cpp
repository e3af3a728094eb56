/*
 * Maps slider positions to mixer volumes and back, formats the volume label, and draws the slider
 * groove as for the mirrored value so that its fill runs from the bottom.
 */
#include "widgets/VolumeSlider.h"

#include <QColor>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

constexpr std::uint32_t FullVolume = 65535;
constexpr int Bottom = 255;          // slider position of silence
constexpr std::uint32_t Step = 257;  // mixer volume per slider step: 65535 / 255
constexpr int DimUpTo = 14;          // label values shown dark green

}  // namespace

std::uint32_t MixerVolumeOf(int Position) {
  // The position is clamped to 0..255 first: position 10 gives 65535 - 10 x 257 = 62965.
  return FullVolume - static_cast<std::uint32_t>(std::clamp(Position, 0, Bottom)) * Step;
}

int SliderPositionOf(std::uint32_t Volume) {
  // Flooring maps a volume between steps to the step at or above it: 62964 gives 2571 / 257 = 10,
  // which is volume 62965.
  return static_cast<int>((FullVolume - std::min(Volume, FullVolume)) / Step);
}

QString VolumeLabelText(int Position) {
  return QStringLiteral("Volume : %1").arg(std::abs(Position - Bottom), 3, 10, QLatin1Char('0'));
}

QColor VolumeLabelColor(int Position) {
  return std::abs(Position - Bottom) <= DimUpTo ? QColor(0, 128, 0) : QColor(0, 255, 0);
}

void TVolumeSliderStyle::drawComplexControl(ComplexControl Control,
                                            const QStyleOptionComplex* Option, QPainter* Painter,
                                            const QWidget* Widget) const {
  const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(Option);
  if (Control != CC_Slider || !slider) {
    QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
    return;
  }
  QStyleOptionSlider groove(*slider);
  groove.subControls = SC_SliderGroove;
  groove.upsideDown = !slider->upsideDown;
  // On 0..255 a handle at 40 becomes 215, which the flipped upsideDown draws at the same spot.
  groove.sliderPosition = slider->maximum + slider->minimum - slider->sliderPosition;
  groove.sliderValue = slider->maximum + slider->minimum - slider->sliderValue;
  QProxyStyle::drawComplexControl(Control, &groove, Painter, Widget);

  QStyleOptionSlider rest(*slider);
  // The second pass draws the handle and ticks from the real option.
  rest.subControls &= ~SC_SliderGroove;
  QProxyStyle::drawComplexControl(Control, &rest, Painter, Widget);
}
