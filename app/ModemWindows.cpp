/*
 * Builds the keyer, then the main window, running its creation handler, then the link to its
 * rooms, then the six dialogs. It then joins the password windows to the contact list and attaches
 * every dialog to the main window. Destruction runs the main window's destroy handler and frees it
 * first.
 */
#include "app/ModemWindows.h"

#include "app/SettingsFile.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/TPresetForm.h"
#include "settings/TSettingsForm.h"

ModemWindows::ModemWindows(TSharedState& Shared) : PttKeyer(Shared.Options) {
  MainForm = std::make_unique<TMainModemForm>(Shared, PttKeyer);
  // FormCreate runs before any dialog exists.
  MainForm->Settings().FormCreate();
  TMainModemForm& form = *MainForm;
  // Each dialog below takes Link at construction, so Link must exist first.
  Link = std::make_unique<DialogLink>(TDialogLinkRooms{
      .Window = form,
      .Layout = form.Layout(),
      .Displays = form.Displays(),
      .Engine = form.Engine(),
      .Decoder = form.Decoder(),
      .Transmit = form.Transmit(),
      .Addressing = form.Addressing(),
      .Editing = form.Editing(),
  });
  SettingsForm = std::make_unique<TSettingsForm>(*Link, Shared, PttKeyer);
  PresetForm = std::make_unique<TPresetForm>(*Link, Shared);
  CntListForm = std::make_unique<TCntListForm>(*Link, Shared);
  AtnSetupForm = std::make_unique<TAtnSetupForm>(*Link, Shared);
  // The password windows are built with the contact list rather than Link, so CntListForm must be
  // created before them.
  FirstPassForm = std::make_unique<TFirstPassForm>(*CntListForm, Shared);
  NextPassForm = std::make_unique<TNextPassForm>(*CntListForm, Shared);
  // The contact list learns of both password windows only after they exist.
  CntListForm->AttachPasswordForms(*NextPassForm, *FirstPassForm);
  MainForm->OptionsView().Attach(SettingsForm.get());
  MainForm->AttachDialogs({SettingsForm.get(), PresetForm.get(), CntListForm.get(),
                           AtnSetupForm.get(), FirstPassForm.get(), NextPassForm.get()});
}

ModemWindows::~ModemWindows() {
  // FormDestroy runs while every dialog still exists. The reset then frees the main window ahead
  // of all other members.
  MainForm->Settings().FormDestroy();
  MainForm.reset();
}
