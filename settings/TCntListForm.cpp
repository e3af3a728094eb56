#include "settings/TCntListForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <system_error>
#include <utility>

#include "settings/TContactGrid.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/contacts/ContactListFile.h"
#include "shared/ModemSettings.h"
#include "shared/SharedState.h"
#include "widgets/HandlerGuard.h"
#include "widgets/WarningBox.h"

namespace {

// Per table, in the order of the listing: the selector it feeds, that
// selector's first item, the key-word list and the settings key that holds
// the selection of the last exit.
constexpr std::array<TAddressSelector, 3> Selectors = {
    TAddressSelector::CallSign, TAddressSelector::Group, TAddressSelector::For};
constexpr std::array<const char*, 3> FirstItems = {"Unknown", "Each and All", "Every One"};
constexpr std::array<TKeyWordList TSharedState::*, 3> WordLists = {
    &TSharedState::CallSignWords, &TSharedState::GroupWords, &TSharedState::PersonalWords};
constexpr std::array<const char*, 3> SelectionKeys = {"CallSign", "Group", "For"};

void ShowInFront(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

TCntListForm::TCntListForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  setWindowTitle(QStringLiteral("Contact List"));
  setModal(false);

  sgCallSign = new TContactGrid(TContactTableKind::CallSign, this);
  sgGrop = new TContactGrid(TContactTableKind::Group, this);
  sgFor = new TContactGrid(TContactTableKind::For, this);
  sbChangePass = new QToolButton(this);
  sbChangePass->setText(QStringLiteral("Change Password"));
  sbChangePass->setEnabled(false);
  Grids = {sgCallSign, sgGrop, sgFor};
  EditedFlags = {&CallSignEdited, &GroupEdited, &PersonalEdited};

  auto* tables = new QSplitter(Qt::Vertical, this);
  for (TContactGrid* grid : Grids) tables->addWidget(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(sbChangePass);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tables);
  layout->addLayout(buttons);
  resize(720, 640);

  connect(sgCallSign, &TContactGrid::KeyDown, this, &TCntListForm::sgCallSignKeyDown);
  connect(sgGrop, &TContactGrid::KeyDown, this, &TCntListForm::sgGropKeyDown);
  connect(sgFor, &TContactGrid::KeyDown, this, &TCntListForm::sgForKeyDown);
  connect(sbChangePass, &QToolButton::clicked, this, Guard(this, &TCntListForm::sbChangePassClick));

  Shared.PasswordAccepted = false;
}

TCntListForm::~TCntListForm() = default;

void TCntListForm::AttachPasswordForms(TNextPassForm& Next, TFirstPassForm& First) {
  NextPassForm = &Next;
  FirstPassForm = &First;
}

std::filesystem::path TCntListForm::FilePath() const {
  return Shared.StartDir / ContactListFileName;
}

bool TCntListForm::FileExists() const {
  std::error_code error;
  return std::filesystem::exists(FilePath(), error);
}

bool TCntListForm::AnyTableEdited() const {
  return CallSignEdited || GroupEdited || PersonalEdited;
}

void TCntListForm::ResetAddressLists() {
  for (std::size_t t = 0; t < Grids.size(); ++t) {
    MainWindow.SetAddressItems(Selectors[t], {FirstItems[t]});
    MainWindow.SetAddressIndex(Selectors[t], 0);
    Shared.*WordLists[t] = {NoWord};
  }
}

std::size_t TCntListForm::RebuildAddressList(std::size_t t, const TContactTable& Table) {
  TAddressList list = BuildAddressList(Table, FirstItems[t]);
  MainWindow.SetAddressItems(Selectors[t], list.Items);
  Shared.*WordLists[t] = std::move(list.Words);
  return list.Items.size();
}

void TCntListForm::LoadContactList() { LoadFile(); }

TCntListForm::TLoadOutcome TCntListForm::LoadFile() {
  TContactTables tables;
  // Whatever stops the load leaves no accepted password behind, so that
  // closing the window cannot write the tables over a file it did not read.
  try {
    std::optional<std::string> contents = ReadContactListFile(FilePath());
    if (!contents) return TLoadOutcome::NoFile;
    const std::optional<std::vector<std::string>> lines = DecipherContactList(
        std::move(*contents), Shared.ContactListPassword, ContactListCompressor);
    if (!lines) {
      Shared.PasswordAccepted = false;
      ShowWarning("Wrong Password.");
      return TLoadOutcome::WrongPassword;
    }
    tables = {sgCallSign->Table(), sgGrop->Table(), sgFor->Table()};
    ApplyListing(tables, *lines);
  } catch (...) {
    Shared.PasswordAccepted = false;
    throw;
  }
  Shared.PasswordAccepted = true;
  for (std::size_t t = 0; t < Grids.size(); ++t) Grids[t]->SetTable(tables[t]);

  ResetAddressLists();
  // While All Call is down the group and the addressee stay at their first
  // items, or an all-call message would go out keyed for a group; the
  // stored choices wait in SavedAddressing for All Call to go up.
  const bool allCall = MainWindow.AllCallDown();
  std::array<int, 3> chosen{};
  for (std::size_t t = 0; t < Grids.size(); ++t) {
    const auto items = static_cast<std::int32_t>(RebuildAddressList(t, tables[t]));
    // A selection stored when the list was longer falls back to the first
    // item: no selector is ever left without one, which every key-word
    // lookup would index.
    chosen[t] = ReadListIndex(Shared.IniFile, SelectionKeys[t], items);
    const bool held = allCall && Selectors[t] != TAddressSelector::CallSign;
    MainWindow.SetAddressIndex(Selectors[t], held ? 0 : chosen[t]);
  }
  MainWindow.KeepAddressIndices(chosen[1], chosen[2]);

  sbChangePass->setEnabled(true);
  ContactListLoaded = true;
  // Loaded from the password window while this one is hidden: no close
  // follows to bring the caption and the key-word marks to the new lists.
  if (!isVisible()) MainWindow.UpdateTxControls();
  return TLoadOutcome::Loaded;
}

void TCntListForm::SaveContactList() {
  const TContactTables tables = {sgCallSign->Table(), sgGrop->Table(), sgFor->Table()};
  WriteContactListFile(
      FilePath(),
      EncipherContactList(ListingText(tables), Shared.ContactListPassword, ContactListCompressor));
  bool rebuilt = false;
  for (std::size_t t = 0; t < Grids.size(); ++t) {
    if (!*EditedFlags[t]) continue;
    RebuildAddressList(t, tables[t]);
    MainWindow.SetAddressIndex(Selectors[t], 0);
    *EditedFlags[t] = false;
    rebuilt = true;
  }
  // Saved from a password window after this one closed: no close follows to
  // refresh the key-word marks.
  if (rebuilt && !isVisible()) MainWindow.UpdateTxControls();
}

void TCntListForm::SaveContactListWith(const std::string& Password) {
  std::string previous = std::exchange(Shared.ContactListPassword, Password);
  try {
    SaveContactList();
  } catch (...) {
    Shared.ContactListPassword = std::move(previous);
    throw;
  }
}

bool TCntListForm::SetDefaultPasswordInUse(bool InUse) {
  if (Shared.DefaultPasswordInUse == InUse) return true;
  bool stored = false;
  Guarded([&] {
    StoreDefaultPasswordInUse(Shared, InUse);
    stored = true;
  });
  return stored;
}

void TCntListForm::ShowPasswordEntry() { ShowInFront(NextPassForm); }

void TCntListForm::FormShow() {
  Guarded([this] {
    if (FileExists() && !Shared.PasswordAccepted && !Shared.DefaultPasswordInUse)
      ShowPasswordEntry();
    if (!Shared.DefaultPasswordInUse) return;
    Shared.ContactListPassword = Shared.NetworkKeys.DefaultContactListPassword;
    Shared.PasswordAccepted = true;
    if (ContactListLoaded) return;
    // A file kept under a password of the operator's own: ask for it rather
    // than refuse at every showing.
    if (LoadFile() == TLoadOutcome::WrongPassword) ShowPasswordEntry();
  });
}

void TCntListForm::FormActivate() {
  if (NextPassForm != nullptr && NextPassForm->isVisible() && !Shared.PasswordAccepted &&
      FileExists())
    NextPassForm->activateWindow();
}

void TCntListForm::FormClose() {
  Guarded([this] {
    if (Shared.PasswordAccepted) {
      SaveContactList();
    } else if (AnyTableEdited() && !FileExists()) {
      // Without a file there was no password to ask for, and the entries
      // would be dropped: the operator sets one, and its Ok writes the file.
      ShowInFront(FirstPassForm);
    }
  });
  Guarded([this] { MainWindow.UpdateTxControls(); });
}

bool TCntListForm::CloseWithMainWindow(bool Asking) {
  if (!isVisible()) return true;
  if (Asking) {
    reject();
    return FirstPassForm == nullptr || !FirstPassForm->isVisible();
  }
  // No box can wait now: the standard error keeps the reason, and the old
  // file stays as it was.
  if (Shared.PasswordAccepted) {
    try {
      SaveContactList();
    } catch (const std::exception& e) {
      WriteErrorReport(e.what());
    }
  }
  hide();
  return true;
}

void TCntListForm::reject() {
  if (isVisible()) FormClose();
  QDialog::reject();
}

void TCntListForm::sbChangePassClick() { ShowInFront(FirstPassForm); }

void TCntListForm::sgCallSignKeyDown() { CallSignEdited = true; }
void TCntListForm::sgGropKeyDown() { GroupEdited = true; }
void TCntListForm::sgForKeyDown() { PersonalEdited = true; }

void TCntListForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FormShow();
}

void TCntListForm::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  if (Event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}
