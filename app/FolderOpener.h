#pragma once

// Opens a folder in the desktop's file manager, for "InBox": through
// xdg-open, the desktop's own opener, started without waiting for it. An
// opener that finds nothing to open folders with (no file manager, or one
// that fails) ends with an error: that answer, what it wrote to its error
// output and its exit status, comes later as Failed, on the thread that
// owns this object. Nothing waits for the opener, which may run on as long
// as the file manager it started; it is left running when this object
// goes.

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

class FolderOpener : public QObject {
  Q_OBJECT

 public:
  explicit FolderOpener(QObject* Parent = nullptr);
  ~FolderOpener() override;

  // Starts the opener on Folder: empty when it is on its way, else why it
  // could not be started.
  QString Open(const std::filesystem::path& Folder);

  // The most of an opener's error output that is kept (bytes).
  static constexpr int AnswerLimit = 4096;

 signals:
  // The opener started on Folder ended with an error; Answer is what it
  // said, with its exit status.
  void Failed(const QString& Folder, const QString& Answer);

 private:
  struct TRunning;  // an opener started and not yet ended
  void Ended(TRunning* Opener);

  std::vector<std::unique_ptr<TRunning>> Running;
};
