#pragma once

// Starts the desktop's own volume control, as the sound image above the
// volume slider does: the first installed of the usual mixer programs
// (PulseAudio's and PipeWire's volume controls, the GNOME and KDE sound
// settings, alsamixer in a terminal), opened on its playback or recording
// side where it has one. Programs are started detached with fixed
// arguments, without a shell.

#include <QString>

enum class TMixerSide { Playback, Recording };

// Starts a mixer program; false when none is installed or none could be
// started.
bool StartSystemMixer(TMixerSide Side);

// What to tell the operator when StartSystemMixer found nothing.
inline const QString NoSystemMixerText = QStringLiteral(
    "No volume control program was found. Install one of pavucontrol, pwvucontrol, "
    "gnome-control-center or alsamixer.");
