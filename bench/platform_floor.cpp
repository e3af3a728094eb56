// What reception costs the platform alone: the program's path from the
// sound card to the screen with no signal processing. Four 2048-sample
// buffers go round the wave input as the audio engine queues them; for
// every buffer the waterfall box moves one column to the left and paints
// the new one, and 47 x 47 pixels of the vector box are repainted, about
// what the demodulator lights; every second buffer moves the level meter.
// The window is laid out as scripts/cpu-under-x.sh lays out the program's,
// and that script measures it side by side with the program:
//   bash scripts/cpu-under-x.sh build/bench/bench/platform_floor 90
// It runs until it is ended.

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "devices/MMErrorText.h"
#include "devices/TWaveIn.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"

namespace {

constexpr std::size_t BufferSamples = 2048;
constexpr int VectorSide = 64;
constexpr int ColumnHeight = 2048;  // the highest waterfall box painted
const QRect VectorLit(8, 8, 47, 47);

QImage Picture(const std::vector<std::uint32_t>& Pixels, int Width, int Height) {
  return QImage(reinterpret_cast<const uchar*>(Pixels.data()), Width, Height,
                Width * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char* argv[]) {
  // As the program itself paints.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication application(argc, argv);
  QWidget window;
  window.resize(1200, 800);
  auto* layout = new QHBoxLayout(&window);
  auto* meter = new TLedDisplay;
  auto* vector = new TPaintBox;
  auto* waterfall = new TPaintBox;
  meter->setFixedWidth(20);
  vector->setFixedSize(VectorSide, VectorSide);
  waterfall->setFixedWidth(700);
  waterfall->setAttribute(Qt::WA_OpaquePaintEvent);
  vector->setAttribute(Qt::WA_OpaquePaintEvent);
  layout->addWidget(meter);
  layout->addWidget(vector, 0, Qt::AlignTop);
  layout->addWidget(waterfall);

  std::vector<std::uint32_t> column(ColumnHeight);
  std::vector<std::uint32_t> square(VectorSide * VectorSide);
  QObject::connect(waterfall, &TPaintBox::Paint, [&](QPainter& p) {
    const QRect asked = waterfall->PaintRect();
    const QImage picture = Picture(column, 1, std::min(waterfall->height(), ColumnHeight));
    for (int x = asked.left(); x <= asked.right(); ++x) p.drawImage(x, 0, picture);
  });
  QObject::connect(vector, &TPaintBox::Paint, [&](QPainter& p) {
    p.drawImage(vector->PaintRect().topLeft(), Picture(square, VectorSide, VectorSide),
                vector->PaintRect());
  });

  TWaveIn input;
  std::array<std::vector<std::int16_t>, 4> samples;
  std::array<TWaveHeader, 4> headers;
  std::uint32_t buffers = 0;
  QObject::connect(&input, &TWaveDevice::Done, [&](TWaveHeader* Header) {
    ++buffers;
    std::fill(column.begin(), column.end(), 0xFF000000u | buffers * 0x010305u);
    std::fill(square.begin(), square.end(), 0xFF000000u | buffers * 0x050301u);
    waterfall->scroll(-1, 0, waterfall->rect());
    vector->update(VectorLit);
    if (buffers % 2 == 0) meter->SetPosition(static_cast<int>(buffers % 100));
    if (input.FailureCode() == 0) input.AddBuffer(Header);
  });
  window.show();

  std::uint32_t code = input.OpenPcm("default");
  for (std::size_t i = 0; code == 0 && i < headers.size(); ++i) {
    samples[i].resize(BufferSamples);
    headers[i].Samples = samples[i];
    code = input.AddBuffer(&headers[i]);
  }
  if (code == 0) code = input.Start();
  if (code != 0) {
    std::fprintf(stderr, "platform_floor: %s\n", MMErrorText(code));
    return 1;
  }
  return QApplication::exec();
}
