#pragma once

// One station of the two-station test, from the test's side: the station
// program installed in a folder of its own as a portable installation (the
// program, its "Ormel.ini", the network's "orme-network.ini", the contact
// list, and the ALSA configuration of its sound card), started as a
// separate process and driven through its control channel
// (StationControl): every command is one JSON line, every reply one line.
//
// The sound card: the default device plays through ALSA's file plugin into
// the FIFO ToAir() and records through it from the FIFO FromAir(); the
// test's AirPath connects one station's ToAir to the other's FromAir. Its
// mixer is the test mixer plugin's.
//
// A command that fails (an unknown control, a disabled button, no reply)
// throws StationFault with the station's name; so does a wait that times
// out, with the last state seen.

#include <QJsonObject>
#include <QProcess>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

class StationFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Station {
 public:
  // Makes the folder with the program, the network keys, the FIFOs and the
  // ALSA configuration.
  Station(std::string Name, const std::filesystem::path& Folder, const std::string& NetworkKeys);
  ~Station();
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  const std::string Name;
  const std::filesystem::path Folder;
  std::filesystem::path ToAir() const { return Folder / "to-air.fifo"; }
  std::filesystem::path FromAir() const { return Folder / "from-air.fifo"; }
  std::filesystem::path File(const std::string& name) const { return Folder / name; }

  // Starts the program and waits until its windows are up.
  void Start();
  // Closes the main window as the operator does; the program must end with
  // exit code 0.
  void Close();
  bool Running() const { return Process.state() != QProcess::NotRunning; }

  QJsonObject Do(const QJsonObject& Command);
  QJsonObject State();
  // The state with the waterfall's lit pixels at Hz ("lit").
  QJsonObject State(double Hz);

  void Click(const QString& Control) { Do({{"do", "click"}, {"name", Control}}); }
  void Type(const QString& Control, const QString& Text) {
    Do({{"do", "type"}, {"name", Control}, {"text", Text}});
  }
  void Choose(const QString& Control, const QString& Item) {
    Do({{"do", "choose"}, {"name", Control}, {"item", Item}});
  }
  void Check(const QString& Control, bool On) {
    Do({{"do", "check"}, {"name", Control}, {"on", On}});
  }
  void OpenFile(const std::filesystem::path& Path) {
    Do({{"do", "openfile"}, {"path", QString::fromStdString(Path.string())}});
  }
  void CloseWindow(const QString& Window) { Do({{"do", "closewindow"}, {"name", Window}}); }

  // Polls the state until Done holds for it; returns that state.
  QJsonObject WaitFor(const std::string& What, const std::function<bool(const QJsonObject&)>& Done,
                      int TimeoutMs = 60000, double Hz = -1);
  // Waits until the station is done sending (TX free again).
  void WaitUntilSent();

 private:
  [[noreturn]] void Fail(const std::string& What) const;

  QProcess Process;
};
