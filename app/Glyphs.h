#pragma once

// The small pictures of the main window (speaker, audible-warning marks,
// frame and sync lamps, key-word mark, clock glyphs), drawn at start in
// place of bitmap resources.

#include <QPixmap>

namespace Glyphs {

QPixmap Speaker(int size, const QColor& color);  // ImageSnd, ImageAWS
QPixmap SpeakerOff(int size);                    // ImageNoAWS
QPixmap Lamp(int size, const QColor& color);     // imgFrs, imgSync
QPixmap KeyMark(int size);                       // ImageCs, ImageGr, ImageFr
// "WTIMER" (clock agrees) when ok, else "RTIMER".
QPixmap Timer(bool ok);

}  // namespace Glyphs
