#include "app/ModemWiring.h"

#include <QTextEdit>

#include "app/AddressingControls.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/TMainModemForm.h"
#include "widgets/HandlerGuard.h"

void WireRooms(TMainModemForm& Form) {
  // AddressingControls: the caption follows the own call sign; All Call
  // drops a time request as the memo's Clear does; the protocol decides
  // whether a file can be chosen; a right click on an address label opens
  // the contact list.
  AddressingControls& addressing = Form.Addressing();
  MessageEditing& editing = Form.Editing();
  QObject::connect(&addressing, &AddressingControls::CaptionChanged, &Form,
                   &TMainModemForm::RebuildCaption);
  QObject::connect(&addressing, &AddressingControls::ClearTxRequested, &editing,
                   &MessageEditing::SbClearTxClick);
  QObject::connect(&addressing, &AddressingControls::FilesAllowed, &editing,
                   &MessageEditing::AllowFiles);
  QObject::connect(&addressing, &AddressingControls::AddressLabelPressed, &editing,
                   [&editing](Qt::MouseButton button) {
                     Guarded([&] { editing.LabelCallSignMouseDown(button); });
                   });

  // MessageEditing: clearing the receive window resets the new-message
  // counters and the caption; a selection there becomes Citation's hint.
  QObject::connect(&editing, &MessageEditing::ReceivedCleared, &Form.Decoder(),
                   &FrameDecoder::NewMessagesSeen);
  QObject::connect(&editing, &MessageEditing::CaptionChanged, &Form,
                   &TMainModemForm::RebuildCaption);
  QObject::connect(Form.Controls().Messages.MemoSMSFrom, &QTextEdit::selectionChanged, &editing,
                   Guard(&editing, &MessageEditing::MemoSMSFromSelectionChange));
}
