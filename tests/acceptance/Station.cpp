/*
 * Builds a folder of its own for one station (the program, hard-linked or else copied, the network
 * keys, an ALSA configuration and two FIFOs), then runs the program there as a child process.
 * Commands go to the program's standard input as one compact JSON line each, and replies come back
 * one line each on its standard output. Start must come before Do and the wrappers built on it. Do
 * throws StationFault when no reply comes, when the reply has an "error" field, or when the
 * process ends; WaitFor repeats State until a predicate holds. The destructor kills a process that
 * is still running.
 */
#include "tests/acceptance/Station.h"

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const ProgramName = "orme-station";

// mkfifo fails when the path already exists, which is why the constructor wipes the folder before
// making the FIFOs.
void MakeFifo(const fs::path& Path) {
  if (::mkfifo(Path.c_str(), 0600) != 0)
    throw std::system_error(errno, std::generic_category(), Path.string());
}

// The station's sound card for ALSA: the default device plays into ToAir
// and records from FromAir, through the file plugin on the null device.
std::string AlsaConfiguration(const fs::path& ToAir, const fs::path& FromAir) {
  return "pcm.!default { type asym playback.pcm \"orme_air_out\" capture.pcm \"orme_air_in\" }\n"
         "pcm.null { type null }\n"
         "pcm.orme_air_out { type file slave.pcm \"null\" file \"" +
         ToAir.string() +
         "\" format \"raw\" }\n"
         "pcm.orme_air_in { type file slave.pcm \"null\" file \"/dev/null\" infile \"" +
         FromAir.string() +
         "\" format \"raw\" }\n"
         "ctl.!default { type orme_test }\n"
         "ctl_type.orme_test { lib \"" ORME_TEST_MIXER_PLUGIN "\" }\n";
}

}  // namespace

Station::Station(std::string name, const fs::path& folder, const std::string& NetworkKeys)
    : Name(std::move(name)), Folder(folder) {
  // Wiping leftovers of an earlier run first also removes old FIFOs, on which MakeFifo would
  // throw.
  fs::remove_all(Folder);
  fs::create_directories(Folder);
  // A portable installation: the program and its files in one folder. A
  // hard link keeps the program's own path in that folder.
  std::error_code linked;
  // The error_code overload reports a failed link (for instance across filesystems) instead of
  // throwing, so the copy below can take over.
  fs::create_hard_link(ORME_STATION_PROGRAM, Folder / ProgramName, linked);
  if (linked) fs::copy_file(ORME_STATION_PROGRAM, Folder / ProgramName);
  // Written in binary mode so the keys reach the file byte for byte.
  std::ofstream(Folder / "orme-network.ini", std::ios::binary) << NetworkKeys;
  std::ofstream(Folder / "asound.conf") << AlsaConfiguration(ToAir(), FromAir());
  MakeFifo(ToAir());
  MakeFifo(FromAir());
}

// Kills a process still running and waits up to 10 s, so no station outlives its test.
Station::~Station() {
  if (Running()) {
    Process.kill();
    Process.waitForFinished(10000);
  }
}

void Station::Fail(const std::string& What) const { throw StationFault(Name + ": " + What); }

void Station::Start() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ALSA_CONFIG_PATH", QString::fromStdString((Folder / "asound.conf").string()));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  // Nothing of the user's own folders is reached.
  environment.insert("HOME", QString::fromStdString(Folder.string()));
  environment.insert("XDG_DATA_HOME", QString::fromStdString(Folder.string()));
  Process.setProcessEnvironment(environment);
  // Only standard error is forwarded to the test's own; standard output stays in the pipe, where
  // Do reads the replies.
  Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  Process.setWorkingDirectory(QString::fromStdString(Folder.string()));
  Process.start(QString::fromStdString((Folder / ProgramName).string()), {});
  if (!Process.waitForStarted(30000)) Fail("does not start");
  // Blocks until the first reply, which the control channel sends only once the main window and
  // its dialogs exist.
  State();  // answered once the windows are up
}

void Station::Close() {
  const QJsonObject reply = Do({{"do", "close"}});
  if (!reply["closed"].toBool()) Fail("the main window does not close");
  // Allows 60 s for shutdown after the window has agreed to close.
  if (!Process.waitForFinished(60000)) Fail("does not end after its window closed");
  if (Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != 0)
    Fail("ends with exit code " + std::to_string(Process.exitCode()));
}

QJsonObject Station::Do(const QJsonObject& Command) {
  if (!Running()) Fail("is not running");
  // Compact JSON contains no line breaks, so each command is exactly one line on the station's
  // input.
  Process.write(QJsonDocument(Command).toJson(QJsonDocument::Compact) + '\n');
  if (!Process.waitForBytesWritten(30000)) Fail("takes no command");
  QElapsedTimer clock;
  clock.start();
  // Polls in 100 ms steps, so a process that dies, or the 120 s limit, is noticed between reads.
  while (!Process.canReadLine()) {
    if (!Running()) Fail("ended during " + Command["do"].toString().toStdString());
    if (clock.hasExpired(120000))
      Fail("gives no reply to " + QJsonDocument(Command).toJson().toStdString());
    Process.waitForReadyRead(100);
  }
  // Text that is not a JSON object comes back as an empty object, and Do returns it with no error.
  const QJsonObject reply = QJsonDocument::fromJson(Process.readLine()).object();
  if (reply.contains("error")) Fail(reply["error"].toString().toStdString());
  return reply;
}

QJsonObject Station::State() { return Do({{"do", "state"}}); }

QJsonObject Station::State(double Hz) { return Do({{"do", "state"}, {"hz", Hz}}); }

QJsonObject Station::WaitFor(const std::string& What,
                             const std::function<bool(const QJsonObject&)>& Done, int TimeoutMs,
                             double Hz) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // The default Hz of -1 requests a state without the waterfall count.
    const QJsonObject state = Hz >= 0 ? State(Hz) : State();
    if (Done(state)) return state;
    if (clock.hasExpired(TimeoutMs))
      Fail("waited in vain for " + What +
           "; last state: " + QJsonDocument(state).toJson().toStdString());
    // Each pass is a full command round trip, so this pause only spaces the polls.
    QThread::msleep(20);
  }
}

void Station::WaitUntilSent() {
  // Uses WaitFor's default timeout of 60 s.
  WaitFor("the end of its transmission",
          [](const QJsonObject& s) { return !s["txBusy"].toBool(); });
}
