#include "app/SystemMixer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct MixerProgram {
  QStringList Needs;                // programs that must be installed, the first one is started
  QStringList Playback, Recording;  // its arguments for each side
};

// In the order they are tried: the dedicated volume controls first, then
// the desktops' sound settings, then the terminal mixer.
const MixerProgram Programs[] = {
    {{"pavucontrol"}, {"--tab=3"}, {"--tab=4"}},  // output devices, input devices
    {{"pwvucontrol"}, {}, {}},
    {{"gnome-control-center"}, {"sound"}, {"sound"}},
    {{"kcmshell6"}, {"kcm_pulseaudio"}, {"kcm_pulseaudio"}},
    {{"kcmshell5"}, {"kcm_pulseaudio"}, {"kcm_pulseaudio"}},
    {{"x-terminal-emulator", "alsamixer"},
     {"-e", "alsamixer", "-V", "playback"},
     {"-e", "alsamixer", "-V", "capture"}},
    {{"xterm", "alsamixer"},
     {"-e", "alsamixer", "-V", "playback"},
     {"-e", "alsamixer", "-V", "capture"}},
};

bool Installed(const QStringList& programs) {
  for (const QString& program : programs)
    if (QStandardPaths::findExecutable(program).isEmpty()) return false;
  return true;
}

}  // namespace

bool StartSystemMixer(TMixerSide Side) {
  for (const MixerProgram& mixer : Programs) {
    if (!Installed(mixer.Needs)) continue;
    const QStringList& arguments = Side == TMixerSide::Playback ? mixer.Playback : mixer.Recording;
    if (QProcess::startDetached(QStandardPaths::findExecutable(mixer.Needs.front()), arguments))
      return true;
  }
  return false;
}
