#include "app/FrameDecoder.h"

#include "app/MainFormControls.h"
#include "app/TMainModemForm.h"

FrameDecoder::FrameDecoder(TMainModemForm& form, DecoderWidgets& widgets)
    : Form(form), w(widgets) {}

void FrameDecoder::ResetReceiver() {}
void FrameDecoder::DetectFrame() {}
void FrameDecoder::CheckReceiverLimits() {}
void FrameDecoder::DecodeFrame() {}
